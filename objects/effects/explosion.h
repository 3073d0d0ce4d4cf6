// Explosions: a blast on the ground that grows from a point to its full
// radius over its duration. While it grows it shoves every loose body it
// overlaps outward, throws fire and dust particles and lights the ground
// through its own light-sprite emitter; once fully grown it lays a dark
// scorch decal, and in the one collision step after that deals its damage
// (heat) once to everything it overlaps and stuns the characters among them,
// then goes. A quiet explosion still grows, pushes, damages and stuns, but
// makes no particles, light, decal or camera shake. Members of every faction
// of its faction mask are left alone (a mask of 0 spares nobody).
//
// Made by explosion_make (explosion_commands.cpp), by close combat through
// CStrikeExplosion (characters/close_combat.h), or by the world from a level
// or save record.
//
// Record (after the class id, little-endian): the world object's record,
// the emitter's record with its light, max radius, duration and elapsed
// (f32), the first and second particle names (NUL-terminated), quiet (u8),
// the faction name of the faction mask (NUL-terminated, empty when no single
// faction has it), and an end byte (0). Damage, stun time and the particle
// timer are not written: a loaded explosion deals no damage and stuns no one.
//
// Ownership: the world owns the explosion (its entity list) until the
// circle is flagged dead: the collision world then removes the circle at the
// end of its step and the removal deletes the explosion. The explosion owns
// its emitter and its circle. Window thread only.
#pragma once

#include "characters/close_combat.h"
#include "core/vector.h"
#include "effects/light_sprites.h"
#include "objects/effects/effect_body.h"
#include "physics/category_bits.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// Category bits of an explosion's circle.
constexpr std::uint32_t kExplosionCategory = kCategoryExplosion;
// The longest particle or faction name an explosion record may carry.
constexpr std::size_t kExplosionNameMaxBytes = 1024;
// The most particles one explosion throws in one frame.
constexpr int kExplosionParticlesPerFrame = 64;
// The largest max radius: a record loads an explosion's circle by scaling it
// from the least radius (0.001), and the factor to a larger one, like its
// light's range (seven times the radius), would pass the float range, so
// that a grown explosion could not be saved.
constexpr float kExplosionMostRadius = 3.0e35f;

class CExplosion : public CWorldEntity, public CEffectBody, public CStrikeExplosion {
public:
    // A circle of radius 0.001 at (0, 0) with the explosion's bits; the
    // emitter at maximum 50, glow level 1 and a warm diffuse colour.
    CExplosion();
    ~CExplosion() override;

    // The explosion type's registration, made by the first call (the static
    // registrar's, before the program entry).
    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    // ---- the entity

    // Its circle joins the collision world, its emitter the light sprites
    // (leaving any list it was in).
    WorldBody BodyParts() override;
    // Joins world's explosion list, leaving any other list first; false when
    // the world has no such list or the explosion is already in it.
    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    // The record; false when the world object's or the emitter's record
    // fails.
    bool Save(std::ostream& out) const override;
    // Reads the record; false (nothing but the world object and emitter
    // possibly changed) on any short part, a name past
    // kExplosionNameMaxBytes, an end byte other than 0, or a max radius
    // that is no number or beyond kExplosionMostRadius either way.
    bool Load(std::istream& in) override;
    // Always (0, 0, 0): the explosion's place is its circle's.
    Vec3 GetPosition() const override { return {}; }
    // A max radius as an explosion takes it from a script or a strike: held
    // within kExplosionMostRadius either way, 0 for one that is no number.
    static float HeldMaxRadius(float radius);

    // ---- close combat

    // Placed at `at` with max radius timeA (HeldMaxRadius), duration timeB,
    // the damage, quiet as flag and the spared faction mask.
    void SetUpStrike(const Vec3& at, float timeA, float timeB, float damage, bool flag,
                     std::int32_t sparedFactions) override;

    // ---- the blast (explosion.cpp)

    // The push on every loose body it overlaps, and in the step after growth
    // ended its damage and stun, sparing members of the faction mask.
    void OnTouch(CCollisionShape* other) override;
    // The growth factor of the present elapsed time: elapsed / duration held
    // to 1 (1 for a duration of 0 or less).
    float GrowthFactor() const;
    // The stun controller's parameter text: "*time = " + stun time + ";",
    // the time as a text stream writes a float by default.
    std::string StunParameters() const;

    CLightSpriteEmitter emitter;
    float maxRadius = 1.0f;
    float duration = 1.0f; // -1 once grown, then lowered by 1 each frame
    float elapsed = 0.0f;
    float damage = 0.0f;
    float particleTimer = 0.0f;
    std::string firstParticle = "fire_01";  // four particles in five
    std::string secondParticle = "dust_01"; // one in five
    bool quiet = false;
    float stunTime = 0.0f;
    std::int32_t factionMask = 0; // members of all of these are spared

protected:
    // Once per collision step: growth, then the decal when grown, else the
    // particles and the light; a frame after growth ends it dies.
    void StepEffect(float dt) override;

private:
    // The circle's radius (and the scale with it) set to radius directly.
    void GrowTo(float radius);
    void LayScorch(float radius);
    void ThrowParticles(float radius);
    void ShineLight(float growth);
};
