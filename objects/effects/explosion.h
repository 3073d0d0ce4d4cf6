// Explosions, as far as close combat needs them today: a character's strike
// makes one through the world factory at its target and sets it up through
// CStrikeExplosion (characters/close_combat.h). This explosion only holds
// what the strike gives it (where, the two timing values, the damage, the
// flag and the factions it spares) and dies at its first update; the growing
// blast that pushes, scorches and hurts replaces it.
//
// Record (after the class id): empty. An explosion lives for one frame, so a
// level or save never needs more of it.
//
// Ownership: the world owns it (CKestWorld::CreateObject) and deletes it
// after the update that marks it dead. Window thread only.
#pragma once

#include "characters/close_combat.h"
#include "core/vector.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>

class CExplosion : public CWorldEntity, public CStrikeExplosion {
public:
    CExplosion();

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    void SetUpStrike(const Vec3& at, float timeA, float timeB, float damage, bool flag,
                     std::int32_t sparedFactions) override;
    bool Save(std::ostream&) const override { return true; }
    bool Load(std::istream&) override { return true; }
    // Marks it dead.
    void Update(float dt) override;
    bool Init(CKestWorld* world) override { return JoinTypeList(world); }

    Vec3 position;
    float timeA = 0.0f;
    float timeB = 0.0f;
    float damage = 0.0f;
    bool flag = false;
    std::int32_t sparedFactions = 0;
};
