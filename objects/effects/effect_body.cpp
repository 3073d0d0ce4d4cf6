/*
 * Small helpers for effects; Radius, ShapeCentre and GroundHeight answer zero when the shape or
 * world they need is missing.
 */
#include "objects/effects/effect_body.h"
#include "objects/effects/internal/effect_geometry.h"

#include "core/vector.h"
#include "platform/random.h"
#include "world/kest_world.h"

float CEffectBody::Radius() const {
    const CWorldObjectCircle* circle = CircleShape();
    return circle ? circle->radius : 0.0f;
}

// Any geometry other than a circle or polygon also gives the origin.
Vec2 ShapeCentre(const CCollisionShape& shape) {
    const CCollisionShape* geometry = shape.Geometry();
    if (!geometry) return {0.0f, 0.0f};
    if (const auto* circle = dynamic_cast<const CCollisionCircle*>(geometry)) return {circle->x, circle->y};
    if (const auto* polygon = dynamic_cast<const CCollisionPolygon*>(geometry)) return {polygon->cx, polygon->cy};
    return {0.0f, 0.0f};
}

bool IsLooseBody(const CCollisionShape& shape) { return shape.body && shape.movable; }

float GroundHeight(const CKestWorld* world, float x, float y) { return world ? world->GroundHeight(x, y) : 0.0f; }

// The scale is the size of one step, not the range: a remainder of 750 at scale 0.01 gives 250
// steps, or 2.5.
float RandomJitter(float scale) { return static_cast<float>(KestRand() % 1001 - 500) * scale; }

float RandomFraction(float scale) { return static_cast<float>(KestRand() % 1001) * scale; }
