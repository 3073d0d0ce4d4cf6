// The obstacle's answer to pushes: its body's velocity moves towards the
// push's target, by no more than the force allows, and a push held to that
// limit turns the obstacle about its centre.
#include "objects/obstacles/obstacle.h"

#include "physics/collision_shape.h"
#include "physics/rigid_body.h"

#include <cmath>

void CObstacle::Push(float fromX, float fromY, float toX, float toY, float force, float dt) {
    if (!shape || !shape->movable || !(dt > 0.0f)) return;
    // Without a body the mass would read -1 and turn the push backwards.
    CRigidBody* body = Body();
    if (!body) return;
    const float mass = body->SafeMass();
    const float largest = force / mass * dt;
    const Vec2 v = body->velocity;
    const Vec2 remaining{toX - fromX - v.x * dt, toY - fromY - v.y * dt};
    Vec2 change{remaining.x * 0.1f / dt, remaining.y * 0.1f / dt};
    const float length = std::sqrt(change.x * change.x + change.y * change.y);
    const bool clamped = length > largest;
    if (clamped) change = length > 0.0f ? Vec2{change.x * largest / length, change.y * largest / length} : Vec2{};
    body->velocity = {v.x + change.x, v.y + change.y};
    if (!clamped) return;

    Vec2 along{toX - fromX, toY - fromY};
    const float span = std::sqrt(along.x * along.x + along.y * along.y);
    along = span > 0.0f ? Vec2{along.x / span, along.y / span} : Vec2{0.0f, 1.0f};
    const Vec2 f{force * along.x, force * along.y};
    const float turn = (fromY - GetY()) * f.x - (fromX - GetX()) * f.y;
    const float size = GetSize();
    if (size > 0.0f) torque += turn / (0.4f * mass * 0.25f * size * size);
}
