// The body of a collision shape: mass, restitution and velocity on the
// ground plane, a vertical velocity for jumps and falls, force accumulators,
// and the shapes it rests against. The shape owns its body and deletes it
// with itself. When two bodies meet, the impulse between them is passed on
// to the bodies they touch, up to two links away, so that a push travels
// through a short row or stack of objects.
#pragma once

#include "core/cursor_list.h"
#include "core/vector.h"

#include <cmath>

class CCollisionShape;

class CRigidBody {
public:
    CRigidBody(float mass, float restitution, CCollisionShape* owner);
    // Leaves the contact list of every shape it touches, and the world's
    // body list if it is still in one.
    ~CRigidBody();
    CRigidBody(const CRigidBody&) = delete;
    CRigidBody& operator=(const CRigidBody&) = delete;

    // Drops the contacts whose shapes no longer overlap the owner, stops
    // motion into those that still do, then turns the gathered forces into
    // velocity.
    void Integrate(float dt);
    // Removes the part of the velocity that moves into c.
    void CancelApproach(const CCollisionShape& c);
    bool IsApproaching(const CRigidBody& other, const Vec2& n) const;
    // The collision response with other along n (pointing from other's shape
    // toward this body's), passed on to the bodies both are touching.
    void ApplyImpulse(CRigidBody& other, const Vec2& n);
    void PassImpulse(CRigidBody& pusher, const Vec2& n, int depth);

    // Whether shape is in this body's contact list.
    bool HasContact(const CCollisionShape* shape) const;
    // The mass every computation uses: mass itself when it is finite and not
    // below kMinimumMass, else kMinimumMass, so that no step divides by zero
    // or overflows on a broken mass.
    float SafeMass() const {
        return std::isfinite(mass) && mass >= kMinimumMass ? mass : kMinimumMass;
    }
    // Finite and positive: what SetMass and record loaders accept.
    static bool ValidMass(float m) { return std::isfinite(m) && m > 0.0f; }

    static constexpr float kMinimumMass = 0.001f;

    float mass;
    float restitution;
    bool pushable = true;
    bool solid = true;
    Vec2 velocity;
    Vec2 force;
    float verticalVelocity = 0.0f;
    float verticalForce = 0.0f;
    bool airborne = true;
    CursorList<CCollisionShape> contacts; // nodes allocated here, payloads not owned
    CCollisionShape* owner;
    CursorNode<CCollisionShape> worldLink; // in the world's body list; payload is owner

private:
    // Drops shape from this body's contacts (the first match).
    void DropContact(const CCollisionShape* shape);
};

// The impulse between a (first) and b (second) along n: the restitutions
// enter as their product, the ground-plane velocities only.
void PairImpulse(CRigidBody& a, CRigidBody& b, const Vec2& n);
