#include "characters/stat_tracker.h"

#include "platform/msgbox.h"

#include <algorithm>

CStatModifier::~CStatModifier() { SetOwner(nullptr); }

CStatTerm* CStatModifier::Term() const { return dynamic_cast<CStatTerm*>(owner); }

void CStatModifier::SetTerm(double mult, double add) { SetOwner(new CStatTerm(mult, add)); }

void CStatModifier::SetOwner(CStatTerm* term) {
    if (owner == term) return;
    if (THandleListBase* old = owner) {
        old->RemoveMember(this);
        // A term belongs to its links: the last one to leave deletes it.
        CStatTerm* oldTerm = dynamic_cast<CStatTerm*>(old);
        if (oldTerm && oldTerm->Empty()) delete oldTerm;
    }
    if (term) term->Add(this);
}

void CStatModifier::ApplyTo(double& value) const {
    if (const CStatTerm* term = Term()) value = value * term->mult + term->add;
}

CStatTerm::~CStatTerm() {
    // An ended modifier must not linger in a stat's cached value.
    for (CStatModifier* link : *this)
        if (CStat* stat = link->Stat()) stat->dirty = true;
    DetachAll();
}

CStat::~CStat() { m_modifiers.clear(); }

double CStat::Value() {
    if (!dirty) return m_value;
    m_value = base;
    // Links whose term was deleted are dropped; the rest apply in order.
    std::erase_if(m_modifiers, [](const std::unique_ptr<CStatModifier>& link) { return !link->Term(); });
    for (const auto& link : m_modifiers) link->ApplyTo(m_value);
    dirty = false;
    return m_value;
}

bool CStat::AttachModifier(const CStatModifier& link) {
    CStatTerm* term = link.Term();
    if (!term) return false;
    auto own = std::make_unique<CStatModifier>();
    own->SetOwner(term);
    own->m_stat = this;
    m_modifiers.push_back(std::move(own));
    dirty = true;
    return true;
}

void ShowStatCreatedWarning(const std::string& name) {
    ShowMessageBox(name + " created from Get() call.", "TStatTracker Warning", MB_OK | MB_ICONWARNING);
}
