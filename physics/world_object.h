// The base of every physical game object. A world object answers every shape
// operation, but it is never put into a collision world itself: it owns one
// concrete shape, a circle or a polygon, which the game object adds to its
// world's collision world, and forwards to it. The owned shape keeps a
// pointer back and hands the world's callbacks (touch, collision, addition,
// removal, ignore test, draw, update) to the world object, so that game
// objects only override the world object's operations.
//
// Lifetime: the world object owns its shape; the shape owns its body. When a
// world removes a shape whose owner has deleteWhenRemoved set (the default),
// the shape deletes its owner, so a game object ends its life by flagging
// its shape dead. Deleting a game object whose shape is still in a world
// hands the shape to the world, which deletes it at the end of its step.
#pragma once

#include "physics/collision_circle.h"
#include "physics/collision_polygon.h"
#include "physics/collision_shape.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class CRigidBody;
class CWorldObjectCircle;
class CWorldObjectPolygon;

class CWorldObject : public CCollisionShape {
public:
    CWorldObject() = default;
    ~CWorldObject() override;

    // Each replaces the present shape (DropShape) with a new one carrying
    // this object's category bits and its collides and movable flags.
    CWorldObjectCircle* MakeCircle(float x, float y, float radius);
    CWorldObject* MakePolygon(const Vec2& centre, const std::vector<Vec2>& points);
    // With a polygon, its SetPoints; false with any other shape.
    bool SetPolygonPoints(const Vec2& centre, const std::vector<Vec2>& points);
    // Lets go of the shape: a shape in a collision world is flagged dead and
    // left for the world to delete at the end of its step; any other shape
    // is deleted at once.
    void DropShape();
    // A body of mass 1 and restitution 0 for a shape that has none.
    void MakeRigidBody();

    CWorldObjectCircle* CircleShape() const;
    CWorldObjectPolygon* PolygonShape() const;
    CRigidBody* Body() const { return shape ? shape->body : nullptr; }

    // Getters answer 0 without a shape.
    float GetX() const;
    float GetY() const;
    Vec2 GetPosition2D() const { return {GetX(), GetY()}; }
    float GetZ() const;
    // A circle's diameter, or the width of a polygon's bounding box.
    float GetSize() const;

    // Refuses a place that is not finite (the old one stays): the collision
    // world files shapes by their places.
    void SetPosition(float x, float y);
    void SetZ(float z);
    // Turns the heading, kept in [0, 2 pi) (wrapped in double), and a
    // polygon by the change of the heading kept; a polygon that a turn could
    // carry past the float range keeps both.
    void Rotate(float angle);
    void ScaleBody(float factor);
    // Refuses masses that are not finite and positive (the old one stays).
    void SetMass(float m);
    // Refuses a restitution that is not finite.
    void SetElasticity(float e);
    void SetMoved(bool flag);
    // Sets the collides flag of this object and of its shape: the collision
    // queries skip a shape whose flag is clear (the editor's selection).
    void SetCollides(bool on);
    bool ContainsPoint(float x, float y) const;

    // The category operations change this object's bits and the shape's.
    void SetCategoryFlags(std::uint32_t bits) override;
    void AddCategoryFlags(std::uint32_t bits) override;
    void ClearCategoryFlags(std::uint32_t bits) override;
    bool IgnoresCategory(std::uint32_t bits) const override { return (bits & ignoreMask) != 0; }

    bool IsInsideRect(float x0, float y0, float x1, float y1) const override;
    bool OverlapsRect(float x0, float y0, float x1, float y1) const override;
    bool OverlapsSegment(const CCollisionSegment& other) const override;
    float TimeOfImpactStaticSegment(const CCollisionSegment& other) const override;
    float TimeOfImpactMovingSegment(const CCollisionSegment& other) const override;
    float PenetrationSegment(const CCollisionSegment& other) const override;
    bool OverlapsCircle(const CCollisionCircle& other) const override;
    float TimeOfImpactStaticCircle(const CCollisionCircle& other) const override;
    float TimeOfImpactMovingCircle(const CCollisionCircle& other) const override;
    float PenetrationCircle(const CCollisionCircle& other) const override;
    bool OverlapsPolygon(const CCollisionPolygon& other) const override;
    float TimeOfImpactStaticPolygon(const CCollisionPolygon& other) const override;
    float TimeOfImpactMovingPolygon(const CCollisionPolygon& other) const override;
    float PenetrationPolygon(const CCollisionPolygon& other) const override;
    void ContactNormalSegment(const CCollisionSegment& other, Vec2& normal) const override;
    void ContactNormalCircle(const CCollisionCircle& other, Vec2& normal) const override;
    void ContactNormalPolygon(const CCollisionPolygon& other, Vec2& normal) const override;
    void Settle(float dt) override;
    void Integrate(float fraction) override;

    // A glancing blow sets the object turning.
    void OnCollide(CCollisionShape* other) override;
    // Draws the shape's outline in this object's debug colour.
    void Draw() override;
    // Spin, drag and ground friction; runs after the body's Integrate.
    void Update(float dt) override;
    const CCollisionShape* Geometry() const override { return shape; }

    // The physical record inside game objects' records: 41 bytes, or 73 with
    // a body. Load expects the shape (and body) to be made already and
    // changes them to match; a short or corrupt record changes nothing, nor
    // does one whose size or place would leave the shape with bounds or a
    // size beyond the float range, which no save could write back. A circle
    // takes the record's size exactly; a polygon, scaled about its centre,
    // may measure a rounding away from it (or not scale at all, from or to
    // a size too small), so Save writes the record's size again until the
    // polygon turns or scales: what a record loads saves to the same record.
    virtual bool Save(std::ostream& out) const;
    virtual bool Load(std::istream& in);

    CCollisionShape* shape = nullptr;
    std::uint32_t ignoreMask = 0;
    float rotation = 0.0f;
    float spin = 0.0f;
    float torque = 0.0f;
    float scale = 1.0f;
    float hardness = 0.0f;
    float drag = 0.0f;
    float staticFriction = 0.0f;
    float kineticFriction = 0.0f;

private:
    template <typename> friend class TWorldObjectShape;

    void SetShapeOwner(CWorldObject* owner);
    // The size Save writes: the record's while it holds, else GetSize.
    float SavedSize() const { return m_recordSizeHolds ? m_recordSize : GetSize(); }
    // Whether the shape, turned to `heading` and scaled to `size` about its
    // centre and put at (x, y) as Load does it, keeps finite bounds, size
    // and scale, and a polygon's corners stay finite at every heading.
    bool OutlineFits(float x, float y, float heading, float size) const;
    // Keeps a heading already in [0, 2 pi) and turns a polygon by the change
    // (neither, for a polygon that does not fit at every heading).
    void TurnTo(float heading);
    void ForgetShape() { shape = nullptr; kind = 0; }
    void MarkMoved();

    float m_recordSize = 0.0f;
    bool m_recordSizeHolds = false; // loaded, and neither turned nor scaled since
};

// The shape kinds a world object owns: they hand the world's callbacks to
// their owner, and ignore every category once the owner is gone.
template <typename Shape>
class TWorldObjectShape : public Shape {
public:
    TWorldObjectShape() { this->deleteWhenRemoved = false; }
    ~TWorldObjectShape() override {
        if (owner) owner->ForgetShape();
    }

    bool IgnoresCategory(std::uint32_t bits) const override {
        return owner ? owner->IgnoresCategory(bits) : true;
    }
    void OnAddedToWorld(CCollisionWorld* w) override {
        if (owner) owner->OnAddedToWorld(w);
    }
    // After the owner has heard of it, an owner that asks to go with its
    // shape is deleted, and the shape asks the world to delete it too.
    void OnRemovedFromWorld(CCollisionWorld* w) override {
        if (!owner) return;
        owner->OnRemovedFromWorld(w);
        if (owner && owner->deleteWhenRemoved) {
            CWorldObject* o = owner;
            o->ForgetShape();
            owner = nullptr;
            delete o;
            this->deleteWhenRemoved = true;
        }
    }
    void OnTouch(CCollisionShape* other) override {
        if (owner) owner->OnTouch(other);
    }
    void OnCollide(CCollisionShape* other) override {
        if (owner) owner->OnCollide(other);
    }
    void Draw() override {
        if (owner) owner->Draw();
    }
    float GetDepth() const override { return owner ? owner->GetDepth() : 0.0f; }
    void Update(float dt) override {
        CCollisionShape::Update(dt);
        if (owner) owner->Update(dt);
    }

    CWorldObject* owner = nullptr;
};

class CWorldObjectCircle : public TWorldObjectShape<CCollisionCircle> {};
class CWorldObjectPolygon : public TWorldObjectShape<CCollisionPolygon> {};

// The world object owning the shape (a circle or polygon it made), or null
// for any other shape or when the owner is gone.
CWorldObject* WorldObjectOwning(CCollisionShape* shape);
