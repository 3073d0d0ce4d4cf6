// The boom skill: its description and activation, the bomb's fall and
// landing, and the blast's growth, damage and push.
#include "controllers/skills/internal/boom_skill.h"

#include "characters/character.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/damage_source.h"
#include "physics/rigid_body.h"
#include "script/property_binder.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Registers during static initialisation, so that the skill type and the two object classes it
// leads to are known together.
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

} // namespace

// Registers the blast's class as well, though only the bomb's registration is returned.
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

// Places a bomb at the start height over the character's aim point. The values are copied into the
// bomb, so from here it falls and explodes without the skill or its description. Without a
// description or a world nothing happens.
void CBoomSkill::OnActivate() {
    const auto* desc = dynamic_cast<const CBoomSkillDesc*>(Desc());
    CKestWorld* world = character->GetWorld();
    if (!desc || !world) return;
    const Vec2 target = character->Profile().aimPoint;
    auto* bomb = dynamic_cast<CBomb*>(world->CreateObject(kBombClassId));
    if (!bomb) return;
    bomb->damage = desc->damage;
    bomb->blastRadius = desc->boomRadius;
    bomb->growTime = desc->growTime;
    bomb->height = desc->startHeight;
    bomb->fallSpeed = desc->fallSpeed;
    bomb->MoveTo(target.x, target.y);
    // Replaces the mass the bomb's constructor gave it.
    bomb->SetMass(desc->mass);
}

// ---- the bomb

CBomb::CBomb()
    : CModelBody({.radius = kBombRadius,
                  .mass = kBombMass,
                  .restitution = kBombRestitution,
                  .drag = 1.0f,
                  .staticFriction = 15.0f,
                  .kineticFriction = 10.0f,
                  .ignoreMask = 0,
                  .category = kBombCategory}) {
    classId = GetClass(&kBombClassId)->Id();
    SetCollides(false); // falling: in no collision test
    CSteppedBody::deleteWhenRemoved = false;
    AttachModel(kBombModel, model);
}

// Bomb and blast point at each other and either may go first, so each destructor clears the
// other's pointer; without this the survivor would follow a dangling one.
CBomb::~CBomb() {
    if (blast) blast->bomb = nullptr;
}

CClassRegistration* CBomb::GetClass(const ClassId* id) { return ClassRegistrationOf<CBomb>(id); }

bool CBomb::Load(std::istream&) {
    // None of its values were kept: it would explode again at the origin.
    m_loaded = true;
    CWorldEntity::dead = true;
    return true;
}

// The fall is linear and kept apart from the body's motion in the plane: from height 10 at fall
// speed 20 the bomb reaches 0 after half a second. Below the landing height it joins the collision
// tests and explodes; a bomb that starts below it does so at its first step.
void CBomb::StepBody(float dt) {
    if (m_loaded) return;
    StepWorldObject(dt);
    if (height > 0.0f) height = std::max(height - dt * fallSpeed, 0.0f);
    if (height >= kBombLandingHeight) return;
    SetCollides(true);
    if (!exploded) Explode();
}

void CBomb::Explode() {
    // Set before anything can fail, so a bomb that could not make its blast does not try again at
    // every later step.
    exploded = true;
    CKestWorld* world = World();
    auto* made = world ? dynamic_cast<CBombBlast*>(world->CreateObject(kBombBlastClassId)) : nullptr;
    if (!made) return;
    made->x = GetX();
    made->y = GetY();
    made->damage = damage;
    made->blastRadius = blastRadius;
    made->growTime = growTime;
    // Both links are set together, because each destructor relies on its own side to find the
    // other.
    made->bomb = this;
    blast = made;
}

// ---- the blast

CBombBlast::CBombBlast() {
    classId = GetClass(&kBombBlastClassId)->Id();
    radius = 0.0001f;
    SetCategoryFlags(kBombBlastCategory);
    // Touches nothing while it grows; StepCircle switches this on at full size.
    collides = false;
}

CBombBlast::~CBombBlast() {
    if (bomb) bomb->blast = nullptr;
}

CClassRegistration* CBombBlast::GetClass(const ClassId* id) { return ClassRegistrationOf<CBombBlast>(id); }

bool CBombBlast::Load(std::istream&) {
    // A radius-100 disc at the origin would throw everything near it.
    m_loaded = true;
    CCollisionShape::dead = true;
    return true;
}

// The blast goes through three phases: it grows, deals damage, then only pushes. With a blast
// radius of 4 and a grow time of 0.5 it has radius 2 after 0.25 seconds.
void CBombBlast::StepCircle(float dt) {
    if (m_loaded) return;
    CCollisionShape::Update(dt);
    elapsed += dt;
    // A grow time at or below 0: full-sized at once.
    radius = growTime > 0.0f ? std::min(blastRadius * elapsed / growTime, blastRadius) : blastRadius;
    // The radius has just changed and the bounds are computed from it, so they have to be marked
    // as out of date.
    moved = dirty = true;
    localBoundsDirty = worldBoxDirty = true;
    if (!(elapsed > growTime)) return;
    // The first step past the grow time only turns collisions on; the next one spends the damage.
    // Touches between those two steps hurt, and later ones only push until the push time is over.
    if (collides) {
        damage = kSpentDamage;
        if (elapsed > growTime + kBombBlastPushTime) CCollisionShape::dead = true;
    } else {
        collides = true;
    }
}

void CBombBlast::OnTouch(CCollisionShape* other) {
    // The blast starts on top of its own bomb, which must be neither hurt nor thrown by it.
    if (!other || (bomb && other == bomb->shape)) return;
    if (damage > 0.0f && (other->categoryFlags & kCategoryDamageable)) {
        if (CDamageReceiver* receiver = FindDamageReceiver(other)) {
            // Named, so that it stays in scope until TakeDamage has returned.
            const CDamageSourceMark from({x, y, DiscHeight()});
            receiver->TakeDamage(damage, 0);
        }
    }
    auto* circle = dynamic_cast<CCollisionCircle*>(other);
    if (!circle || !other->body) return;
    // The push works on circles with a body and grows with the distance from the centre: a circle
    // of radius 0.5 lying 2 to the right gets 0.5 * 10000 * 2 = 10000 along x. The force is added
    // to what the body already carries.
    const float a = std::min(circle->radius, 2.0f * blastRadius);
    other->body->force.x += a * kBlastPush * (circle->x - x);
    other->body->force.y += a * kBlastPush * (circle->y - y);
}

float CBombBlast::DiscHeight() const { return GroundAt(World(), x, y) + 0.5f; }

void CBombBlast::ComputeLocalBounds(Vec3* min, Vec3* max) {
    // Round the disc where it is drawn: a box at a fixed height lay under
    // raised ground, out of every view, and the blast was never drawn.
    const float h = DiscHeight();
    *min = {x - radius, y - radius, h - 0.1f};
    *max = {x + radius, y + radius, h + 0.1f};
}
