// What the skills' world objects share. Two families:
//
// - a thrown body drawn with a model standing on the ground (the bomb, the
//   flare, the flare demon): CModelBody, a world object with a circle;
// - a flat shape that is its own collision circle and draws itself with GL
//   (the bomb's blast disc, the doofus shot's streak): CFlatCircle.
//
// The entity's update and the shape's (or world object's) share the name
// Update; these objects work in the shape's (inside the collision step)
// through StepBody or StepCircle, while the entity's stays the base's, which
// does nothing. Neither family writes anything to a record.
//
// Ownership: a model body owns its model instance and its world matrix; the
// derived object owns whatever its step touches. Window thread only.
#pragma once

#include "core/matrix.h"
#include "physics/collision_circle.h"
#include "physics/world_object.h"
#include "scene/model_instance.h"
#include "scene/renderable.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class CKestWorld;

// The terrain's height at (x, y); 0 without a world.
float GroundAt(const CKestWorld* world, float x, float y);

// The model of that name from the library, attached to instance; an empty
// name, or one the library has no model for, leaves the instance unlinked.
void AttachModel(const std::string& name, CModelInstance& instance);

// The world object half of a model body, its update renamed.
class CSteppedBody : public CWorldObject {
public:
    void Update(float dt) final { StepBody(dt); }

protected:
    virtual void StepBody(float dt) = 0;
};

// The collision circle half of a flat shape, its update renamed.
class CSteppedCircle : public CCollisionCircle {
public:
    void Update(float dt) final { StepCircle(dt); }

protected:
    virtual void StepCircle(float dt) = 0;
};

// What a model body's circle and rigid body are made of.
struct ModelBodyTraits {
    float radius = 0.0f;
    float mass = 0.0f;
    float restitution = 0.0f;
    float drag = 0.0f;
    float staticFriction = 0.0f;
    float kineticFriction = 0.0f;
    std::uint32_t ignoreMask = 0;
    std::uint32_t category = 0;
};

class CModelBody : public CWorldEntity, public CRenderable, public CSteppedBody {
public:
    // A circle of the traits' radius at (0, 0) with a rigid body, and the
    // rest of the traits.
    explicit CModelBody(const ModelBodyTraits& traits);

    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    // Its circle joins the collision world, its model the scene.
    WorldBody BodyParts() override;
    // Nothing is written.
    bool Save(std::ostream& out) const override;

    // ---- the renderable: the model's, under the body's own matrix
    void Draw(CRenderState* state) override { model.Draw(state); }
    void DrawOutline(float eyeX, float eyeY, float eyeZ) override { model.DrawOutline(eyeX, eyeY, eyeZ); }
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) override {
        model.DrawShadowVolume(lx, ly, lz, noCapsNeeded);
    }
    // At the circle's centre, the ground height plus the body's height,
    // turned by the rotation and stood up by a quarter turn about x (the
    // model's +y stands up).
    const float* ComputeWorldMatrix(float* scratch) override;
    void ComputeLocalBounds(Vec3* min, Vec3* max) override { model.ComputeLocalBounds(min, max); }
    bool HitSegment(const Vec3* start, const Vec3* end) override { return model.HitSegment(start, end); }
    // The world object's drawable: its outline.
    void Draw() override { CWorldObject::Draw(); }

    // Moves the body to (x, y), marking the object and its circle moved.
    void MoveTo(float x, float y);

    // Above the ground under its centre.
    float height = 0.0f;
    CModelInstance model;

protected:
    // The world object's step, then the matrices marked stale and the model
    // drawn from arrays again for two renderer updates.
    void StepWorldObject(float dt);

private:
    Matrix4 m_worldMatrix;
};

class CFlatCircle : public CWorldEntity, public CRenderable, public CSteppedCircle {
public:
    // It casts no shadow.
    CFlatCircle() { castsShadow = false; }

    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    // Itself joins the collision world and the scene.
    WorldBody BodyParts() override;
    // Nothing is written.
    bool Save(std::ostream& out) const override;

    // ---- the renderable: drawn in world coordinates, with no outline, no
    // shadow and nothing to hit
    void DrawOutline(float, float, float) override {}
    void DrawShadowVolume(float, float, float, bool) override {}
    // The identity.
    const float* ComputeWorldMatrix(float* scratch) override;
    bool HitSegment(const Vec3*, const Vec3*) override { return false; }
    // The collision circle's drawable: its outline.
    void Draw() override { CCollisionCircle::Draw(); }

private:
    Matrix4 m_identity;
};
