// The controller kinds that watch a faction.
//
// "range faction": keeps the nearest living member of a faction within a
// distance band and acts on it from there. Every 0.3 to 0.7 s (random phase)
// Decide finds the target, optionally leads it, measures the rim-to-rim gap
// against the squared "min_dist" and "max_dist", and backs off, closes in,
// holds or jukes, steering away from members of "avoid_faction". Between
// decisions the controller drives along the last move, faces its way (or the
// target) and, while it may act, runs its "action" text with "x", "y", "z"
// (the target's place) and "wait" (its own cool-down) bound, unless the
// player does not see the owner (HoldsFire, characters/controller.h).
//
// "wait for faction": lies in wait, checking every 0.2 to 0.5 s; when a
// member of "faction" comes within "range" (in three dimensions) or, unless
// "push_on_hurt" is 0, its owner's remaining health has changed since it was
// made, it queues a push of the controller named by "control" with its
// "init" text (a script file's name when "file" is set). It never ends by
// itself, and pushes again after each pop while the condition holds.
//
// Neither writes anything to level or save files. Ownership: the character
// owns its controllers. Window thread only.
#pragma once

#include "characters/controller.h"
#include "core/vector.h"
#include "platform/types.h"

#include <cstdint>
#include <string>

class CRangeFactionController : public CController {
public:
    using CController::CController;
    // Binds the keys and runs the text; then the faction names become masks,
    // a positive max_dist and min_dist are squared and predict_weight is
    // held to 0..1. Nothing of that after a failed run.
    bool ParseParameters(const std::string& text, const std::string& source) override;
    // Decide, drive along the move, turn to face, count the cool-down down
    // and run the action while the controller may act.
    void Update(float dt) override;
    // The decision step, run first by every update: between decisions it
    // only lowers the timer; a decision with no target changes nothing else.
    void Decide(float dt);

    float decisionTimer = -1.0f;
    std::uint32_t factionMask = 0;
    float minDist = 0.0f;  // squared after parsing
    float maxDist = -1.0f; // squared after parsing when above 0
    std::uint32_t avoidMask = 0;
    float avoidDist = 1.0f;
    float predictDist = -1.0f;
    float predictWeight = 1.0f;
    kest_long aggressive = 1;
    kest_long juke = 0;
    std::string action;
    float waitTimer = -1.0f; // the action's cool-down, seconds
    std::uint8_t mayAct = 0;
    Vec2 move;           // the wanted movement decided last
    Vec3 targetPosition; // x, y and base height of the target at the last decision
};

class CWaitForFactionController : public CController {
public:
    // Records the owner's remaining health.
    explicit CWaitForFactionController(CCharacter* owner);
    // Binds the keys and runs the text; the faction name becomes its mask and
    // the range is squared.
    bool ParseParameters(const std::string& text, const std::string& source) override;
    void Update(float dt) override;

    float checkTimer = -1.0f;
    float healthAtStart;
    std::uint32_t factionMask = 0;
    float range = 1.0f; // squared after parsing
    std::string control;
    std::string init;
    kest_long file = 0;
    kest_long pushOnHurt = 1;
};
