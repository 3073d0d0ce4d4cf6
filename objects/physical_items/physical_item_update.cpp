// The physical item's collision step, its pick-up by the player, its
// answers to interaction, pushes and damage, and its death.
#include "objects/physical_items/physical_item.h"

#include "characters/character.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/script_instance.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <cmath>

namespace {

// (rand() % 1001) × 0.001 taken from 0.5: up to 0.5 either way.
float Jitter() { return 0.5f - static_cast<float>(KestRand() % 1001) * 0.001f; }

} // namespace

void CPhysicalItem::Kill() {
    CItemBody::dead = true;
    if (shape) shape->dead = true;
}

void CPhysicalItem::StepBody(float dt) {
    // The body step, its friction scaled by the ground's traction.
    const float kept = kineticFriction;
    float traction = 1.0f;
    if (auto* ground = dynamic_cast<CTerrain*>(CTerrainContact::owner))
        traction = ground->TractionAt(static_cast<int>(GetX() / ground->CellSizeX()),
                                      static_cast<int>(GetY() / ground->CellSizeY()));
    staticFriction *= traction;
    kineticFriction *= traction;
    CWorldObject::Update(dt);
    staticFriction = kineticFriction = kept;

    CTerrainContact::HandleContact(dt, this, &m_damageProps, &m_damageProps);

    m_pushable.PrepareDeform(dt);
    model.Update(dt);
    m_pushable.Deform(dt);

    if (model.localBoundsDirty) model.UpdateWorldBox();
    if (shape) shape->height = model.localMax.z - model.localMin.z;
    if (shape && shape->dirty) {
        m_renderable.worldMatrixDirty = true;
        m_renderable.inverseWorldDirty = true;
        m_renderable.localBoundsDirty = true;
        m_renderable.worldBoxDirty = true;
        m_renderable.warmupFrames = 2;
    }
    emitter.position = {GetX(), GetY(), GetZ()};

    if (desc.kill) Kill();

    // The fade's last quarter is drawn with the blended objects, without a
    // shadow. A negative lifetime never ends.
    age += dt;
    const float t = age / desc.lifetime;
    if (t > 0.75f) {
        m_renderable.castsShadow = false;
        m_renderable.opaque = false;
        model.outlineWeight = (1.0f - t) * 4.0f;
    }
    if (t > 1.0f) Kill();
}

void CPhysicalItem::OnTouch(CCollisionShape* other) {
    CWorldObject::OnTouch(other);
    HandleContact(other);
}

void CPhysicalItem::OnCollide(CCollisionShape* other) {
    CWorldObject::OnCollide(other);
    ComputeCollisionDamage(shape, other);
    HandleContact(other);
}

void CPhysicalItem::HandleContact(CCollisionShape* other) {
    if (Killed() || desc.kill) return;
    if (!other || !(other->categoryFlags & kCategoryCharacter)) return;
    CCharacter* character = CharacterFromWorldObject(other);
    if (!character || !character->IsPlayer() || character->DeathState() != 0) return;

    if (!desc.onPickUp.empty()) {
        // A failing script has shown its box; the pick-up goes on.
        CScriptInstance script;
        float x = GetX(), y = GetY(), z = GetZ();
        script.BindFloatProperty(&x, "x");
        script.BindFloatProperty(&y, "y");
        script.BindFloatProperty(&z, "z");
        desc.RunScript(script, desc.onPickUp);
    }
    // A kill flag the script set travels with the copy; the character
    // purges flagged items itself.
    character->Kit().AddItem(desc);
    Kill();
}

void CPhysicalItem::Push(float fromX, float fromY, float toX, float toY, float force, float dt) {
    // Without a body the largest change would come out negative (mass -1)
    // and push backwards, and dt 0 would divide by zero: such a push does
    // nothing.
    CRigidBody* body = Body();
    if (!shape || !shape->movable || !body || !(dt > 0.0f)) return;
    const float mass = body->mass;
    const float largest = force / mass * dt;
    const Vec2 v = body->velocity;
    const Vec2 remaining{toX - fromX - v.x * dt, toY - fromY - v.y * dt};
    Vec2 change{remaining.x / dt, remaining.y / dt};
    const float length = std::sqrt(change.Dot(change));
    const bool clamped = length > largest;
    if (clamped) change = change.Scaled(largest / length);
    body->velocity = v + change;
    if (!clamped) return;

    // A clamped push turns the item about its centre.
    Vec2 along{toX - fromX, toY - fromY};
    const float alongLength = std::sqrt(along.Dot(along));
    along = alongLength > 0.0f ? along.Scaled(1.0f / alongLength) : Vec2{0.0f, 1.0f};
    const Vec2 f = along.Scaled(force);
    const float moment = (fromY - GetY()) * f.x - (fromX - GetX()) * f.y;
    const float size = GetSize();
    if (size > 0.0f) torque += moment / (0.4f * mass * 0.25f * size * size);
}

float CPhysicalItem::TakeDamage(float amount, DamageType kind) {
    if (!(amount > 0.0f)) return 0.0f;
    if (!desc.onDamage.empty()) {
        CScriptInstance script;
        float damage = amount;
        std::string type = DamageTypeName(kind);
        script.BindFloatProperty(&damage, "damage");
        script.BindStringProperty(&type, "type");
        desc.RunScript(script, desc.onDamage);
    }
    return amount;
}

float CPhysicalItem::DistanceTo(float x, float y, float z) {
    const float dx = GetX() - x, dy = GetY() - y, dz = GetZ() - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) - 0.5f * GetSize();
}

void CPhysicalItem::Highlight(float chance) {
    if (!(static_cast<float>(KestRand() % 1000) * 0.001f < chance)) return;
    const std::vector<Vec3>& vertices = model.vertices.positions;
    CKestWorld* world = World();
    // No vertex to put a sparkle on.
    if (vertices.empty() || !world) return;
    const Matrix4& toWorld = m_renderable.WorldMatrix();
    for (int i = 0; i < 3; ++i) {
        CParticleHandle sparkle = world->MakeParticle("sparkle_01");
        Vec3 point;
        TransformPoint(point, toWorld, vertices[static_cast<std::size_t>(KestRand()) % vertices.size()]);
        point.x += Jitter();
        point.y += Jitter();
        point.z += Jitter();
        const float spin = Jitter() * 30.0f;
        if (CParticle* particle = sparkle.Particle()) {
            particle->SetPosition(point);
            particle->spin = spin;
        }
        sparkle.Release(); // the particle lives on by its description
    }
}
