// "roller": fights by rolling into its enemies. It circles the nearest
// living member of "faction", heading for random points on a ring 14 to 17
// from it; at each decision made between 9 and 15 from its aim point it
// winds up with the chance "attack_freq" (held to 0..1), turning to face
// the victim and braking for 0.4 to 0.5 s, then aims where the victim will
// be and pushes a pinball on top of itself with a generated parameter text
// (its hardness, impulse, time and particle, steering 50, no player).
// When the pinball pops, the roller takes over again and circles.
//
// Modes: 0 circle, 1 launch, 2 back from an attack, 3 wind up. The aim
// point starts at the owner's position, so the first decision circles.
//
// Ownership: the character owns the controller; the pinball is a command
// queued on the owner. Window thread only.
#pragma once

#include "characters/controller.h"
#include "core/vector.h"

#include <cstdint>
#include <string>

class CRollerController : public CController {
public:
    enum Mode : std::int32_t { kCircle = 0, kLaunch = 1, kBack = 2, kWindUp = 3 };

    explicit CRollerController(CCharacter* owner);

    // Binds faction, attack_freq, hardness, impulse, time and particle;
    // after a successful run the faction mask and the clamped chance.
    bool ParseParameters(const std::string& text, const std::string& source) override;
    void Update(float dt) override;
    // Aims at the nearest living target by the mode: a random ring point
    // round it (circling), where it will be when the ball arrives (launch),
    // or the target itself. Without a target the aim point stays.
    void Reaim();
    // The pinball's parameter text for the present aim point.
    std::string PinballText() const;

    std::int32_t mode = kCircle;
    float timer = -1.0f;
    std::uint32_t factionMask = 0;
    float attackChance = 0.5f;
    float hardness = 5.0f;
    float impulse = 50.0f;
    float attackTime = 0.5f;
    std::string particle;
    Vec2 aimPoint;

    static constexpr float kPinballSteering = 50.0f;
};
