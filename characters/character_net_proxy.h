// The character's replication view. No session replicates characters yet:
// the view only holds its character and the creation value the world gave
// it, sends nothing and applies nothing. Its maker is the wire's index 0
// (GetCharacterViewMaker, built in order by net/). The view does not own its
// character. Window thread only.
#pragma once

#include "world/replication/view_base.h"

#include <cstdint>
#include <memory>

class CCharacter;

class CCharacterNetProxy : public CViewBase {
public:
    CCharacterNetProxy();

    std::unique_ptr<NetMessage> MakeUpdate() override { return nullptr; }
    std::unique_ptr<NetMessage> MakeCreate() override { return nullptr; }
    std::unique_ptr<NetMessage> MakeDelete() override { return nullptr; }
    void ApplyUpdate(const NetMessage&) override {}
    void ApplyCreate(const NetMessage&) override {}
    void ApplyDelete(const NetMessage&) override {}
    bool WantsUpdates() const override { return CViewBase::WantsUpdates(); }
    float UpdateInterval() const override { return kUpdateInterval; }

    static constexpr float kUpdateInterval = 0.05f;

    CCharacter* character = nullptr;
    std::int32_t creationValue = 0;
};
