// What the skills' world objects share: the ground under them, their
// models, their matrices and their places in the world's lists.
#include "controllers/skills/internal/skill_objects.h"

#include "core/math_constants.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "scene/scene_renderer.h"
#include "world/kest_world.h"

#include <cmath>

float GroundAt(const CKestWorld* world, float x, float y) { return world ? world->GroundHeight(x, y) : 0.0f; }

// Request and LoadRequested come before Find, so a model not yet loaded is brought in first; a
// name that still has no description attaches nothing.
void AttachModel(const std::string& name, CModelInstance& instance) {
    if (name.empty()) return;
    ModelLibrary::Request(name);
    ModelLibrary::LoadRequested();
    if (CModelDesc* found = ModelLibrary::Find(name)) found->Attach(&instance);
}

// ---- the model body

CModelBody::CModelBody(const ModelBodyTraits& traits) {
    // The circle is made before the rigid body. Mass and restitution go to that body, while drag,
    // friction and the masks stay on the world object itself.
    MakeCircle(0.0f, 0.0f, traits.radius);
    MakeRigidBody();
    if (CRigidBody* body = Body()) {
        body->mass = traits.mass;
        body->restitution = traits.restitution;
    }
    drag = traits.drag;
    staticFriction = traits.staticFriction;
    kineticFriction = traits.kineticFriction;
    ignoreMask = traits.ignoreMask;
    SetCategoryFlags(traits.category);
}

WorldBody CModelBody::BodyParts() { return {.contact = this, .shape = shape, .renderable = this}; }

bool CModelBody::Save(std::ostream&) const { return true; }

void CModelBody::MoveTo(float x, float y) {
    SetPosition(x, y); // marks the object and its circle moved
    if (shape) shape->dirty = true;
}

// The qualified call matters: the inherited Update is final and runs StepBody, so a StepBody that
// uses this helper would recurse without end through a plain Update.
void CModelBody::StepWorldObject(float dt) {
    CWorldObject::Update(dt);
    worldMatrixDirty = inverseWorldDirty = worldBoxDirty = true;
    warmupFrames = 2;
}

// The result points into the body's own matrix, not the scratch argument, so it lives as long as
// the body and the next call overwrites it.
const float* CModelBody::ComputeWorldMatrix(float*) {
    const float x = GetX(), y = GetY();
    const float z = GroundAt(World(), x, y) + height;
    // glTranslatef, glRotatef(-57.2957764 × rotation, 0, 0, 1), then
    // glRotatef(90, 1, 0, 0).
    const float radians = DegreesToRadiansF(-kRadiansToDegreesF * rotation);
    // The minus sign makes a positive rotation turn clockwise seen from above: a rotation of pi/2
    // gives c = 0 and s = -1, so the model's x axis points along world -y.
    const float c = std::cos(radians), s = std::sin(radians);
    Matrix4& m = m_worldMatrix;
    m = Matrix4();
    // Columns: x' = (c, s, 0), y' = R(z) · (0, 0, 1) = (0, 0, 1), z' = R(z) · (0, -1, 0).
    m[0] = c;
    m[1] = s;
    m[2] = 0.0f;
    m[4] = 0.0f;
    m[5] = 0.0f;
    m[6] = 1.0f;
    m[8] = s;
    m[9] = -c;
    m[10] = 0.0f;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    m[15] = 1.0f;
    return m.m;
}

// ---- the flat circle

WorldBody CFlatCircle::BodyParts() { return {.contact = this, .shape = this, .renderable = this}; }

bool CFlatCircle::Save(std::ostream&) const { return true; }

// The shape's vertices are already in world coordinates; another matrix here would move them
// twice.
const float* CFlatCircle::ComputeWorldMatrix(float*) {
    m_identity = Matrix4();
    for (int i = 0; i < 4; ++i) m_identity[i * 5] = 1.0f;
    return m_identity.m;
}
