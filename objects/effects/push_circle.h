// Push circles: a disc on the ground that lives for exactly one collision
// step and shoves every loose round body it overlaps along its push vector,
// full strength at its centre and a third at its rim, over the body's mass,
// with a vertical kick and a spin (characters and items turn one way,
// obstacles the other). The disc reaches 3.0 up from its base height, so
// bodies wholly above that band are left alone, and so is the one ignored
// shape. Unless told not to, it leaves a paint swirl on the ground, the
// painted ground dragged along the push.
//
// Made by push_circle_make (effect_commands.cpp), by close combat and the
// pusher controller through CStrikePush (characters/close_combat.h), or by
// the world from a level or save record; a loaded circle is dead at once
// and pushes nothing.
//
// Record (after the class id): one byte, 0.
//
// Ownership: the world owns the push circle (its entity list) until the
// circle is flagged dead at its first step: the collision world then
// removes the circle at the end of that step and the removal deletes the
// push circle. The ignored shape is only compared, never followed; the
// paint swirl belongs to the terrain. Window thread only.
#pragma once

#include "characters/close_combat.h"
#include "core/vector.h"
#include "objects/effects/effect_body.h"
#include "physics/category_bits.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>

// The ignore mask of a push circle: sensing shapes (hidden obstacles, the
// interact probe) are never pushed.
constexpr std::uint32_t kPushCircleIgnoreMask = kCategorySensing;
// How far the disc reaches up from its base height.
constexpr float kPushCircleHeight = 3.0f;

class CPushCircle : public CWorldEntity, public CEffectBody, public CStrikePush {
public:
    // A circle of radius 0.5 at (-700, -700), height 3.0, ignoring the sensing bit.
    CPushCircle();
    ~CPushCircle() override;

    // The push circle type's registration, made by the first call (the
    // static registrar's, before the program entry).
    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // ---- the entity

    WorldBody BodyParts() override;
    // Joins world's push circle list, leaving any other list first; false
    // when the world has no such list or the circle is already in it.
    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    // Writes the byte 0.
    bool Save(std::ostream& out) const override;
    // Marks the circle dead, then reads one byte: true when it is 0.
    bool Load(std::istream& in) override;
    // Always (0, 0, 0): the circle's place is its shape's.
    Vec3 GetPosition() const override { return {}; }

    // ---- set-up

    // Centred at (at.x, at.y) with its base at at.z and the diameter given,
    // pushing along push, leaving the ignored shape alone, with no swirl
    // when noSwirlFlag is set. A diameter that is not finite or not above 0
    // leaves a dead circle that pushes nothing.
    void SetUpStrike(const Vec3& at, float diameter, const Vec3& pushVector, CCollisionShape* ignoredShape,
                     bool noSwirlFlag) override;
    // Scales the body so that the circle's radius becomes radius (above 0).
    void SetRadius(float radius);

    // ---- the shove (push_circle.cpp)

    // Pushes and spins a movable circle body that is not the ignored shape.
    void OnTouch(CCollisionShape* other) override;
    // The share of the push a body at that distance from the centre gets,
    // before its mass: 1 at the centre falling to 0.333 at and past the rim.
    float Falloff(float distance) const;
    // The paint swirl's shift in radii: the horizontal push × 0.0014, at
    // most 0.7 long.
    Vec2 SwirlOffset() const;

    Vec3 push;                           // velocity per unit of mass; z the vertical kick
    CCollisionShape* ignored = nullptr;  // never pushed; not owned
    std::uint8_t noSwirl = 0;            // set: no paint swirl

protected:
    // Once, after the step's touches: dead, and the swirl unless noSwirl.
    void StepEffect(float dt) override;

private:
    void LeaveSwirl();
};
