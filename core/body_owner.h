// The thing a world body belongs to (a character, an obstacle, an item), as
// the body's parts see it. Each part is a small object of its own layer that
// the thing holds as a member; what a part cannot answer by itself it asks
// its owner through this one interface, so the thing derives from no part.
// The damage part (physics/damage_receiver.h, CDamageProps) asks it the
// damage a hit deals and the thing's collision properties; the interaction
// part (characters/casters.h, CInteractPart) how far the thing is from a
// point, to show it as interactable and to interact; the faction part
// (world/faction_file.h, CFactionSet) where the thing stands; the pushable
// part (scene/pushable.h, CBodyPushable) how the thing answers a push.
// Every answer has a default: a thing that takes no damage and has no
// hardness says 0, one that cannot be interacted with is infinitely far,
// shows nothing and does nothing, one with no place of its own stands at
// the origin, and one that cannot be moved ignores a push.
//
// Ownership: the owner owns its parts; a part keeps a reference to its owner
// and dies with it. Window thread only.
#pragma once

#include "core/vector.h"

#include <cstdint>

class CBodyOwner {
public:
    CBodyOwner() = default;
    virtual ~CBodyOwner() = default;
    CBodyOwner(const CBodyOwner&) = delete;
    CBodyOwner& operator=(const CBodyOwner&) = delete;

    // ---- taking damage (the kinds are physics/damage_receiver.h's DamageType)

    // A hit coming from a direction (need not be unit length): TakeDamage
    // unless the owner minds where it came from.
    virtual float Damage(float amount, std::uint32_t kind, const Vec3& direction);
    // The damage taken of amount, and the amount of life given back.
    virtual float TakeDamage(float amount, std::uint32_t kind);
    virtual float Heal(float amount);
    // What collision damage reads: the hardness, the damage below which a
    // hit is ignored (the rest lowered by it) and the most one collision
    // deals.
    virtual float GetHardness() const;
    virtual float GetDamageIgnore() const;
    virtual float GetDamageCap() const;

    // ---- interaction

    // The distance from the point to the thing's surface.
    virtual float DistanceTo(float x, float y, float z);
    // Shows the thing as interactable, strength 0..1.
    virtual void Highlight(float strength);
    // Starts the interaction; false when nothing happened.
    virtual bool Interact();

    // ---- factions

    // Where the thing stands.
    virtual Vec3 GetPosition() const;

    // ---- pushes

    // A push from (fromX, fromY) towards (toX, toY) on the ground with that
    // force over dt seconds.
    virtual void Push(float fromX, float fromY, float toX, float toY, float force, float dt);
};
