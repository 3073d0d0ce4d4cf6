// The boom skill: its description and activation, the bomb's fall and
// landing, and the blast's growth, damage and push.
#include "controllers/skills/internal/boom_skill.h"

#include "characters/character.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/rigid_body.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"
#include "scene/scene_renderer.h"
#include "script/property_binder.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const struct BoomSkillRegistrars {
    BoomSkillRegistrars() {
        RegisterBombClasses();
        RegisterBoomSkillType();
    }
} s_boomSkill;

const char* const kBombModel = "bomb_01";
constexpr float kBombRadius = 0.95f;
constexpr float kBombMass = 400.0f;
constexpr float kBombRestitution = 0.6f;
// A blast's damage once dealt.
constexpr float kSpentDamage = -10.0f;
constexpr float kBlastPush = 10000.0f;

float GroundAt(const CKestWorld* world, float x, float y) { return world ? world->terrain.GetHeight(x, y) : 0.0f; }

} // namespace

CClassRegistration* RegisterBombClasses() {
    CBombBlast::GetClass(&kBombBlastClassId);
    return CBomb::GetClass(&kBombClassId);
}

void RegisterBoomSkillType() { RegisterSkillDesc("boom", &MakeSkillDesc<CBoomSkillDesc>); }

// ---- the skill

void CBoomSkillDesc::BindTypeKeys(PropertyBinder& binder) {
    binder.BindFloat("damage", &damage);
    binder.BindFloat("boom_rad", &boomRadius);
    binder.BindFloat("grow_time", &growTime);
    binder.BindFloat("start_height", &startHeight);
    binder.BindFloat("fall_speed", &fallSpeed);
    binder.BindFloat("mass", &mass);
}

CSkill* CBoomSkillDesc::NewSkill() { return new CBoomSkill; }

void CBoomSkill::OnActivate() {
    const auto* desc = dynamic_cast<const CBoomSkillDesc*>(Desc());
    CKestWorld* world = character->GetWorld();
    if (!desc || !world) return;
    const Vec2 target = character->aimPoint;
    auto* bomb = dynamic_cast<CBomb*>(world->CreateObject(kBombClassId));
    if (!bomb) return;
    bomb->damage = desc->damage;
    bomb->blastRadius = desc->boomRadius;
    bomb->growTime = desc->growTime;
    bomb->height = desc->startHeight;
    bomb->fallSpeed = desc->fallSpeed;
    bomb->SetPosition(target.x, target.y); // marks the object and its circle moved
    if (bomb->shape) bomb->shape->dirty = true;
    bomb->SetMass(desc->mass);
}

// ---- the bomb

CBomb::CBomb() {
    classId = GetClass(&kBombClassId)->Id();
    MakeCircle(0.0f, 0.0f, kBombRadius);
    MakeRigidBody();
    if (CRigidBody* body = Body()) {
        body->mass = kBombMass;
        body->restitution = kBombRestitution;
    }
    drag = 1.0f;
    staticFriction = 15.0f;
    kineticFriction = 10.0f;
    ignoreMask = 0;
    SetCollides(false); // falling: in no collision test
    SetCategoryFlags(kBombCategory);
    CSteppedBody::deleteWhenRemoved = false;
    ModelLibrary::Request(kBombModel);
    ModelLibrary::LoadRequested();
    if (CModelDesc* found = ModelLibrary::Find(kBombModel)) found->Attach(&model);
}

CBomb::~CBomb() {
    if (blast) blast->bomb = nullptr;
}

CClassRegistration* CBomb::GetClass(const ClassId* id) { return ClassRegistrationOf<CBomb>(id); }

void CBomb::AttachToCollisionWorld(CCollisionWorld* collisionWorld) {
    if (collisionWorld && shape) collisionWorld->Add(shape);
}

void CBomb::AttachToRenderer(SceneRenderer* renderer) {
    if (renderer && CRenderable::Owner() != renderer) renderer->AddRenderable(this);
}

bool CBomb::Save(std::ostream&) const { return true; }

bool CBomb::Load(std::istream&) {
    // None of its values were kept: it would explode again at the origin.
    m_loaded = true;
    CWorldEntity::dead = true;
    return true;
}

void CBomb::StepBody(float dt) {
    if (m_loaded) return;
    CWorldObject::Update(dt);
    worldMatrixDirty = inverseWorldDirty = worldBoxDirty = true;
    warmupFrames = 2;
    if (height > 0.0f) height = std::max(height - dt * fallSpeed, 0.0f);
    if (height >= kBombLandingHeight) return;
    SetCollides(true);
    if (!exploded) Explode();
}

void CBomb::Explode() {
    exploded = true;
    CKestWorld* world = World();
    auto* made = world ? dynamic_cast<CBombBlast*>(world->CreateObject(kBombBlastClassId)) : nullptr;
    if (!made) return;
    made->x = GetX();
    made->y = GetY();
    made->damage = damage;
    made->blastRadius = blastRadius;
    made->growTime = growTime;
    made->bomb = this;
    blast = made;
}

const float* CBomb::ComputeWorldMatrix(float*) {
    const float x = GetX(), y = GetY();
    const float z = GroundAt(World(), x, y) + height;
    // glTranslatef, glRotatef(-57.2957764 × rotation, 0, 0, 1), then
    // glRotatef(90, 1, 0, 0): the model's +y stands up.
    const float radians = -57.2957764f * rotation * 3.14159265358979f / 180.0f;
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

// ---- the blast

CBombBlast::CBombBlast() {
    classId = GetClass(&kBombBlastClassId)->Id();
    radius = 0.0001f;
    SetCategoryFlags(kBombBlastCategory);
    collides = false;
    castsShadow = false;
}

CBombBlast::~CBombBlast() {
    if (bomb) bomb->blast = nullptr;
}

CClassRegistration* CBombBlast::GetClass(const ClassId* id) { return ClassRegistrationOf<CBombBlast>(id); }

void CBombBlast::AttachToCollisionWorld(CCollisionWorld* collisionWorld) {
    if (collisionWorld) collisionWorld->Add(this);
}

void CBombBlast::AttachToRenderer(SceneRenderer* renderer) {
    if (renderer && CRenderable::Owner() != renderer) renderer->AddRenderable(this);
}

bool CBombBlast::Save(std::ostream&) const { return true; }

bool CBombBlast::Load(std::istream&) {
    // A radius-100 disc at the origin would throw everything near it.
    m_loaded = true;
    CCollisionShape::dead = true;
    return true;
}

void CBombBlast::StepBlast(float dt) {
    if (m_loaded) return;
    CCollisionShape::Update(dt);
    elapsed += dt;
    // A grow time at or below 0: full-sized at once.
    radius = growTime > 0.0f ? std::min(blastRadius * elapsed / growTime, blastRadius) : blastRadius;
    moved = dirty = true;
    localBoundsDirty = worldBoxDirty = true;
    if (!(elapsed > growTime)) return;
    if (collides) {
        damage = kSpentDamage;
        if (elapsed > growTime + kBombBlastPushTime) CCollisionShape::dead = true;
    } else {
        collides = true;
    }
}

void CBombBlast::OnTouch(CCollisionShape* other) {
    if (!other || (bomb && other == bomb->shape)) return;
    if (damage > 0.0f && (other->categoryFlags & 0x80)) {
        if (CDamageReceiver* receiver = FindDamageReceiver(other)) receiver->TakeDamage(damage, 0);
    }
    auto* circle = dynamic_cast<CCollisionCircle*>(other);
    if (!circle || !other->body) return;
    const float a = std::min(circle->radius, 2.0f * blastRadius);
    other->body->force.x += a * kBlastPush * (circle->x - x);
    other->body->force.y += a * kBlastPush * (circle->y - y);
}

float CBombBlast::DiscHeight() const { return GroundAt(World(), x, y) + 0.5f; }

const float* CBombBlast::ComputeWorldMatrix(float*) {
    m_identity = Matrix4();
    for (int i = 0; i < 4; ++i) m_identity[i * 5] = 1.0f;
    return m_identity.m;
}

void CBombBlast::ComputeLocalBounds(Vec3* min, Vec3* max) {
    *min = {x - radius, y - radius, 0.9f};
    *max = {x + radius, y + radius, 1.1f};
}
