// The three sensor circles a character owns: the combat sensor (close
// combat), the item pull sensor (the player pulling items in) and the
// interaction detector (what the player could interact with). Each is a
// world object with a circle of category bits 0x40 and no body; their touch
// callbacks and per-frame steps belong to the character's actions.
//
// Ownership: the character embeds them, so a sensor never deletes itself
// when its shape leaves a collision world. Window thread only.
#pragma once

#include "physics/world_object.h"

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;

constexpr std::uint32_t kSensorCategory = 0x40;

class CCombatSensor : public CWorldObject {
public:
    explicit CCombatSensor(CCharacter* ownerCharacter);

    CCharacter* const owner;
    std::int32_t enemyMask = 0;
    float attackTimer = 0.0f;
    std::int32_t countdown = 0;
    Vec3 target;
    std::vector<std::string> sounds; // the close-combat sounds
};

class CItemPullSensor : public CWorldObject {
public:
    CItemPullSensor();
};

class CInteractionDetector : public CWorldObject {
public:
    // The radius is the float global ch_int_detect_range; without it (after
    // the global variable box) 0, which detects nothing.
    CInteractionDetector();
};
