// Views and their makers: the base of every view that replicates one object
// to one connection, and the program-wide list of view makers.
//
// A view lives in a view handler's views table and is made and deleted by
// that handler: on the sending side through the object's CViewable::MakeView,
// on the receiving side through the maker named by a Create message. The
// handler sets the view's handler, view index, update entry and due time.
//
// These bases live in world/ because the world, characters and obstacles
// derive from them (CONVENTIONS.md, pairs bound both ways); the session in
// net/ drives views only through them.
//
// Maker indices travel in Create messages, so they are wire format:
// 0 character view, 1 world view, 2 obstacle view. A maker takes its position
// in the list when it is built, and C++ orders no static initialisers across
// files, so the makers of the system's views are built in that order from one
// start-up initialiser that knows all three classes (net/, above objects/).
#pragma once

#include "world/replication/view_message.h"

#include <memory>
#include <vector>

class CViewHandler;
class CViewRegistry;
struct ViewUpdateEntry;

class CViewBase {
public:
    // makerIndex: the index of the maker of the view's class.
    explicit CViewBase(int makerIndex);
    // Clears the view's update entry. A view that still names a handler shows
    // "Still registered with handler when destructor called." under
    // "CViewBase Error" and goes on.
    virtual ~CViewBase();

    CViewBase(const CViewBase&) = delete;
    CViewBase& operator=(const CViewBase&) = delete;

    // The update payload, or none when there is nothing to send.
    virtual std::unique_ptr<NetMessage> MakeUpdate() = 0;
    // The payload of the Create message, or none for an empty payload.
    virtual std::unique_ptr<NetMessage> MakeCreate() = 0;
    // The payload of the Delete message, or none for an empty payload.
    virtual std::unique_ptr<NetMessage> MakeDelete() = 0;
    // Apply a received payload; it points into the received message and is
    // valid only during the call.
    virtual void ApplyUpdate(const NetMessage& payload) = 0;
    virtual void ApplyCreate(const NetMessage& payload) = 0;
    // The view is deleted right after.
    virtual void ApplyDelete(const NetMessage& payload) = 0;
    // Whether the handler schedules updates for this view. Every view of the
    // system answers through the shared implementation, CViewBase::WantsUpdates
    // (true).
    virtual bool WantsUpdates() const = 0;
    // Seconds between two updates of this view.
    virtual float UpdateInterval() const = 0;

    int MakerIndex() const { return m_makerIndex; }
    CViewHandler* Handler() const { return m_handler; }
    // The registry of the view's handler, or none without a handler.
    CViewRegistry* Registry() const;
    int ViewIndex() const { return m_viewIndex; }
    ViewUpdateEntry* UpdateEntry() const { return m_updateEntry; }
    // Seconds on the handler's clock when the next update is due.
    float DueTime() const { return m_dueTime; }

    // Set by the handler that holds the view.
    void SetHandler(CViewHandler* handler) { m_handler = handler; }
    void SetViewIndex(int index) { m_viewIndex = index; }

private:
    friend class CViewHandler;
    friend struct ViewUpdateEntry;

    int m_makerIndex;
    CViewHandler* m_handler = nullptr;
    int m_viewIndex = -1;
    ViewUpdateEntry* m_updateEntry = nullptr;
    float m_dueTime = 0.0f;
};

// The factory of one view class, used on the receiving side. Each view class
// has exactly one, a function-level static built on first use.
class CViewMaker {
public:
    // Appends the maker to the list and takes its position as its index.
    CViewMaker();
    // Empties its place in the list; the other makers keep their indices.
    virtual ~CViewMaker();

    CViewMaker(const CViewMaker&) = delete;
    CViewMaker& operator=(const CViewMaker&) = delete;

    // A new, empty view of the maker's class.
    virtual std::unique_ptr<CViewBase> Create() = 0;

    int Index() const { return m_index; }

    // The program-wide maker list, made on first use.
    static std::vector<CViewMaker*>& GetMakers();

private:
    int m_index;
};
