// "jumper": hops its character a number of times. Each hop goes straight up
// at "vel" and, once the body starts to come down, falls fast (-60) with the
// collision-damage ignore threshold raised to 10000 until the landing, so
// neither the fall nor the landing hurts. Every landing runs the "action"
// text with the this_* commands on the owner; the last one queues the
// jumper's pop. Between hops it steers: towards the nearest living member of
// "faction" (searched every 0.2 to 0.5 s), or, without a faction, by the
// player's keys and pointer as the human controller does (which resets the
// steering speed factor to 1 every frame, so "speed_mult" only tells while
// chasing).
//
// The jumper swaps "speed_mult" into the steering record when it starts and
// gives the old factor back when it ends, whether by its last landing or by
// being removed early; a fall in progress gives the threshold back too.
//
// Ownership: the character owns the controller; the controller owns nothing.
// Window thread only.
#pragma once

#include "characters/controller.h"

#include <cstdint>
#include <string>

class CJumperController : public CController {
public:
    using CController::CController;
    ~CJumperController() override;

    // Binds faction, jumps, vel, speed_mult, action and particle; after a
    // successful run: the faction mask, the first take-off and the swap of
    // the steering speed factor.
    bool ParseParameters(const std::string& text, const std::string& source) override;
    // Steering, the particle, then the hop's phase: rising, falling, or
    // landed (no body reads as landed every frame).
    void Update(float dt) override;

    float retargetTimer = 0.0f;
    std::uint32_t factionMask = 0; // 0: steered by the player
    std::int32_t jumps = 1;        // hops left, the current one included
    float jumpSpeed = 10.0f;       // "vel"
    float speedFactor = 1.0f;      // "speed_mult"; after the swap, the record's old factor
    float savedDamageIgnore = -1.0f; // below 0: nothing saved
    std::uint8_t falling = 0;
    std::string action;
    std::string particle;

private:
    void TakeOff();
    // Puts the saved collision-damage ignore threshold back, if one is saved.
    void RestoreDamageIgnore();

    // Set by the swap, cleared when the old factor has been given back.
    bool m_factorHeld = false;
};
