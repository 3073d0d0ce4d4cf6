/*
 * Keeps the links of views and makers consistent as they come and go. A dying view detaches itself
 * from its update entry, and a dying maker leaves a hole in the list that readers must check for.
 */
#include "world/replication/view_base.h"

#include "platform/msgbox.h"
#include "world/replication/view_handler.h"

CViewBase::CViewBase(int makerIndex) : m_makerIndex(makerIndex) {}

CViewBase::~CViewBase() {
    if (m_updateEntry) m_updateEntry->view = nullptr;
    if (m_handler) ShowMessageBox("Still registered with handler when destructor called.", "CViewBase Error", MB_OK);
}

bool CViewBase::WantsUpdates() const { return true; }

CViewRegistry* CViewBase::Registry() const { return m_handler ? m_handler->Registry() : nullptr; }

CViewMaker::CViewMaker() {
    std::vector<CViewMaker*>& makers = GetMakers();
    m_index = static_cast<int>(makers.size());
    makers.push_back(this);
}

CViewMaker::~CViewMaker() {
    std::vector<CViewMaker*>& makers = GetMakers();
    // Emptied, not erased: erasing maker 0 would move maker 1 to index 0 and change what a Create
    // message names.
    if (m_index >= 0 && m_index < static_cast<int>(makers.size()) && makers[m_index] == this)
        makers[m_index] = nullptr;
}

std::vector<CViewMaker*>& CViewMaker::GetMakers() {
    // Never destroyed: makers are function-level statics whose destructors
    // may run after any other static's.
    static auto* makers = new std::vector<CViewMaker*>;
    return *makers;
}
