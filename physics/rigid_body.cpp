/*
 * Keeps a body's contacts and turns forces and collisions into velocity changes. ApplyImpulse
 * resolves a collision, passes it on to neighbours through PassImpulse and enters the pair in both
 * contact lists. Integrate and the destructor take a pair out of both lists again, because the
 * nodes hold plain pointers to shapes.
 */
#include "physics/rigid_body.h"

#include "physics/collision_shape.h"
#include "physics/collision_world.h"
#include "physics/internal/list_links.h"

#include <cmath>
#include <limits>

// A mass of 0.0001 is valid and stored as given, though SafeMass still computes with 0.001.
CRigidBody::CRigidBody(float m, float e, CCollisionShape* ownerShape)
    : mass(ValidMass(m) ? m : kMinimumMass), restitution(e), owner(ownerShape) {
    worldLink.payload = ownerShape;
}

CRigidBody::~CRigidBody() {
    if (owner && owner->world) owner->world->UnlinkBody(&worldLink);
    // Neighbours still list owner, which would dangle once the shape is gone. The test against
    // this keeps DropContact from changing the list being walked.
    for (CursorNode<CCollisionShape>* c = contacts.head; c; c = c->next)
        if (c->payload->body && c->payload->body != this) c->payload->body->DropContact(owner);
    contacts.Clear();
}

void CRigidBody::DropContact(const CCollisionShape* shape) {
    for (CursorNode<CCollisionShape>* c = contacts.head; c; c = c->next) {
        if (c->payload == shape) {
            UnlinkNode(contacts, c);
            delete c;
            return;
        }
    }
}

bool CRigidBody::HasContact(const CCollisionShape* shape) const {
    for (const CursorNode<CCollisionShape>* c = contacts.head; c; c = c->next)
        if (c->payload == shape) return true;
    return false;
}

void CRigidBody::Integrate(float dt) {
    CursorNode<CCollisionShape>* c = contacts.head;
    while (c) {
        // Read first, since c may be deleted below.
        CursorNode<CCollisionShape>* next = c->next;
        CCollisionShape* other = c->payload;
        if (owner->Overlaps(*other)) {
            CancelApproach(*other);
        } else {
            UnlinkNode(contacts, c);
            delete c;
            if (other->body) other->body->DropContact(owner);
        }
        c = next;
    }
    // With dt 0.1 and mass 2, k is 0.05, so a force of 10 adds 0.5 to the velocity.
    const float k = dt / SafeMass();
    velocity.x += k * force.x;
    velocity.y += k * force.y;
    force = {0.0f, 0.0f};
    verticalVelocity += k * verticalForce;
    verticalForce = 0.0f;
}

void CRigidBody::CancelApproach(const CCollisionShape& c) {
    // Starts at zero so that a normal left unset gives d = 0 and changes nothing. With n (1, 0), a
    // velocity of (-3, 2) becomes (0, 2).
    Vec2 n{0.0f, 0.0f};
    owner->ContactNormal(c, n);
    const float d = n.Dot(velocity);
    if (d < 0.0f) {
        velocity.x -= d * n.x;
        velocity.y -= d * n.y;
    }
}

bool CRigidBody::IsApproaching(const CRigidBody& other, const Vec2& n) const {
    // Opposed velocities are judged by this body's motion alone, others by the difference: along
    // n, -3 against -1 gives -2, so this body is catching up.
    if (velocity.Dot(other.velocity) < 0.0f) return velocity.Dot(n) < 0.0f;
    return (velocity - other.velocity).Dot(n) < 0.0f;
}

void PairImpulse(CRigidBody& a, CRigidBody& b, const Vec2& n) {
    const float invA = 1.0f / a.SafeMass();
    const float invB = 1.0f / b.SafeMass();
    // For unit masses, zero restitution, n (1, 0) and x velocities -2 and 0, j is 1 and both end
    // at -1. Swapping a and b negates j and gives the same result, so either order works with one
    // normal.
    const float j = (1.0f + a.restitution * b.restitution) * (b.velocity - a.velocity).Dot(n) /
                    (invA + invB);
    a.velocity.x += j * invA * n.x;
    a.velocity.y += j * invA * n.y;
    b.velocity.x -= j * invB * n.x;
    b.velocity.y -= j * invB * n.y;
}

void CRigidBody::ApplyImpulse(CRigidBody& other, const Vec2& n) {
    PairImpulse(*this, other, n);

    bool pushed = false;
    for (CursorNode<CCollisionShape>* c = contacts.head; c; c = c->next) {
        CRigidBody* cb = c->payload->body;
        if (!cb || cb == &other) continue;
        Vec2 nc{0.0f, 0.0f};
        owner->ContactNormal(*c->payload, nc);
        if (IsApproaching(*cb, nc)) {
            pushed = true;
            cb->PassImpulse(*this, nc, 1);
        }
    }
    for (CursorNode<CCollisionShape>* c = other.contacts.head; c; c = c->next) {
        CRigidBody* cb = c->payload->body;
        if (!cb || c->payload == owner) continue;
        Vec2 nc{0.0f, 0.0f};
        other.owner->ContactNormal(*c->payload, nc);
        if (other.IsApproaching(*cb, nc)) {
            pushed = true;
            cb->PassImpulse(other, nc, 1);
        }
    }
    // Pushing a neighbour changes the velocity of this body or other, so the pair may be closing
    // again.
    if (pushed && IsApproaching(other, n)) PairImpulse(*this, other, n);

    // DropContact removes one node only, so a duplicate would outlive the contact.
    if (!HasContact(other.owner)) {
        LinkAtHead(contacts, new CursorNode<CCollisionShape>(other.owner));
        LinkAtHead(other.contacts, new CursorNode<CCollisionShape>(owner));
    }
}

void CRigidBody::PassImpulse(CRigidBody& pusher, const Vec2& n, int depth) {
    // Contacts are mutual and only the direct pusher is skipped below, so without this limit a
    // ring of touching bodies could recurse without end.
    if (depth > 2) return;
    PairImpulse(*this, pusher, n);
    bool pushed = false;
    for (CursorNode<CCollisionShape>* d = contacts.head; d; d = d->next) {
        CRigidBody* db = d->payload->body;
        if (!db || db == &pusher) continue;
        Vec2 nd{0.0f, 0.0f};
        owner->ContactNormal(*d->payload, nd);
        if (IsApproaching(*db, nd)) {
            pushed = true;
            db->PassImpulse(*this, nd, depth + 1);
        }
    }
    if (pushed && IsApproaching(pusher, n)) PairImpulse(*this, pusher, n);
}
