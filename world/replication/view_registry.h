// The replication registry of a session: replicated objects (CViewable) by
// view index, local objects that arriving views look up (CViewContext) by a
// per-class context id, and one view handler per connection slot.
//
// Replication is server-authoritative: on the server side every registered
// object gets one view in every handler, whose Create, Update and Delete
// messages the handler sends; the receiving side makes its views from Create
// messages. The registry owns its handlers; it owns no context and no
// viewable (each unregisters in its own destructor, so it must not outlive
// its registry without unregistering first).
//
// Send is left to the session that carries the messages (net/). A lock (the
// session's receive threads deliver messages) guards the handler table and
// everything the handlers hold; the context and viewable tables are touched on
// the main thread only.
//
// Lives in world/ with the view bases because the world derives from
// CViewable and CViewContext and registers its characters and obstacles.
#pragma once

#include "platform/lock.h"
#include "world/replication/view_base.h"
#include "world/replication/view_message.h"

#include <memory>
#include <vector>

class CViewHandler;

// The highest view index a registration may take: an Update message names
// its view in 16 bits below the Create and Delete codes.
constexpr int kMaxRegisteredViewIndex = ViewMessage::kLastViewIndex;

// A program-wide counter of context ids, created at 0 on first use: answers
// its value, then increments it.
int NextContextId();

// The context id of one class, taken from NextContextId when built.
struct ViewContextId {
    ViewContextId() : id(NextContextId()) {}
    const int id;
};

// The world's context id record, built on first call; the world is the only
// context class of the system, so its id is 0.
const ViewContextId& GetWorldContextId();

// A local object that arriving views find in the registry by its context id.
class CViewContext {
public:
    CViewContext() = default;
    // Unregisters from its registry, if any.
    virtual ~CViewContext();

    CViewContext(const CViewContext&) = delete;
    CViewContext& operator=(const CViewContext&) = delete;

    // Registered, and with a registry on the server side.
    bool IsServerSide() const;

    int ContextId() const { return m_id; }
    CViewRegistry* Registry() const { return m_registry; }

protected:
    // The derived class sets its class's id (for example GetWorldContextId().id).
    void SetContextId(int id) { m_id = id; }

private:
    friend class CViewRegistry;
    int m_id = -1;
    CViewRegistry* m_registry = nullptr;
};

// A replicated object: registered under a view index, it has one view in
// every handler of its registry.
class CViewable {
public:
    CViewable() = default;
    // Unregisters from its registry, if any; every handler then queues the
    // Delete message of its view. A view whose MakeDelete reads the object
    // must have its object unregister in the derived destructor instead.
    virtual ~CViewable();

    // A copy starts unregistered.
    CViewable(const CViewable&) {}
    CViewable& operator=(const CViewable&) { return *this; }

    // A new view of this object that already knows the object.
    virtual std::unique_ptr<CViewBase> MakeView() = 0;

    CViewRegistry* Registry() const { return m_registry; }
    int ViewIndex() const { return m_viewIndex; }

private:
    friend class CViewRegistry;
    CViewRegistry* m_registry = nullptr;
    int m_viewIndex = -1;
};

class CViewRegistry {
public:
    // Server side, empty tables, one empty handler slot.
    CViewRegistry();
    // Unregisters every context and (on the server side) every viewable, then
    // deletes the handlers and their views.
    virtual ~CViewRegistry();

    CViewRegistry(const CViewRegistry&) = delete;
    CViewRegistry& operator=(const CViewRegistry&) = delete;

    // Hands a finished message to the connection of a handler's player slot.
    // Takes ownership of nothing: the handler frees the message afterwards.
    virtual void Send(const NetMessage& message, int playerSlot) = 0;

    // True on the authoritative end, which owns the replicated objects.
    bool IsServer() const { return m_isServer; }

    // Contexts. The table is sized once, at the first registration, to the
    // number of context ids handed out so far.
    bool RegisterContext(CViewContext* context);
    bool UnregisterContext(CViewContext* context);
    // The context registered under id, or none.
    CViewContext* GetContext(int id) const;
    bool UnregisterAllContexts();

    // Viewables (server side only). A registration takes the first free view
    // index and adds a view in every handler; it is refused when it would need
    // an index above kMaxRegisteredViewIndex.
    bool RegisterViewable(CViewable* viewable);
    bool UnregisterViewable(CViewable* viewable);
    bool UnregisterAllViewables();

    // Handlers, under the lock.
    // Builds a handler in the first empty slot (on the server side it queues
    // a Create for every registered object); the slot, or -1 when none is free.
    int AddHandler(int playerSlot);
    void RemoveHandler(int slot);
    void SetHandlerCount(int count);
    int GetHandlerCount();
    // CViewHandler::Update of every handler in slot order.
    void UpdateHandlers(float dt);
    // Hands a received message to a slot's handler; a slot outside the table
    // or without a handler frees it. May run on the session's receive threads.
    void DeliverMessage(std::unique_ptr<NetMessage> message, int slot);
    // -1 (and no effect) for a slot outside the table or without a handler.
    int GetHandlerRate(int slot);
    void SetHandlerRate(int slot, int rate);
    int GetHandlerQueuedBytes(int slot);

    // The handler of a slot, or none; for the session and tests. Call it and
    // use the handler under Lock() when another thread may deliver.
    CViewHandler* GetHandler(int slot) const;
    CLock& Lock() const { return m_lock; }
    const std::vector<CViewable*>& Viewables() const { return m_viewables; }
    const std::vector<CViewContext*>& Contexts() const { return m_contexts; }

protected:
    // A session that joins another's sets this false.
    void SetServer(bool isServer) { m_isServer = isServer; }

private:
    // The handler of a slot when the slot exists and holds one.
    CViewHandler* HandlerAt(int slot) const;

    bool m_isServer = true;
    std::vector<CViewContext*> m_contexts;
    std::vector<CViewable*> m_viewables;
    int m_freeViewableEntries = 0; // entries of m_viewables that hold none
    std::vector<std::unique_ptr<CViewHandler>> m_handlers;
    mutable CLock m_lock;
};
