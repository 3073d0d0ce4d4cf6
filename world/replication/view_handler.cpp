/*
 * Runs both ends of view replication over one table indexed by view index. AddView and DeleteView
 * change the table and queue messages; Update then interprets what arrived, gives views their heap
 * entries, queues the most overdue updates and sends within the byte balance. Create, Update and
 * Delete share one first-in first-out queue, so a view's Create leaves before its updates and its
 * Delete after them. Interpret applies received messages to the same table or refuses them through
 * Reject.
 */
#include "world/replication/view_handler.h"

#include "core/frame_timer.h"
#include "platform/msgbox.h"
#include "world/replication/view_registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

ViewHandlerClock g_clock = nullptr;

// The order of the update heap: the greatest priority on top.
bool LowerPriority(const std::unique_ptr<ViewUpdateEntry>& a, const std::unique_ptr<ViewUpdateEntry>& b) {
    // The standard heap functions put the greatest element on top when given a less-than.
    return a->priority < b->priority;
}

// Indexed by Rejection, so the order here must match that enum.
const char* const kRejectionTexts[] = {
    "Could not interpret message type or index.",
    "Create message not accepted by the server.",
    "Delete message not accepted by the server.",
    "Create message specified occupied index.",
    "Could not interpret maker index from Create message.",
    "Create message specified unknown maker index.",
    "Delete message specified empty index.",
    "Update message specified empty index.",
};

} // namespace

float ViewHandlerNow() {
    if (g_clock) return g_clock();
    return static_cast<float>(g_FrameTimer.GetMilliseconds() / 1000.0);
}

ViewHandlerClock SetViewHandlerClock(ViewHandlerClock clock) {
    ViewHandlerClock previous = g_clock;
    g_clock = clock;
    return previous;
}

void ShowViewHandlerError(const std::string& text) {
    ShowMessageBox(text, "View Handler Error", MB_OK | MB_ICONWARNING);
}

ViewUpdateEntry::~ViewUpdateEntry() {
    // The other half of the link that ~CViewBase cuts: whichever of the two dies first clears the
    // other's pointer.
    if (view) view->m_updateEntry = nullptr;
}

CViewHandler::CViewHandler(CViewRegistry* registry, int playerSlot)
    : m_registry(registry), m_playerSlot(playerSlot),
      m_faults("View Handler Error", "player slot " + std::to_string(playerSlot)) {}

CViewHandler::~CViewHandler() {
    m_heap.clear();
    for (CViewBase*& view : m_views) {
        if (!view) continue;
        // Cleared before the delete, because ~CViewBase shows a box for a view that still names a
        // handler.
        view->m_handler = nullptr;
        delete view;
        view = nullptr;
    }
    m_views.clear();
    m_incoming.clear();
    m_outgoing.clear();
}

CViewBase* CViewHandler::View(int viewIndex) const {
    if (viewIndex < 0 || viewIndex >= static_cast<int>(m_views.size())) return nullptr;
    return m_views[viewIndex];
}

// ---- the sending side

bool CViewHandler::AddView(CViewable* viewable) {
    if (!viewable) return false;
    const int index = viewable->ViewIndex();
    // Only a registered object has an index a message can carry.
    if (index < 0 || index > kMaxRegisteredViewIndex) return false;
    if (View(index)) {
        ShowViewHandlerError("AddView: View already at given index.");
        return false;
    }
    std::unique_ptr<CViewBase> made = viewable->MakeView();
    if (!made) return false;
    // From here the table owns the view through a raw pointer, and the handler must delete it.
    CViewBase* view = made.release();
    StoreView(index, view);

    // Built after StoreView, so the view already knows its handler and index when it makes its
    // payload.
    const std::unique_ptr<NetMessage> payload = view->MakeCreate();
    QueueOutgoing(ViewMessage::BuildCreate(static_cast<std::uint16_t>(index),
                                           static_cast<std::uint16_t>(view->m_makerIndex), payload.get()));
    return true;
}

bool CViewHandler::DeleteView(int viewIndex) {
    CViewBase* view = View(viewIndex);
    if (!view) {
        ShowViewHandlerError("DeleteView: No view at given index.");
        return false;
    }
    // The payload has to be made while the view still exists. Its update entry stays in the heap
    // without a view until ScheduleUpdates drops it.
    const std::unique_ptr<NetMessage> payload = view->MakeDelete();
    QueueOutgoing(ViewMessage::BuildDelete(static_cast<std::uint16_t>(viewIndex), payload.get()));
    view->m_handler = nullptr;
    delete view;
    m_views[viewIndex] = nullptr;
    --m_liveViews;
    // The other end may still send for it until the Delete arrives.
    if (viewIndex >= static_cast<int>(m_retired.size())) m_retired.resize(static_cast<std::size_t>(viewIndex) + 1);
    m_retired[viewIndex] = true;
    return true;
}

void CViewHandler::StoreView(int index, CViewBase* view) {
    view->m_viewIndex = index;
    view->m_handler = this;
    if (index >= static_cast<int>(m_views.size())) m_views.resize(static_cast<std::size_t>(index) + 1, nullptr);
    m_views[index] = view;
    // An index in use again is no longer retired, so a missing view there would count as a fault
    // again.
    if (index < static_cast<int>(m_retired.size())) m_retired[index] = false;
    ++m_liveViews;
}

void CViewHandler::QueueOutgoing(std::unique_ptr<NetMessage> message) {
    if (!message) return;
    // SendQueued takes the same size off again; the sum lets waiting messages use up budget before
    // new updates are made.
    m_queuedBytes += message->size;
    m_outgoing.push_back(std::move(message));
}

bool CViewHandler::PushIncoming(std::unique_ptr<NetMessage> message) {
    if (message) m_incoming.push_back(std::move(message));
    return true;
}

void CViewHandler::Update(float dt) {
    while (!m_incoming.empty()) {
        // The message leaves the queue only after the call, since the payloads handed to views
        // point into it.
        Interpret(*m_incoming.front());
        m_incoming.pop_front();
    }
    const float now = ViewHandlerNow();
    m_faults.Flush(now);
    // The absolute difference keeps rescans going when the clock is set back.
    if (std::abs(m_lastRescanTime - now) > kRescanInterval) Rescan(now);
    // Allowance is negative: at 10000 bytes a second and a dt of 0.02 the balance falls by 200.
    m_balance -= static_cast<float>(m_rate) * dt;
    ScheduleUpdates(now);
    SendQueued();
    // Unspent allowance is dropped, so a quiet connection cannot save up for a burst. An overshoot
    // stays: 300 bytes sent against 200 leave +100, and the next frame starts from there.
    if (m_balance < 0.0f) m_balance = 0.0f;
}

void CViewHandler::Rescan(float now) {
    for (CViewBase* view : m_views) {
        if (!view) continue;
        if (view->WantsUpdates()) {
            if (!view->m_updateEntry) {
                // Appending breaks the heap order, which ScheduleUpdates rebuilds. The entry's
                // address stays valid as the vector grows or reorders, because the vector holds
                // only pointers to entries.
                m_heap.push_back(std::make_unique<ViewUpdateEntry>(view));
                view->m_updateEntry = m_heap.back().get();
            }
        } else if (view->m_updateEntry) {
            // Both sides of the link are cut here; the entry itself is removed by the next
            // ScheduleUpdates.
            view->m_updateEntry->view = nullptr;
            view->m_updateEntry = nullptr;
        }
    }
    m_lastRescanTime = now;
}

void CViewHandler::ScheduleUpdates(float now) {
    for (auto& entry : m_heap) {
        const CViewBase* view = entry->view;
        // Lateness in units of the view's own interval: 0.1 s late at an interval of 0.05 gives 2,
        // 0.2 s late at 0.4 gives 0.5, so the first goes ahead. A view never updated has due time
        // 0 and so ranks high.
        entry->priority = view ? (now - view->m_dueTime) / view->UpdateInterval() : std::numeric_limits<float>::max();
    }
    std::make_heap(m_heap.begin(), m_heap.end(), LowerPriority);
    // Dead entries have the greatest priority, so they leave first.
    while (!m_heap.empty() && !m_heap.front()->view) {
        std::pop_heap(m_heap.begin(), m_heap.end(), LowerPriority);
        m_heap.pop_back();
    }
    if (m_heap.empty()) return;

    // Rounded to the nearest byte, truncated toward zero.
    const int budget = static_cast<int>(m_balance + 0.5f);
    // With a balance of -200 the budget is -199. If 150 bytes wait, one more update is made; if it
    // takes 60, 210 - 199 is above zero and the loop ends. Views not yet due are left alone.
    while (!m_heap.empty() && m_queuedBytes + budget < 0 && m_heap.front()->priority > 0.0f) {
        std::pop_heap(m_heap.begin(), m_heap.end(), LowerPriority);
        ViewUpdateEntry& entry = *m_heap.back();
        CViewBase* view = entry.view;
        if (!view) { // an entry can lose its view only to a view that ranks above every dead one
            m_heap.pop_back();
            continue;
        }
        const float interval = view->UpdateInterval();
        const std::unique_ptr<NetMessage> payload = view->MakeUpdate();
        // Moved on even when there is no payload. The new priority is about -1, so the view is not
        // picked again in this call and the loop comes to an end.
        view->m_dueTime = now + interval;
        if (payload) QueueOutgoing(ViewMessage::BuildUpdate(static_cast<std::uint16_t>(view->m_viewIndex), payload.get()));
        entry.priority = (now - view->m_dueTime) / interval;
        std::push_heap(m_heap.begin(), m_heap.end(), LowerPriority);
    }
}

void CViewHandler::SendQueued() {
    // Tests the balance before each message, not its size, so a message larger than the remaining
    // allowance still goes out whole.
    while (m_balance < 0.0f && !m_outgoing.empty()) {
        std::unique_ptr<NetMessage> message = std::move(m_outgoing.front());
        m_outgoing.pop_front();
        if (m_registry) m_registry->Send(*message, m_playerSlot);
        m_queuedBytes -= message->size;
        m_balance += static_cast<float>(message->size);
    }
}

// ---- the receiving side

bool CViewHandler::Reject(Rejection why) {
    // Returns false on each path, so callers can return its result directly.
    ++m_rejected;
    if (m_registry && m_registry->IsServer()) {
        m_faults.Note(kRejectionTexts[why], ViewHandlerNow());
        return false;
    }
    // One bit per kind: kCreateOccupied is 3, so its bit is 8.
    const unsigned bit = 1u << why;
    if (!(m_shownRejections & bit)) {
        m_shownRejections |= bit;
        ShowViewHandlerError(kRejectionTexts[why]);
    }
    return false;
}

bool CViewHandler::Interpret(const NetMessage& message) {
    // A handler past its bound takes nothing more; its session ends.
    if (m_overflowed) return false;
    std::uint16_t code = 0;
    std::uint16_t index = 0;
    if (!ViewMessage::ReadCode(message, code) || !ViewMessage::ReadViewIndex(message, index)) return Reject(kUnreadable);
    const bool occupied = View(index) != nullptr;
    const bool server = m_registry && m_registry->IsServer();

    if (code == ViewMessage::kCreateCode) {
        // The server owns every replicated object: a peer makes none there.
        if (server) return Reject(kCreateOnServer);
        if (occupied) return Reject(kCreateOccupied);
        std::uint16_t makerIndex = 0;
        if (!ViewMessage::ReadMakerIndex(message, makerIndex)) return Reject(kNoMakerIndex);
        const std::vector<CViewMaker*>& makers = CViewMaker::GetMakers();
        if (makerIndex >= makers.size() || !makers[makerIndex]) return Reject(kUnknownMaker);
        // Counts views alive now, not Creates received, so deleted views make room again. At the
        // default bound, a Create arriving while 1024 views live sets the flag, without counting
        // as a rejection.
        if (m_liveViews >= m_maxReceivedViews) {
            m_overflowed = true;
            return false;
        }
        std::unique_ptr<CViewBase> made = makers[makerIndex]->Create();
        if (!made) return Reject(kUnknownMaker);
        CViewBase* view = made.release();
        // Stored before ApplyCreate, so the view can reach its handler and index while it reads
        // the payload.
        StoreView(index, view);
        view->ApplyCreate(NetMessage::Borrow(message.data + ViewMessage::kCreateHeader,
                                             message.size - ViewMessage::kCreateHeader));
        return true;
    }
    if (code == ViewMessage::kDeleteCode) {
        // The server deletes its views itself when their objects unregister.
        if (server) return Reject(kDeleteOnServer);
        if (!occupied) return Reject(kDeleteNoView);
        m_views[index]->ApplyDelete(NetMessage::Borrow(message.data + ViewMessage::kDeleteHeader,
                                                       message.size - ViewMessage::kDeleteHeader));
        // Looked up again, so that a slot emptied during ApplyDelete is not deleted a second time.
        if (CViewBase* view = View(index)) {
            view->m_viewIndex = -1;
            view->m_handler = nullptr;
            delete view;
            m_views[index] = nullptr;
            --m_liveViews;
        }
        return true;
    }
    // Any code other than Create and Delete is handled as an Update.
    if (!occupied) {
        // If the server deleted view 5 and index 5 is still empty, an Update for 5 is counted as
        // late, not as a rejection.
        if (server && index < m_retired.size() && m_retired[index]) {
            ++m_lateUpdates;
            return false;
        }
        return Reject(kUpdateNoView);
    }
    m_views[index]->ApplyUpdate(NetMessage::Borrow(message.data + ViewMessage::kUpdateHeader,
                                                   message.size - ViewMessage::kUpdateHeader));
    return true;
}
