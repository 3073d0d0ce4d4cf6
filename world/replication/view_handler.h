// The view handler of one connection: it owns one view per replicated
// object, builds and queues Create, Update and Delete messages, shares the
// connection's byte budget among its views by lateness, sends what the budget
// allows through its registry, and applies the messages that arrive.
//
// Owned by its CViewRegistry, which calls every operation with its lock held
// (received messages are pushed from the session's threads). The handler owns
// its views, update entries and queued messages. Its clock is the frame timer,
// read through ViewHandlerNow so tests can set the time.
//
// Received messages are outside input: a malformed one, one the receiving
// side must not accept (Create and Delete on the server), and one naming no
// view or no maker are refused without touching a view or a maker. On the
// server every refusal is counted and logged (CPeerFaultLog: a line a second
// a kind at most), never shown in a box: a box would stop the host's frame
// for every peer. An Update for a view the server has just deleted is what
// an honest client sends while the Delete travels (its heartbeat), and is
// dropped without a word. On a client each rejection text is shown once per
// handler, later ones only counted. A client makes at most kMaxReceivedViews
// views (or the bound its session sets) from its host's Creates; past that
// the handler refuses everything and reports itself overflowed, and its
// session ends.
#pragma once

#include "world/replication/peer_faults.h"
#include "world/replication/view_base.h"
#include "world/replication/view_message.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CViewRegistry;
class CViewable;

// A view's place in the handler's update heap. Entries order by priority, the
// greatest on top; an entry whose view has gone holds none.
struct ViewUpdateEntry {
    explicit ViewUpdateEntry(CViewBase* v) : view(v) {}
    // Clears its view's entry when it still has a view.
    ~ViewUpdateEntry();
    ViewUpdateEntry(const ViewUpdateEntry&) = delete;
    ViewUpdateEntry& operator=(const ViewUpdateEntry&) = delete;

    CViewBase* view;
    float priority = 0.0f;
};

class CViewHandler {
public:
    static constexpr int kStartRate = 10000; // bytes per second
    // The views a receiving handler makes from Create messages at most: the
    // characters and obstacles of a level (the demo's are a dozen), with
    // room to spare, but few enough that a host cannot bury a client's
    // frame under them.
    static constexpr int kMaxReceivedViews = 1024;
    // Seconds between two rescans of the views table (a rescan runs only when
    // strictly more time has passed).
    static constexpr float kRescanInterval = 0.333f;

    CViewHandler(CViewRegistry* registry, int playerSlot);
    // Deletes the update entries, the views and every queued message.
    ~CViewHandler();

    CViewHandler(const CViewHandler&) = delete;
    CViewHandler& operator=(const CViewHandler&) = delete;

    // Makes the view of a registered object and queues its Create message.
    bool AddView(CViewable* viewable);
    // Queues the Delete message of a view and deletes the view.
    bool DeleteView(int viewIndex);
    // Once a frame: interprets received messages, schedules updates within the
    // byte budget and sends.
    void Update(float dt);
    // Appends a received message to the incoming queue.
    bool PushIncoming(std::unique_ptr<NetMessage> message);
    // Appends a finished message to the outgoing queue.
    void QueueOutgoing(std::unique_ptr<NetMessage> message);
    // Applies one received message; false when it is refused.
    bool Interpret(const NetMessage& message);

    CViewRegistry* Registry() const { return m_registry; }
    int PlayerSlot() const { return m_playerSlot; }
    int Rate() const { return m_rate; }
    void SetRate(int bytesPerSecond) { m_rate = bytesPerSecond; }
    // The summed sizes of the messages waiting to be sent.
    int QueuedBytes() const { return m_queuedBytes; }
    // Below zero: allowance not yet spent; above zero: bytes sent beyond it.
    float Balance() const { return m_balance; }
    float LastRescanTime() const { return m_lastRescanTime; }
    // The view at an index, or none.
    CViewBase* View(int viewIndex) const;
    int ViewTableSize() const { return static_cast<int>(m_views.size()); }
    int HeapSize() const { return static_cast<int>(m_heap.size()); }
    int IncomingCount() const { return static_cast<int>(m_incoming.size()); }
    int OutgoingCount() const { return static_cast<int>(m_outgoing.size()); }
    // Received messages refused, shown, logged or not.
    int RejectedMessages() const { return m_rejected; }
    // The server's log of what this handler's peer sent wrong. The session
    // hands it on from one connection of an address to the next, so a peer
    // that leaves and joins again goes on under the same line a second.
    CPeerFaultLog& Faults() { return m_faults; }
    // Updates dropped because they named a view this handler had deleted.
    int LateUpdates() const { return m_lateUpdates; }
    // The views the handler holds.
    int LiveViews() const { return m_liveViews; }
    // A receiving handler asked to make more views than its bound.
    bool Overflowed() const { return m_overflowed; }
    int MaxReceivedViews() const { return m_maxReceivedViews; }
    void SetMaxReceivedViews(int views) { m_maxReceivedViews = views; }

private:
    enum Rejection : unsigned {
        kUnreadable,
        kCreateOnServer,
        kDeleteOnServer,
        kCreateOccupied,
        kNoMakerIndex,
        kUnknownMaker,
        kDeleteNoView,
        kUpdateNoView,
        kRejectionCount
    };
    bool Reject(Rejection why);
    void StoreView(int index, CViewBase* view);
    void Rescan(float now);
    void ScheduleUpdates(float now);
    void SendQueued();

    std::vector<CViewBase*> m_views;
    std::vector<std::unique_ptr<ViewUpdateEntry>> m_heap;
    float m_lastRescanTime = 0.0f;
    std::deque<std::unique_ptr<NetMessage>> m_incoming;
    std::deque<std::unique_ptr<NetMessage>> m_outgoing;
    int m_rate = kStartRate;
    int m_queuedBytes = 0;
    float m_balance = 0.0f;
    CViewRegistry* m_registry;
    int m_playerSlot;
    unsigned m_shownRejections = 0;
    int m_rejected = 0;
    CPeerFaultLog m_faults;
    // Indices whose view this handler deleted and has not made again.
    std::vector<bool> m_retired;
    int m_lateUpdates = 0;
    int m_liveViews = 0;
    int m_maxReceivedViews = kMaxReceivedViews;
    bool m_overflowed = false;
};

// A warning box "View Handler Error" with the text.
void ShowViewHandlerError(const std::string& text);

// The handler's clock in seconds: the frame timer's milliseconds / 1000.
float ViewHandlerNow();
// Replaces the clock (tests); none restores the frame timer. Answers the
// clock it replaced.
using ViewHandlerClock = float (*)();
ViewHandlerClock SetViewHandlerClock(ViewHandlerClock clock);
