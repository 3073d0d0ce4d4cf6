/*
 * Ties replicated objects to connection handlers and keeps the two in step. Registering a viewable
 * assigns its index and adds a view to the handlers present; AddHandler covers the opposite order
 * by walking the viewables already registered. Objects hold a back pointer to their registry,
 * through which their destructors leave it. Methods that use the handler table take m_lock, except
 * HandlerAt, which relies on its caller holding it.
 */
#include "world/replication/view_registry.h"

#include "world/replication/view_handler.h"

#include <algorithm>

namespace {

// A function-local static is initialized on first call, so constructors of globals in other source
// files can take ids whatever their initialization order.
int& ContextIdCounter() {
    static int counter = 0;
    return counter;
}

} // namespace

int NextContextId() { return ContextIdCounter()++; }

const ViewContextId& GetWorldContextId() {
    static const ViewContextId worldContextId;
    return worldContextId;
}

CViewContext::~CViewContext() {
    if (m_registry) m_registry->UnregisterContext(this);
}

bool CViewContext::IsServerSide() const { return m_registry && m_registry->IsServer(); }

CViewable::~CViewable() {
    if (m_registry) m_registry->UnregisterViewable(this);
}

CViewRegistry::CViewRegistry() { SetHandlerCount(1); }

// Viewables leave while the handlers still exist, since UnregisterViewable calls DeleteView on
// them. Clearing the contexts' back pointers keeps their later destructors from calling into a
// destroyed registry.
CViewRegistry::~CViewRegistry() {
    UnregisterAllContexts();
    UnregisterAllViewables();
    SetHandlerCount(0);
}

// ---- contexts

bool CViewRegistry::RegisterContext(CViewContext* context) {
    if (!context) return false;
    // With three ids handed out the table gets entries 0 to 2; id 3, taken afterwards, is refused
    // below because a table with entries is not resized.
    if (m_contexts.empty()) m_contexts.assign(static_cast<std::size_t>(ContextIdCounter()), nullptr);
    const int id = context->m_id;
    if (id < 0 || id >= static_cast<int>(m_contexts.size()) || m_contexts[id]) return false;
    // Leaving the former registry comes after the checks, so a context refused by them keeps its
    // old registration.
    if (context->m_registry && !context->m_registry->UnregisterContext(context)) return false;
    m_contexts[id] = context;
    context->m_registry = this;
    return true;
}

bool CViewRegistry::UnregisterContext(CViewContext* context) {
    if (!context) return false;
    const int id = context->m_id;
    if (id < 0 || id >= static_cast<int>(m_contexts.size()) || m_contexts[id] != context) return false;
    m_contexts[id] = nullptr;
    context->m_registry = nullptr;
    return true;
}

CViewContext* CViewRegistry::GetContext(int id) const {
    if (id < 0 || id >= static_cast<int>(m_contexts.size())) return nullptr;
    return m_contexts[id];
}

bool CViewRegistry::UnregisterAllContexts() {
    bool ok = true;
    for (CViewContext* context : m_contexts)
        if (context) ok = UnregisterContext(context) && ok;
    return ok;
}

// ---- viewables

bool CViewRegistry::RegisterViewable(CViewable* viewable) {
    if (!m_isServer || !viewable) return false;
    // Registered here already: leaving frees its own index, which is in range.
    if (viewable->m_registry == this) UnregisterViewable(viewable);
    // Appends unless an entry is free: with A, null, C the free count is 1 and the search yields
    // index 1. The count spares the scan when there is no gap.
    int index = static_cast<int>(m_viewables.size());
    if (m_freeViewableEntries > 0)
        index = static_cast<int>(std::find(m_viewables.begin(), m_viewables.end(), nullptr) - m_viewables.begin());
    if (index > kMaxRegisteredViewIndex) return false;
    if (viewable->m_registry) viewable->m_registry->UnregisterViewable(viewable);
    if (index == static_cast<int>(m_viewables.size()))
        m_viewables.push_back(viewable);
    else {
        m_viewables[index] = viewable;
        --m_freeViewableEntries;
    }
    viewable->m_viewIndex = index;
    viewable->m_registry = this;

    CLockGuard guard(m_lock);
    for (auto& handler : m_handlers)
        if (handler) handler->AddView(viewable);
    return true;
}

bool CViewRegistry::UnregisterViewable(CViewable* viewable) {
    if (!m_isServer || !viewable || viewable->m_registry != this) return false;
    const int index = viewable->m_viewIndex;
    if (index < 0 || index >= static_cast<int>(m_viewables.size()) || m_viewables[index] != viewable) return false;
    {
        // The handlers drop their views while the index is still taken, so it cannot pass to
        // another viewable first.
        CLockGuard guard(m_lock);
        for (auto& handler : m_handlers)
            if (handler) handler->DeleteView(index);
    }
    m_viewables[index] = nullptr;
    ++m_freeViewableEntries;
    viewable->m_viewIndex = -1;
    viewable->m_registry = nullptr;
    return true;
}

bool CViewRegistry::UnregisterAllViewables() {
    if (!m_isServer) return false;
    bool ok = true;
    // UnregisterViewable nulls entries without resizing the vector, so this loop stays valid;
    // clearing afterwards makes numbering start at 0 again.
    for (CViewable* viewable : m_viewables)
        if (viewable) ok = UnregisterViewable(viewable) && ok;
    m_viewables.clear();
    m_freeViewableEntries = 0;
    return ok;
}

// ---- handlers

CViewHandler* CViewRegistry::HandlerAt(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(m_handlers.size())) return nullptr;
    return m_handlers[slot].get();
}

CViewHandler* CViewRegistry::GetHandler(int slot) const {
    CLockGuard guard(m_lock);
    return HandlerAt(slot);
}

int CViewRegistry::AddHandler(int playerSlot) {
    CLockGuard guard(m_lock);
    // The table does not grow here: once its slots are filled, SetHandlerCount must add more or
    // RemoveHandler must empty one.
    const auto empty = std::find(m_handlers.begin(), m_handlers.end(), nullptr);
    if (empty == m_handlers.end()) return -1;
    *empty = std::make_unique<CViewHandler>(this, playerSlot);
    CViewHandler* handler = empty->get();
    if (m_isServer)
        for (CViewable* viewable : m_viewables)
            if (viewable) handler->AddView(viewable);
    return static_cast<int>(empty - m_handlers.begin());
}

void CViewRegistry::RemoveHandler(int slot) {
    CLockGuard guard(m_lock);
    if (slot >= 0 && slot < static_cast<int>(m_handlers.size())) m_handlers[slot].reset();
}

void CViewRegistry::SetHandlerCount(int count) {
    CLockGuard guard(m_lock);
    const std::size_t n = static_cast<std::size_t>(std::max(count, 0));
    // Surplus handlers are destroyed from the lowest slot up, before the table shrinks: going from
    // 3 to 1 resets slots 1 and 2. Growing adds empty slots, and a negative count acts as 0.
    for (std::size_t slot = n; slot < m_handlers.size(); ++slot) m_handlers[slot].reset();
    m_handlers.resize(n);
}

int CViewRegistry::GetHandlerCount() {
    CLockGuard guard(m_lock);
    return static_cast<int>(m_handlers.size());
}

void CViewRegistry::UpdateHandlers(float dt) {
    CLockGuard guard(m_lock);
    for (std::size_t slot = 0; slot < m_handlers.size(); ++slot)
        if (m_handlers[slot]) m_handlers[slot]->Update(dt);
}

void CViewRegistry::DeliverMessage(std::unique_ptr<NetMessage> message, int slot) {
    CLockGuard guard(m_lock);
    if (CViewHandler* handler = HandlerAt(slot)) handler->PushIncoming(std::move(message));
}

int CViewRegistry::GetHandlerRate(int slot) {
    CLockGuard guard(m_lock);
    CViewHandler* handler = HandlerAt(slot);
    return handler ? handler->Rate() : -1;
}

void CViewRegistry::SetHandlerRate(int slot, int rate) {
    CLockGuard guard(m_lock);
    if (CViewHandler* handler = HandlerAt(slot)) handler->SetRate(rate);
}

int CViewRegistry::GetHandlerQueuedBytes(int slot) {
    // The lock ends on return, so the result is a snapshot that may already be outdated when the
    // caller uses it.
    CLockGuard guard(m_lock);
    CViewHandler* handler = HandlerAt(slot);
    return handler ? handler->QueuedBytes() : -1;
}
