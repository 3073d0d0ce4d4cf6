// The base of all collision geometry. Collision happens on the ground plane
// (x, y); a shape may add a base height z and a height, which only reject
// pairs whose height ranges miss. Operations between two shapes are
// dispatched twice: the non-virtual dispatchers below look at the other
// shape's kind and call this shape's virtual operation written for that kind.
//
// Draw hands the shape's outline, in debugColor, to the debug-draw sink
// (core/debug_draw.h); physics itself never calls GL.
//
// Ownership: a shape belongs to at most one collision world. The world never
// deletes a shape on its own account, only when it removes it and only when
// deleteWhenRemoved is set. A concrete shape deleted while still in a world
// first leaves that world, so the world neither keeps a pointer to it nor
// deletes it a second time.
#pragma once

#include "core/color_rgba.h"
#include "core/cursor_list.h"
#include "core/drawable.h"
#include "core/updatable.h"
#include "core/vector.h"
#include "physics/category_flags.h"
#include "physics/collision_edge.h"

#include <cstdint>

class CCollisionSegment;
class CCollisionCircle;
class CCollisionPolygon;
class CCollisionWorld;
class CRigidBody;

// Values of CCollisionShape::kind.
enum : std::int32_t { kShapeSegment = 2, kShapeCircle = 3, kShapePolygon = 4 };

// A shape's rectangle exactly as its own rectangle tests compare it: the
// shape overlaps a rectangle when the two share a point, and is inside one
// when it stays clear of the border. The broad phase reads it directly for
// the three kinds instead of asking shape by shape.
struct ShapeBounds {
    float x0, y0, x1, y1;

    bool Overlaps(float rx0, float ry0, float rx1, float ry1) const {
        return x1 >= rx0 && x0 <= rx1 && y1 >= ry0 && y0 <= ry1;
    }
    bool Inside(float rx0, float ry0, float rx1, float ry1) const {
        return x0 > rx0 && x1 < rx1 && y0 > ry0 && y1 < ry1;
    }
    // Apart on some axis (false when a coordinate is NaN).
    bool ApartFrom(const ShapeBounds& o) const { return x1 < o.x0 || o.x1 < x0 || y1 < o.y0 || o.y1 < y0; }
};

class CCollisionShape : public CCategoryFlags, public CDrawable, public CUpdatable {
public:
    CCollisionShape() { worldLink.payload = this; }
    // Deletes the body. Leaving the world is the concrete kind's business:
    // only it can still answer the world's questions while doing so.
    ~CCollisionShape() override;
    CCollisionShape(const CCollisionShape&) = delete;
    CCollisionShape& operator=(const CCollisionShape&) = delete;

    virtual bool IgnoresCategory(std::uint32_t bits) const;
    virtual bool IsInsideRect(float x0, float y0, float x1, float y1) const = 0;
    virtual bool OverlapsRect(float x0, float y0, float x1, float y1) const = 0;

    virtual bool OverlapsSegment(const CCollisionSegment& other) const = 0;
    virtual float TimeOfImpactStaticSegment(const CCollisionSegment& other) const = 0;
    virtual float TimeOfImpactMovingSegment(const CCollisionSegment& other) const = 0;
    virtual float PenetrationSegment(const CCollisionSegment& other) const = 0;
    virtual bool OverlapsCircle(const CCollisionCircle& other) const = 0;
    virtual float TimeOfImpactStaticCircle(const CCollisionCircle& other) const = 0;
    virtual float TimeOfImpactMovingCircle(const CCollisionCircle& other) const = 0;
    virtual float PenetrationCircle(const CCollisionCircle& other) const = 0;
    virtual bool OverlapsPolygon(const CCollisionPolygon& other) const = 0;
    virtual float TimeOfImpactStaticPolygon(const CCollisionPolygon& other) const = 0;
    virtual float TimeOfImpactMovingPolygon(const CCollisionPolygon& other) const = 0;
    virtual float PenetrationPolygon(const CCollisionPolygon& other) const = 0;
    virtual void ContactNormalSegment(const CCollisionSegment& other, Vec2& normal) const = 0;
    virtual void ContactNormalCircle(const CCollisionCircle& other, Vec2& normal) const = 0;
    virtual void ContactNormalPolygon(const CCollisionPolygon& other, Vec2& normal) const = 0;

    // What the world tells the shape's game object. A hook may add shapes to
    // the world and flag any shape dead; it must never remove or delete one.
    virtual void OnAddedToWorld(CCollisionWorld* world);
    virtual void OnRemovedFromWorld(CCollisionWorld* world);
    virtual void OnTouch(CCollisionShape* other);
    virtual void OnCollide(CCollisionShape* other);

    // Settle sets the step displacement from the body's velocity; Integrate
    // moves the shape by fraction times it (fraction may be negative).
    virtual void Settle(float dt) = 0;
    virtual void Integrate(float fraction) = 0;

    float GetDepth() const override { return 0.0f; }
    // One step of a body owner: settle, then rise or fall while airborne.
    void Update(float dt) override;

    // The shape holding the geometry behind this one: itself for the three
    // kinds; a world object answers with the shape it owns, or none.
    virtual const CCollisionShape* Geometry() const { return this; }

    // Dispatchers. The first four reject pairs whose height ranges miss.
    bool Overlaps(const CCollisionShape& other) const;
    float TimeOfImpactStatic(const CCollisionShape& other) const;
    float TimeOfImpactMoving(const CCollisionShape& other) const;
    float Penetration(const CCollisionShape& other) const;
    // The direction from other toward this shape.
    void ContactNormal(const CCollisionShape& other, Vec2& normal) const;
    // The collision impulse between this shape's body and other's.
    void Respond(const CCollisionShape& other, float dt);
    void SetMoved(bool flag);

    // The kind whose geometry this object's class holds itself, with every
    // shape test final: kShapeSegment, kShapeCircle or kShapePolygon for the
    // three kinds (and classes derived from them), 0 for any other class.
    // While kind equals it, the broad phase may work on the geometry
    // directly; a shape whose kind was changed by hand is asked as before.
    std::int32_t OwnGeometryKind() const { return m_ownGeometryKind; }

    // Laid out with what the broad phase reads for every candidate pair
    // last, next to the kinds' own geometry.
    CCollisionWorld* world = nullptr;
    CursorNode<CCollisionShape> worldLink;
    ColorRGBA debugColor;
    CRigidBody* body = nullptr;
    std::int32_t kind = 0;
    float z = 0.0f;
    float height = -1.0f;
    bool collides = true;
    bool movable = true;
    bool inQuadtree = false;
    bool dead = false;
    bool deleteWhenRemoved = true;
    bool moved = true;
    bool dirty = true;

protected:
    explicit CCollisionShape(std::int32_t ownGeometryKind) : CCollisionShape() {
        m_ownGeometryKind = ownGeometryKind;
        kind = ownGeometryKind;
    }
    // The Settle shared by the three kinds, on their own displacement.
    void SettleDisplacement(float dt, float& dx, float& dy);
    // The concrete kinds' destructors call this first.
    void LeaveWorld();

private:
    std::int32_t m_ownGeometryKind = 0;
};

// Whether the height ranges of two shapes miss (ranges that merely touch
// still meet; a height of 0 or less on either shape switches the test off).
// Every pair test rejects such a pair first.
inline bool HeightRangesMiss(float az, float aHeight, float bz, float bHeight) {
    if (!(aHeight > 0.0f && bHeight > 0.0f)) return false;
    return az + aHeight < bz || bz + bHeight < az;
}
inline bool HeightRangesMiss(const CCollisionShape& a, const CCollisionShape& b) {
    return HeightRangesMiss(a.z, a.height, b.z, b.height);
}
