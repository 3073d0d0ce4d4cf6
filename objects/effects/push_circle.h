// Push circles, as far as close combat needs them today: a character's
// strike makes one through the world factory at its target and sets it up
// through CStrikePush (characters/close_combat.h). This push circle only
// holds what the strike gives it (where, its diameter, the push, the shape it
// leaves alone and the flag) and dies at its first update; the circle that
// shoves the bodies it overlaps replaces it.
//
// Record (after the class id): empty; a push circle lives for one frame.
//
// Ownership: the world owns it and deletes it after the update that marks it
// dead. The ignored shape is only remembered, never used. Window thread only.
#pragma once

#include "characters/close_combat.h"
#include "core/vector.h"
#include "world/world_entity.h"

#include <iosfwd>

class CPushCircle : public CWorldEntity, public CStrikePush {
public:
    CPushCircle();

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    void SetUpStrike(const Vec3& at, float diameter, const Vec3& push, CCollisionShape* ignored,
                     bool flag) override;
    bool Save(std::ostream&) const override { return true; }
    bool Load(std::istream&) override { return true; }
    // Marks it dead.
    void Update(float dt) override;
    bool Init(CKestWorld* world) override { return JoinTypeList(world); }

    Vec3 position;
    float diameter = 0.0f;
    Vec3 push;
    CCollisionShape* ignored = nullptr;
    bool flag = false;
};
