// "shoot": makes its character fire a number of projectiles, then hand
// control back. It aims at a fixed point or at where the nearest living
// member of a faction will be, tests the line of sight once at the start,
// turns towards the aim point while tracking, walks to its move point,
// emits particles, plays "shoot" in step with its rate and fires one
// projectile in the middle of each period, but for a period in which the
// player does not see the shooter (HoldsFire, characters/controller.h),
// whose shot is let go. A shot leaves along the
// shooter's facing (turned by up to "error" degrees), never straight at the
// aim point; its vertical speed brings it to the aim height at the aim
// distance. The controller pops itself once its shots are spent (every
// frame until the pop is carried out) or when the line of sight is blocked.
//
// Keys: faction, shoot_x/y/z, move_x/y, orig_x/y/z (the muzzle in the
// shooter's frame), tracking, delay, emit_parts, emit_rate, speed, shots,
// rate (shots per second, at least 0.01), error, damage, particle,
// vec_sounds, line_of_sight. The controller writes nothing to saves.
//
// Declared here for the tests, which drive it directly. Ownership: the
// character owns its controllers; projectiles belong to the world. Window
// thread only.
#pragma once

#include "characters/controller.h"
#include "core/vector.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <vector>

class CShootController : public CController {
public:
    using CController::CController;

    // Binds the keys and runs the text; then the faction's bits, the rate
    // clamp and its period, and the "shoot" animation started (weight 10,
    // fade 0.333). False when the run fails.
    bool ParseParameters(const std::string& text, const std::string& source) override;
    void Update(float dt) override;

    // The muzzle: the offset turned by the owner's rotation, at the owner's
    // position and base height.
    Vec3 Muzzle() const;

    float searchTimer = 0.0f;
    float emissionTimer = 0.0f;
    float shotTimer = 0.0f;
    std::uint32_t factionMask = 0;
    Vec3 aimPoint;
    Vec2 movePoint;
    Vec3 muzzleOffset;
    kest_long tracking = 1;
    float delay = -1.0f;
    std::vector<std::string> emitParticles;
    float emitRate = 10.0f;
    float speed = 10.0f;
    kest_long shots = 1;
    float period = 1.0f; // seconds per shot
    float error = 0.0f;  // degrees
    float damage = 10.0f;
    std::string particle = "laser_01";
    std::vector<std::string> shotSounds;
    float lineOfSight = -1.0f;

private:
    void SearchTarget(float dt);
    // False when the one test found the way blocked (the pop is queued).
    bool CheckLineOfSight();
    void Track();
    void Emit(float dt);
    void Fire();
    void StopAnimation();
};
