#include "physics/world_object.h"

#include "physics/collision_polygon.h"
#include "physics/collision_segment.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "core/math_constants.h"
#include "platform/binstream.h"

#include <cmath>
#include <algorithm>
#include <initializer_list>
#include <limits>
#include <istream>
#include <ostream>

namespace {

// Sizes at or below this are not scaled from: the factor would be meaningless.
constexpr float kSmallestSize = 0.0001f;

// The factor that scales a shape of the current size to the size a record
// gives; 1 when either is too small to scale from.
float ScaleFactor(float size, float current) {
    return size > kSmallestSize && std::isfinite(current) && current > kSmallestSize ? size / current : 1.0f;
}

// A heading in [0, 2 pi), whatever angle it is given. The remainder is taken
// in double, where it is exact for every float; a remainder that rounds to a
// whole turn as a float (just below 0 or just below 2 pi), and one of an
// angle that is not a finite number, is 0. A wrapped heading wraps to itself,
// so a record's heading reads back as it was written.
float WrapAngle(double a) {
    double w = std::fmod(a, kTwoPi);
    if (w < 0.0) w += kTwoPi;
    const float heading = static_cast<float>(w);
    return heading >= 0.0f && heading < kTwoPiF ? heading : 0.0f;
}

// The farthest from 0 a corner may lie: a little short of the largest
// float, so that the rounding of a turn's products and sums never carries a
// corner past it.
constexpr double kFarthestCorner = 0.999 * static_cast<double>(std::numeric_limits<float>::max());

// Whether the outline's corners stay finite floats at every heading it may
// be turned to. A turn about the centre keeps each corner at its distance
// from it, which is at most the distance of the farthest corner of the
// outline's box; that circle must lie within float range beside the
// centre, and so must the outline's width across it.
bool FitsAtEveryHeading(const CCollisionPolygon& p) {
    const double cx = p.cx, cy = p.cy;
    const double dx = std::max(std::fabs(p.minX - cx), std::fabs(p.maxX - cx));
    const double dy = std::max(std::fabs(p.minY - cy), std::fabs(p.maxY - cy));
    const double reach = std::hypot(dx, dy);
    return std::fabs(cx) + reach <= kFarthestCorner && std::fabs(cy) + reach <= kFarthestCorner &&
           2.0 * reach <= kFarthestCorner;
}

// The turn from one kept heading to another, the short way round.
float HeadingChange(float from, float to) {
    double d = static_cast<double>(to) - from;
    if (d > kPi) d -= kTwoPi;
    else if (d <= -kPi) d += kTwoPi;
    return static_cast<float>(d);
}

} // namespace

CWorldObject::~CWorldObject() {
    DropShape();
    // Never meant to be in a world itself, but if it was, it must not stay.
    if (world) {
        deleteWhenRemoved = false;
        world->Remove(this);
    }
}

CWorldObjectCircle* CWorldObject::CircleShape() const {
    return shape && kind == kShapeCircle ? static_cast<CWorldObjectCircle*>(shape) : nullptr;
}

CWorldObjectPolygon* CWorldObject::PolygonShape() const {
    return shape && kind == kShapePolygon ? static_cast<CWorldObjectPolygon*>(shape) : nullptr;
}

void CWorldObject::SetShapeOwner(CWorldObject* o) {
    if (CWorldObjectCircle* c = CircleShape()) c->owner = o;
    else if (CWorldObjectPolygon* p = PolygonShape()) p->owner = o;
}

CWorldObjectCircle* CWorldObject::MakeCircle(float x, float y, float radius) {
    DropShape();
    auto* c = new CWorldObjectCircle;
    kind = kShapeCircle;
    c->SetCategoryFlags(categoryFlags);
    c->collides = collides;
    c->movable = movable;
    c->x = x;
    c->y = y;
    c->radius = radius;
    c->owner = this;
    shape = c;
    return c;
}

CWorldObject* CWorldObject::MakePolygon(const Vec2& centre, const std::vector<Vec2>& points) {
    DropShape();
    auto* p = new CWorldObjectPolygon;
    kind = kShapePolygon;
    p->SetCategoryFlags(categoryFlags);
    p->collides = collides;
    p->movable = movable;
    p->SetPoints(centre, points);
    p->owner = this;
    shape = p;
    return this;
}

bool CWorldObject::SetPolygonPoints(const Vec2& centre, const std::vector<Vec2>& points) {
    CWorldObjectPolygon* p = PolygonShape();
    if (!p || !p->SetPoints(centre, points)) return false;
    m_recordSizeHolds = false;
    return true;
}

void CWorldObject::DropShape() {
    if (!shape) return;
    CCollisionShape* s = shape;
    SetShapeOwner(nullptr);
    if (s->world) {
        s->deleteWhenRemoved = true;
        s->dead = true;
    } else {
        delete s;
    }
    shape = nullptr;
    kind = 0;
    scale = 1.0f;
    m_recordSizeHolds = false;
}

void CWorldObject::MakeRigidBody() {
    if (shape && !shape->body) shape->body = new CRigidBody(1.0f, 0.0f, shape);
}

float CWorldObject::GetX() const {
    if (const CWorldObjectCircle* c = CircleShape()) return c->x;
    if (const CWorldObjectPolygon* p = PolygonShape()) return p->cx;
    return 0.0f;
}

float CWorldObject::GetY() const {
    if (const CWorldObjectCircle* c = CircleShape()) return c->y;
    if (const CWorldObjectPolygon* p = PolygonShape()) return p->cy;
    return 0.0f;
}

float CWorldObject::GetZ() const { return shape ? shape->z : 0.0f; }

float CWorldObject::GetSize() const {
    if (const CWorldObjectCircle* c = CircleShape()) return 2.0f * c->radius;
    if (const CWorldObjectPolygon* p = PolygonShape()) return p->maxX - p->minX;
    return 0.0f;
}

void CWorldObject::MarkMoved() {
    moved = dirty = true;
    if (shape) shape->moved = shape->dirty = true;
}

void CWorldObject::SetPosition(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    MarkMoved();
    if (CWorldObjectCircle* c = CircleShape()) {
        c->x = x;
        c->y = y;
    } else if (CWorldObjectPolygon* p = PolygonShape()) {
        p->SetPosition(x, y);
    }
}

void CWorldObject::SetZ(float newZ) {
    MarkMoved();
    if (shape) shape->z = newZ;
}

void CWorldObject::Rotate(float angle) { TurnTo(WrapAngle(static_cast<double>(rotation) + angle)); }

void CWorldObject::TurnTo(float heading) {
    // An outline so far out or so large that a turn could carry a corner
    // past the largest float keeps its heading (no record loads one; a
    // script may move one that far).
    CWorldObjectPolygon* polygon = PolygonShape();
    if (polygon && heading != rotation && !FitsAtEveryHeading(*polygon)) return;
    MarkMoved();
    // The outline follows the heading kept, not the angle asked for: a turn
    // of many whole turns, or one the heading's precision swallows, would
    // leave the two apart, and a record's outline is rebuilt from its heading.
    const float turn = HeadingChange(rotation, heading);
    rotation = heading;
    if (polygon) {
        polygon->Rotate(turn);
        if (turn != 0.0f) m_recordSizeHolds = false;
    }
}

void CWorldObject::ScaleBody(float factor) {
    MarkMoved();
    scale *= factor;
    m_recordSizeHolds = false;
    if (CWorldObjectCircle* c = CircleShape()) c->radius *= factor;
    else if (CWorldObjectPolygon* p = PolygonShape()) p->SetScale(factor);
}

void CWorldObject::SetMass(float m) {
    if (CRigidBody* b = Body(); b && CRigidBody::ValidMass(m)) b->mass = m;
}

void CWorldObject::SetElasticity(float e) {
    if (CRigidBody* b = Body(); b && std::isfinite(e)) b->restitution = e;
}

void CWorldObject::SetMoved(bool flag) {
    moved = flag;
    if (flag) dirty = true;
    if (shape) shape->SetMoved(flag);
}

void CWorldObject::SetCollides(bool on) {
    collides = on;
    if (shape) shape->collides = on;
}

bool CWorldObject::ContainsPoint(float x, float y) const {
    if (const CWorldObjectCircle* c = CircleShape()) {
        CCollisionCircle probe;
        probe.x = x;
        probe.y = y;
        probe.radius = 0.1f;
        return c->PenetrationCircle(probe) != 0.0f;
    }
    if (const CWorldObjectPolygon* p = PolygonShape()) return p->ContainsPoint(x, y);
    return false;
}

// --- forwarding ---

void CWorldObject::SetCategoryFlags(std::uint32_t bits) {
    CCollisionShape::SetCategoryFlags(bits);
    if (shape) shape->SetCategoryFlags(bits);
}
void CWorldObject::AddCategoryFlags(std::uint32_t bits) {
    CCollisionShape::AddCategoryFlags(bits);
    if (shape) shape->AddCategoryFlags(bits);
}
void CWorldObject::ClearCategoryFlags(std::uint32_t bits) {
    CCollisionShape::ClearCategoryFlags(bits);
    if (shape) shape->ClearCategoryFlags(bits);
}

bool CWorldObject::IsInsideRect(float x0, float y0, float x1, float y1) const {
    return shape && shape->IsInsideRect(x0, y0, x1, y1);
}
bool CWorldObject::OverlapsRect(float x0, float y0, float x1, float y1) const {
    return shape && shape->OverlapsRect(x0, y0, x1, y1);
}
bool CWorldObject::OverlapsSegment(const CCollisionSegment& o) const {
    return shape && shape->OverlapsSegment(o);
}
float CWorldObject::TimeOfImpactStaticSegment(const CCollisionSegment& o) const {
    return shape ? shape->TimeOfImpactStaticSegment(o) : kNoImpact;
}
float CWorldObject::TimeOfImpactMovingSegment(const CCollisionSegment& o) const {
    return shape ? shape->TimeOfImpactMovingSegment(o) : kNoImpact;
}
float CWorldObject::PenetrationSegment(const CCollisionSegment& o) const {
    return shape ? shape->PenetrationSegment(o) : 0.0f;
}
bool CWorldObject::OverlapsCircle(const CCollisionCircle& o) const {
    return shape && shape->OverlapsCircle(o);
}
float CWorldObject::TimeOfImpactStaticCircle(const CCollisionCircle& o) const {
    return shape ? shape->TimeOfImpactStaticCircle(o) : kNoImpact;
}
float CWorldObject::TimeOfImpactMovingCircle(const CCollisionCircle& o) const {
    return shape ? shape->TimeOfImpactMovingCircle(o) : kNoImpact;
}
float CWorldObject::PenetrationCircle(const CCollisionCircle& o) const {
    return shape ? shape->PenetrationCircle(o) : 0.0f;
}
bool CWorldObject::OverlapsPolygon(const CCollisionPolygon& o) const {
    return shape && shape->OverlapsPolygon(o);
}
float CWorldObject::TimeOfImpactStaticPolygon(const CCollisionPolygon& o) const {
    return shape ? shape->TimeOfImpactStaticPolygon(o) : kNoImpact;
}
float CWorldObject::TimeOfImpactMovingPolygon(const CCollisionPolygon& o) const {
    return shape ? shape->TimeOfImpactMovingPolygon(o) : kNoImpact;
}
float CWorldObject::PenetrationPolygon(const CCollisionPolygon& o) const {
    return shape ? shape->PenetrationPolygon(o) : 0.0f;
}
void CWorldObject::ContactNormalSegment(const CCollisionSegment& o, Vec2& normal) const {
    if (shape) shape->ContactNormalSegment(o, normal);
}
void CWorldObject::ContactNormalCircle(const CCollisionCircle& o, Vec2& normal) const {
    if (shape) shape->ContactNormalCircle(o, normal);
}
void CWorldObject::ContactNormalPolygon(const CCollisionPolygon& o, Vec2& normal) const {
    if (shape) shape->ContactNormalPolygon(o, normal);
}
void CWorldObject::Settle(float dt) {
    if (shape) shape->Settle(dt);
}
void CWorldObject::Integrate(float fraction) {
    if (shape) shape->Integrate(fraction);
}

// --- behaviour ---

void CWorldObject::OnCollide(CCollisionShape* other) {
    CRigidBody* b = Body();
    if (!b || !other || !other->body) return;
    Vec2 n{0.0f, 0.0f};
    shape->ContactNormal(*other, n);
    const Vec2 dv = other->body->velocity - b->velocity;
    const float s = std::max(n.Dot(dv), 0.0f);
    const float k = 0.5f * s * s / b->SafeMass();
    const Vec2 t{n.y, -n.x};
    if (dv.Dot(t) < 0.0f) spin += k;
    else spin -= k;
}

void CWorldObject::Draw() {
    if (CWorldObjectCircle* c = CircleShape()) {
        c->debugColor = debugColor;
        c->CCollisionCircle::Draw();
    } else if (CWorldObjectPolygon* p = PolygonShape()) {
        p->debugColor = debugColor;
        p->CCollisionPolygon::Draw();
    }
}

void CWorldObject::Update(float dt) {
    spin += dt * torque;
    torque = 0.0f;
    if (std::fabs(spin) < 0.0001f) spin = 0.0f;
    else Rotate(dt * spin);

    CRigidBody* b = Body();
    if (!b) return;
    const float m = b->SafeMass();
    const Vec2 v = b->velocity;
    b->force.Add(v.Scaled(-drag * m));
    spin *= 1.0f - 2.0f * drag * dt;
    if (!b->airborne) b->force.Add(v.Scaled(-kineticFriction * m));
    // Angular friction slows the spin to a stop and never reverses it.
    float t = -spin * (2.0f * kineticFriction * dt);
    if (std::fabs(t) > std::fabs(spin)) t = -spin;
    spin += t;
}

// --- record ---

namespace {

// The record holds only what Load takes: a value that is not a finite
// number is written as 0 (a place at the level's corner, where the terrain
// contact keeps it; no motion; the size and mass Load keeps for 0).
bool WriteFinite(std::ostream& out, float v) { return bin::WriteF32(out, std::isfinite(v) ? v : 0.0f); }

} // namespace

bool CWorldObject::Save(std::ostream& out) const {
    const CRigidBody* b = Body();
    bool ok = WriteFinite(out, GetX()) && WriteFinite(out, GetY()) &&
              WriteFinite(out, rotation) && WriteFinite(out, spin) &&
              WriteFinite(out, SavedSize()) && bin::WriteU32(out, ignoreMask) &&
              WriteFinite(out, debugColor.r) && WriteFinite(out, debugColor.g) &&
              WriteFinite(out, debugColor.b) && WriteFinite(out, debugColor.a) &&
              bin::WriteU8(out, b ? 1 : 0);
    if (ok && b) {
        ok = WriteFinite(out, b->velocity.x) && WriteFinite(out, b->velocity.y) &&
             WriteFinite(out, b->mass) && WriteFinite(out, b->restitution) &&
             WriteFinite(out, hardness) && WriteFinite(out, drag) &&
             WriteFinite(out, staticFriction) && WriteFinite(out, kineticFriction);
    }
    return ok;
}

bool CWorldObject::Load(std::istream& in) {
    // Everything is read and checked before anything changes.
    float x, y, r, sp, size, col[4];
    std::uint32_t mask;
    std::uint8_t hasBody;
    if (!(bin::ReadF32(in, x) && bin::ReadF32(in, y) && bin::ReadF32(in, r) &&
          bin::ReadF32(in, sp) && bin::ReadF32(in, size) && bin::ReadU32(in, mask) &&
          bin::ReadF32(in, col[0]) && bin::ReadF32(in, col[1]) && bin::ReadF32(in, col[2]) &&
          bin::ReadF32(in, col[3]) && bin::ReadU8(in, hasBody)))
        return false;
    if (hasBody > 1) return false;
    float bodyValues[8] = {};
    if (hasBody == 1)
        for (float& v : bodyValues)
            if (!bin::ReadF32(in, v)) return false;
    for (float v : {x, y, r, sp, size, col[0], col[1], col[2], col[3]})
        if (!std::isfinite(v)) return false;
    for (float v : bodyValues)
        if (!std::isfinite(v)) return false;

    const float heading = WrapAngle(r);
    if (!OutlineFits(x, y, heading, size)) return false;

    // The outline is turned and scaled about its own centre, where it was
    // made, and only then placed: placed first, far out, its corners would
    // round onto each other before it turned.
    TurnTo(heading);
    spin = sp;
    if (const float factor = ScaleFactor(size, GetSize()); shape && factor != 1.0f) {
        ScaleBody(factor);
        if (CWorldObjectCircle* c = CircleShape()) c->radius = 0.5f * size; // exactly, whatever the division rounded
    }
    if (shape) SetPosition(x, y);
    // Unscaled too: a size too small to scale to, or from a polygon whose
    // corners rounded into one point far out, would otherwise save as the
    // measured size, which the next read keeps or scales to another.
    if (PolygonShape()) {
        m_recordSize = size;
        m_recordSizeHolds = true;
    }
    ignoreMask = mask;
    debugColor.Set(col[0], col[1], col[2], col[3]);
    if (hasBody == 1) {
        if (CRigidBody* b = Body()) {
            b->velocity = {bodyValues[0], bodyValues[1]};
            if (CRigidBody::ValidMass(bodyValues[2])) b->mass = bodyValues[2];
            b->restitution = bodyValues[3];
        }
        hardness = bodyValues[4];
        drag = bodyValues[5];
        staticFriction = bodyValues[6];
        kineticFriction = bodyValues[7];
    }
    return true;
}

bool CWorldObject::OutlineFits(float x, float y, float heading, float size) const {
    auto finite = [](std::initializer_list<float> values) {
        for (float v : values)
            if (!std::isfinite(v)) return false;
        return true;
    };
    if (const CWorldObjectCircle* c = CircleShape()) {
        const float factor = ScaleFactor(size, 2.0f * c->radius);
        return finite({factor, scale * factor, 2.0f * (c->radius * factor)});
    }
    const CWorldObjectPolygon* p = PolygonShape();
    if (!p) return true;
    // A polygon's corners may lie far from its centre: the same steps on a
    // copy of its outline show where they end.
    CCollisionPolygon trial;
    trial.cx = p->cx;
    trial.cy = p->cy;
    trial.minX = p->minX;
    trial.maxX = p->maxX;
    trial.minY = p->minY;
    trial.maxY = p->maxY;
    trial.edges = p->edges;
    trial.Rotate(HeadingChange(rotation, heading));
    const float factor = ScaleFactor(size, trial.maxX - trial.minX);
    trial.SetScale(factor);
    trial.SetPosition(x, y);
    if (!finite({factor, scale * factor, trial.minX, trial.maxX, trial.minY, trial.maxY, trial.maxX - trial.minX}))
        return false;
    for (const CCollisionEdge& e : trial.edges)
        if (!finite({e.x0, e.y0, e.x1, e.y1})) return false;
    // The object turns as it plays (its spin, a script): it must fit at
    // every heading, not only at the record's.
    return FitsAtEveryHeading(trial);
}

CWorldObject* WorldObjectOwning(CCollisionShape* shape) {
    if (!shape) return nullptr;
    if (shape->kind == kShapeCircle) {
        if (auto* circle = dynamic_cast<CWorldObjectCircle*>(shape)) return circle->owner;
    } else if (shape->kind == kShapePolygon) {
        if (auto* polygon = dynamic_cast<CWorldObjectPolygon*>(shape)) return polygon->owner;
    }
    return nullptr;
}
