// Vortices: a whirlwind on the ground that, for its life, drives every loose
// body it overlaps away from or toward its centre, swirls it about and can
// lift it off the ground (or pull airborne bodies down). It works in pulses:
// two alternating phases of 1.15 seconds in all (balance shares them out),
// the reversed one turning the pull and the swing around. At each pulse it
// twists the painted ground under it (a paint swirl) and bursts 80 wisps;
// every body it touches throws a wisp too, even with no visuals. Its
// strength fades linearly over the last fade-time seconds of its life.
//
// Made by vortex_make (effect_commands.cpp) or by the world from a level or
// save record.
//
// Record (after the class id, little-endian): the world object's record;
// radial strength, swirl strength, lift, balance, pulse timer (f32); the
// reversed phase (u8); life, fade time (f32); the particle name
// (NUL-terminated); no visuals (u8); an end byte (0).
//
// Ownership: the world owns the vortex (its entity list) until the circle
// is flagged dead: the collision world then removes the circle at the end
// of its step and the removal deletes the vortex. The vortex owns its
// circle; the particles it makes are the particle system's. Window thread
// only.
#pragma once

#include "core/vector.h"
#include "effects/particle_system.h"
#include "objects/effects/effect_body.h"
#include "physics/category_bits.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// Category bits of a vortex's circle.
constexpr std::uint32_t kVortexCategory = kCategoryVortex;
// The longest particle name a vortex record may carry.
constexpr std::size_t kVortexNameMaxBytes = 1024;
// The two phases together, in seconds; the wisps of one pulse's burst.
constexpr float kVortexPulse = 1.15f;
constexpr int kVortexBurst = 80;

class CVortex : public CWorldEntity, public CEffectBody {
public:
    // A circle of radius 0.001 at (0, 0) with the vortex's bits.
    CVortex();
    ~CVortex() override;

    // The vortex type's registration, made by the first call (the static
    // registrar's, before the program entry).
    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // ---- the entity

    WorldBody BodyParts() override;
    // Joins world's vortex list, leaving any other list first; false when
    // the world has no such list or the vortex is already in it.
    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    // The record; false when the world object's record fails.
    bool Save(std::ostream& out) const override;
    // Reads the record; false on any short part, a name past
    // kVortexNameMaxBytes or an end byte other than 0 (then only the world
    // object may have changed).
    bool Load(std::istream& in) override;
    // Always (0, 0, 0): the vortex's place is its circle's.
    Vec3 GetPosition() const override { return {}; }

    // Scales the body so that the circle's radius becomes radius.
    void SetRadius(float radius);

    // ---- the whirl (vortex.cpp)

    // Pushes, swirls and lifts a loose body, and throws a wisp from it.
    void OnTouch(CCollisionShape* other) override;
    // A wisp of the particle name at the position, moving out and around;
    // an empty handle when the description cannot be made.
    CParticleHandle MakeWisp(const Vec3& position);
    // life / fade time held to 1 when the fade time is above 0, else 1.
    float Strength() const;

    float radialStrength = 0.0f; // outward when positive
    float swirlStrength = 0.0f;
    float lift = 0.0f;           // up when positive, down on airborne bodies when negative
    float balance = 0.0f;        // shares the pulse between the phases
    float pulseTimer = -1.0f;    // seconds to the next pulse
    bool reversedPhase = true;   // toggled at every pulse
    float life = 1.0f;           // seconds left
    float fadeTime = 0.0f;       // 0: no fading
    std::string particleName = "whisp_01";
    bool noVisuals = false;      // no paint swirl and no burst
    float lastFrameTime = 0.01f; // the dt of the latest step, for the lift

protected:
    // Once per collision step: life (dying below 0, the step still running
    // on), then the pulse when its timer has run out.
    void StepEffect(float dt) override;

private:
    void Pulse();
    void LeaveSwirl();
    void Burst();
};
