// The three sensor circles a character owns: the combat sensor (close
// combat), the item pull sensor (the player pulling items in) and the
// interaction detector (what the player could interact with). Each is a
// world object with a circle of the sensing category bit and no body. The
// character's actions place them and put them into its collision world; the
// world's overlap pass calls their touch callbacks.
//
// The combat sensor keeps the enemy it touched most nearly in front of its
// owner for two collision steps (a newcomer within 0.1 radian of the held
// one's bearing wins). The item pull sensor draws attracted items towards the
// player in an arc 1.8 high. The interaction detector makes what the player
// could interact with sparkle, fully within half its radius and fading to
// nothing at its edge.
//
// Ownership: the character embeds them, so a sensor never deletes itself
// when its shape leaves a collision world. Window thread only.
#pragma once

#include "physics/world_object.h"

#include <cstdint>
#include <string>
#include <vector>

class CCharacter;

class CCombatSensor : public CWorldObject {
public:
    explicit CCombatSensor(CCharacter* ownerCharacter);

    // A touched enemy character (every bit of the enemy mask, not the owner)
    // becomes the target when none is held or it lies no more than 0.1
    // radian further from straight ahead than the held one.
    void OnTouch(CCollisionShape* other) override;
    // One step less to hold the target.
    void Update(float dt) override;
    // The bearing of a point from the sensor's centre relative to the
    // owner's facing, in (-pi, pi].
    float BearingOf(const Vec3& point) const;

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

    // Pulls an attracted item towards the centre and lifts it on its way.
    void OnTouch(CCollisionShape* other) override;
};

class CInteractionDetector : public CWorldObject {
public:
    // The radius is the float global ch_int_detect_range; without it (after
    // the global variable box) 0, which detects nothing.
    CInteractionDetector();

    // Highlights the touched interactable by its distance from the centre.
    void OnTouch(CCollisionShape* other) override;
};
