// The doofus skill: its description, the firing of its shots, and the
// shot's flight, touch and impact.
#include "controllers/skills/internal/doofus_skill.h"

#include "characters/character.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/damage_source.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/property_binder.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const struct DoofusSkillRegistrars {
    DoofusSkillRegistrars() {
        RegisterDoofusClass();
        RegisterDoofusSkillType();
    }
} s_doofusSkill;

constexpr float kShotRadius = 0.005f;
constexpr float kShotMass = 0.00005f;
// The shot leaves this far out along its direction from the shooter's centre.
constexpr float kMuzzleDistance = 0.55f;

} // namespace

CClassRegistration* RegisterDoofusClass() { return CDoofus::GetClass(&kDoofusClassId); }

void RegisterDoofusSkillType() { RegisterSkillDesc("doofus", &MakeSkillDesc<CDoofusSkillDesc>); }

// ---- the skill

void CDoofusSkillDesc::BindTypeKeys(PropertyBinder& binder) {
    binder.BindFloat("damage", &damage);
    binder.BindFloat("speed", &speed);
    binder.BindFloat("rof", &rof);
    binder.BindFloat("spread", &spread);
    binder.BindFloat("natural_life", &naturalLife);
}

CSkill* CDoofusSkillDesc::NewSkill() { return new CDoofusSkill; }

// The accumulator holds firing time in seconds, and each shot costs 1 / rof of it. From 0, with a
// rof of 10 and a frame of 0.25 seconds, shots go at 0.25, 0.15 and 0.05 and leave -0.05 to make
// up, if the frame's limit allows three. Time beyond the limit is carried over to the next frame.
void CDoofusSkill::OnUpdate(float dt) {
    if (!IsActive()) return;
    const auto* desc = dynamic_cast<const CDoofusSkillDesc*>(Desc());
    if (!desc) return;
    accumulator += dt;
    // A rate that is not a positive number fires nothing: a negative one
    // would add to the accumulator at every shot.
    if (!(desc->rof > 0.0f) || !std::isfinite(desc->rof)) return;
    CKestWorld* world = character->GetWorld();
    if (!world) return;
    const Vec2 target = character->Profile().aimPoint;
    for (int fired = 0; accumulator > 0.0f && fired < kDoofusShotsPerFrame; ++fired) {
        const float px = character->GetX(), py = character->GetY();
        float t = target.x - px, u = target.y - py;
        const float length = std::sqrt(t * t + u * u);
        // Aiming exactly at the shooter's own position gives no direction, so the shot goes along
        // +y.
        if (length > 0.0f) {
            t /= length;
            u /= length;
        } else {
            t = 0.0f;
            u = 1.0f;
        }
        // An angle in radians, uniform over half the spread to either side: a spread of 0.2 gives
        // -0.1 to 0.1.
        const float w = (static_cast<float>(KestRand() % 1001) / 1000.0f - 0.5f) * desc->spread;
        const float c = std::cos(w), s = std::sin(w);
        // Turns the unit direction by that angle, clockwise when it is positive; the length stays
        // 1, so speed and muzzle distance apply unchanged.
        const float e = t * c + u * s, f = u * c - t * s;
        auto* shot = dynamic_cast<CDoofus*>(world->CreateObject(kDoofusClassId));
        if (!shot) return; // the rest of this frame's firing with it
        shot->x = px + kMuzzleDistance * e;
        shot->y = py + kMuzzleDistance * f;
        if (shot->body) shot->body->velocity = {e * desc->speed, f * desc->speed};
        shot->damage = desc->damage;
        shot->life = desc->naturalLife;
        // Paid only once the shot exists, so a failed creation costs no firing time.
        accumulator -= 1.0f / desc->rof;
    }
}

// ---- the shot

CDoofus::CDoofus() {
    classId = GetClass(&kDoofusClassId)->Id();
    radius = kShotRadius;
    body = new CRigidBody(kShotMass, 0.0f, this);
    SetCategoryFlags(kDoofusCategory);
    deleteWhenRemoved = true;
}

CClassRegistration* CDoofus::GetClass(const ClassId* id) { return ClassRegistrationOf<CDoofus>(id); }

bool CDoofus::Load(std::istream&) {
    // It has no life or damage of its own: removed at its first step.
    m_loaded = true;
    CCollisionShape::dead = true;
    return true;
}

// Moves the drawn streak with the shot, one unit above the ground. The tail lies behind by the way
// flown in 0.05 * k seconds, so the streak lengthens with age: at speed 20 it is 0.5 long at age 0
// and 2.5 long at age 1.
void CDoofus::StepCircle(float dt) {
    // A loaded shot is already marked dead and must not move or age.
    if (m_loaded) return;
    CCollisionShape::Update(dt);
    const float g = GroundAt(World(), x, y);
    head = {x, y, g + 1.0f};
    const float k = 2.0f * age + 0.5f;
    const Vec2 v = body ? body->velocity : Vec2{};
    tail = {x - 0.05f * k * v.x, y - 0.05f * k * v.y, g + 1.0f};
    localBoundsDirty = worldBoxDirty = true;
    warmupFrames = 2;
    age += dt;
    if (age > life) CCollisionShape::dead = true;
}

// A touch ends the shot without damage; only OnCollide deals any.
void CDoofus::OnTouch(CCollisionShape*) { CCollisionShape::dead = true; }

void CDoofus::OnCollide(CCollisionShape* other) {
    if (other && (other->categoryFlags & kCategoryDamageable)) {
        if (CDamageReceiver* receiver = FindDamageReceiver(other)) {
            const Vec2 v = body ? body->velocity : Vec2{};
            const float length = std::sqrt(v.x * v.x + v.y * v.y);
            // The hit is passed on along the line of flight; a shot without speed uses +x, which
            // avoids dividing by zero.
            const Vec3 direction = length > 0.0f ? Vec3{v.x / length, v.y / length, 0.0f} : Vec3{1.0f, 0.0f, 0.0f};
            const CDamageSourceMark from(head);
            receiver->Damage(damage, 0, direction);
        }
    }
    CCollisionShape::dead = true;
}

// Spans the whole streak, not just the tiny circle at its head. Either end may have the smaller x
// or y, depending on the direction of flight, while both ends share one height.
void CDoofus::ComputeLocalBounds(Vec3* min, Vec3* max) {
    *min = {std::min(head.x, tail.x), std::min(head.y, tail.y), head.z - 0.1f};
    *max = {std::max(head.x, tail.x), std::max(head.y, tail.y), tail.z + 0.1f};
}
