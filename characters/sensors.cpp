/*
 * Turns collision touches into combat targeting, a pull on items and highlights on interactable
 * things. Each sensor is a circle whose OnTouch filters the touched shape and then acts on it. The
 * combat sensor alone carries a result from one step to the next: a target point that its Update
 * lets expire unless touches renew it.
 */
#include "characters/sensors.h"

#include "characters/casters.h"
#include "characters/character.h"
#include "core/math_constants.h"
#include "physics/rigid_body.h"
#include "script/global_var.h"
#include "world/faction_file.h"

#include <algorithm>
#include <cmath>

namespace {

void MakeSensorCircle(CWorldObject& sensor, float radius) {
    sensor.deleteWhenRemoved = false;
    sensor.MakeCircle(0.0f, 0.0f, radius);
    sensor.SetCategoryFlags(kCategorySensing);
}

} // namespace

CCombatSensor::CCombatSensor(CCharacter* ownerCharacter) : owner(ownerCharacter) { MakeSensorCircle(*this, 1.0f); }

CItemPullSensor::CItemPullSensor() { MakeSensorCircle(*this, 1.0f); }

CInteractionDetector::CInteractionDetector() {
    // Without the variable the radius is 0.
    const auto* range = static_cast<const float*>(GetGlobalVar("ch_int_detect_range", GVT_FLOAT));
    MakeSensorCircle(*this, range ? *range : 0.0f);
}

// ---- close combat

float CCombatSensor::BearingOf(const Vec3& point) const {
    Vec2 v{point.x - GetX(), point.y - GetY()};
    v.Rotate(owner ? owner->rotation : 0.0f);
    const float bearing = v.Heading();
    // Folding headings above pi turns 350 degrees into -10, so the absolute value measures how far
    // a point lies off the facing.
    return bearing > kPiF ? bearing - kTwoPiF : bearing;
}

void CCombatSensor::OnTouch(CCollisionShape* other) {
    if (enemyMask == 0 || !(other->categoryFlags & kCategoryCombatTarget)) return;
    CFactionSet* factions = FindFactionSet(other);
    if (!factions || !factions->IncludesAll(enemyMask)) return;
    if (CharacterFromWorldObject(other) == owner) return;
    const Vec3 candidate = factions->GetPosition();
    // An expired target yields to any candidate. A live one yields to a candidate nearer the
    // facing, or up to 0.1 radians farther off, which lets a touch by the same target refresh its
    // position.
    if (countdown <= 0 || std::fabs(BearingOf(candidate)) < std::fabs(BearingOf(target)) + 0.1f) {
        target = candidate;
        countdown = 2;
    }
}

void CCombatSensor::Update(float) {
    if (countdown > 0) --countdown;
}

// ---- the item pull

void CItemPullSensor::OnTouch(CCollisionShape* other) {
    CWorldObject* item = FindAttractedItem(other);
    if (!item) return;
    const Vec2 d{GetX() - item->GetX(), GetY() - item->GetY()};
    const float dist = std::sqrt(d.Dot(d));
    const float closeness = std::max(1.0f - dist / (0.5f * GetSize()), 0.0f);
    CRigidBody* body = item->Body();
    // Dividing by the distance leaves a force of 100 times the mass, so the pull accelerates light
    // and heavy items alike; the distance test avoids dividing by zero.
    if (dist > 0.0001f && body) body->force.Add(d.Scaled(100.0f * body->mass / dist));
    if (!body) return;
    body->airborne = true;
    // The item is steered along an arc: level with the sensor at the rim, 1.8 above it at a
    // closeness of 0.25, and level again at the centre.
    body->verticalVelocity = 2.0f * (GetZ() + 1.8f * std::sin(kPiF * std::sqrt(closeness)) - item->GetZ());
}

// ---- interaction

void CInteractionDetector::OnTouch(CCollisionShape* other) {
    CInteractable* interactable = FindInteractable(other);
    if (!interactable) return;
    // From the detector's height (the player's base height), not from 0: a
    // level's ground lies well above 0, where nothing would ever be near.
    const float d = interactable->DistanceTo(GetX(), GetY(), GetZ());
    // For a radius of 4, a distance of 3 gives 0.5, and 2 or less gives the full 1.
    const float strength = 2.0f * (1.0f - d / (0.5f * GetSize()));
    if (strength > 0.0f) interactable->Highlight(std::min(strength, 1.0f));
}
