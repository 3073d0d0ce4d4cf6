// The small geometry and random helpers the effect objects (explosions,
// vortices, push circles) share: a shape's centre, whether a push moves it,
// the ground under a point, a direction that never degenerates, and the
// jitters of the random source. Private to objects/effects; free functions
// that own nothing. Window thread only (the random source is shared).
#pragma once

#include "core/vector.h"

class CCollisionShape;
class CKestWorld;

// The centre of a circle or polygon (through what it owns for a world
// object); (0, 0) for any other shape.
Vec2 ShapeCentre(const CCollisionShape& shape);
// Whether the shape is something a push moves: it has a body and is movable.
bool IsLooseBody(const CCollisionShape& shape);
// The ground height under (x, y) in the world's terrain; 0 without a world.
float GroundHeight(const CKestWorld* world, float x, float y);
// A signed jitter of the random source: (rand() % 1001 - 500) × scale.
float RandomJitter(float scale);
// A fraction of the random source: (rand() % 1001) × scale.
float RandomFraction(float scale);
