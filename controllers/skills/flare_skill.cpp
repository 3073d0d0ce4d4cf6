// The flare skill: its description and the throw, the flare's fall and
// grip, and the flare demon's spawning, pull and death by a flare in flight.
#include "controllers/skills/internal/flare_skill.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/global_var.h"
#include "script/property_binder.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Constructing this object during static initialisation registers both object classes and then the
// skill type, so CreateObject can later make flares and demons by class id.
const struct FlareSkillRegistrars {
    FlareSkillRegistrars() {
        RegisterFlareClasses();
        RegisterFlareSkillType();
    }
} s_flareSkill;


constexpr float kFlareRadius = 0.2f;
constexpr float kFlareMass = 5.0f;
constexpr float kFlareRestitution = 0.9f;
constexpr float kFlareDrag = 0.1f;
// The throw: its speed per unit of strength, and the strength's bounds.
constexpr float kThrowSpeed = 2.5f;
constexpr float kLeastThrow = 0.5f;
constexpr float kMostThrow = 5.0f;
// The spin: its least value and the step of each of the 1001 draws.
constexpr float kLeastSpin = 6.0f;
constexpr float kSpinStep = 0.012f;
// The light a flare carries.
constexpr float kFlareLight = 100.0f;
const ColorRGBA kFlareColour(1.0f, 0.9f, 0.9f);

constexpr float kDemonRadius = 1.75f;
constexpr float kDemonMass = 30.0f;
constexpr float kDemonRestitution = 0.1f;
constexpr float kDemonDrag = 0.1f;
constexpr float kDemonStaticFriction = 6.5f;
constexpr float kDemonKineticFriction = 10.0f;

// Counts a throw in debug_flares; a missing or differently typed variable
// counts nothing.
void CountThrow() {
    // The type is checked first because GetGlobalVar puts up a box for a missing or mistyped
    // variable.
    if (GlobalVars().GetType("debug_flares") != GVT_INT) return;
    if (auto* count = static_cast<std::int32_t*>(GetGlobalVar("debug_flares", GVT_INT))) ++*count;
}

} // namespace

CClassRegistration* RegisterFlareClasses() {
    CFlareDemon::GetClass(&kFlareDemonClassId);
    return CFlare::GetClass(&kFlareClassId);
}

void RegisterFlareSkillType() { RegisterSkillDesc("flare", &MakeSkillDesc<CFlareSkillDesc>); }

// ---- the skill

void CFlareSkillDesc::BindTypeKeys(PropertyBinder& binder) {
    binder.BindFloat("flare_rad", &flareRadius);
    binder.BindFloat("flare_height", &flareHeight);
    binder.BindFloat("flare_softness", &flareSoftness);
    binder.BindString("flare_model", &flareModel);
    binder.BindInt("flare_demon", &flareDemon);
}

CSkill* CFlareSkillDesc::NewSkill() { return new CFlareSkill; }

// The flare is fully set up before a demon is tried, so a failed demon still leaves a complete
// throw. Without a matching description, a world or a created flare, nothing is thrown or counted.
void CFlareSkill::OnActivate() {
    const auto* desc = dynamic_cast<const CFlareSkillDesc*>(Desc());
    CKestWorld* world = character->GetWorld();
    if (!desc || !world) return;
    auto* flare = dynamic_cast<CFlare*>(world->CreateObject(kFlareClassId));
    if (!flare) return;

    const Vec2 from = character->GetPosition2D();
    flare->MoveTo(from.x, from.y);
    const Vec2 d = character->Profile().aimPoint - from;
    const float length = std::sqrt(d.Dot(d));
    // A pointer on the thrower's centre throws along (0, 1).
    const Vec2 direction = length > 0.0f ? d.Scaled(1.0f / length) : Vec2{0.0f, 1.0f};
    // A pointer 3 away gives speed 7.5; one 0.2 away is raised to 0.5 and gives 1.25; one 20 away
    // is held to 5 and gives 12.5.
    const float strength = std::clamp(length, kLeastThrow, kMostThrow);
    if (CRigidBody* body = flare->Body()) body->velocity = direction.Scaled(kThrowSpeed * strength);

    // Rotate takes a turn, so subtracting the present rotation lands on the drawn angle, a whole
    // number of radians from 0 to 1000.
    flare->Rotate(static_cast<float>(KestRand() % 1001) - flare->rotation);
    // A draw of 500 gives 6 + 0.012 × 500 = 12.
    flare->spin = kLeastSpin + kSpinStep * static_cast<float>(KestRand() % 1001);

    CLightSpriteEmitter& emitter = flare->emitter;
    emitter.range = desc->flareRadius;
    emitter.offset = desc->flareHeight;
    emitter.light.isSpot = true;
    emitter.light.spotExponent = desc->flareSoftness;
    emitter.light.diffuse = kFlareColour;
    emitter.SetLevel(kFlareLight);
    emitter.maximum = kFlareLight;
    emitter.glowLevel = 0.0f;
    // StepBody moves the light with the flare, but only from the first step on; until then this
    // position holds.
    emitter.position = {from.x, from.y, GroundAt(world, from.x, from.y) + flare->height};

    AttachModel(desc->flareModel, flare->model);
    CountThrow();
    if (desc->flareDemon == 0) return;

    auto* demon = dynamic_cast<CFlareDemon*>(world->CreateObject(kFlareDemonClassId));
    if (!demon) return;
    demon->PlaceOnBorder(*world);
    // This must be set before the demon's first step, since StepBody kills a demon that has no
    // target.
    demon->target.Set(character);
}

// ---- the flare

CFlare::CFlare()
    : CModelBody({.radius = kFlareRadius,
                  .mass = kFlareMass,
                  .restitution = kFlareRestitution,
                  .drag = kFlareDrag,
                  .staticFriction = 0.0f,
                  .kineticFriction = 0.0f,
                  .ignoreMask = kFlareIgnoreMask,
                  .category = kFlareCategory}) {
    classId = GetClass(&kFlareClassId)->Id();
    height = kFlareStartHeight;
    emitter.ownerObject = this;
}

CFlare::~CFlare() = default;

CClassRegistration* CFlare::GetClass(const ClassId* id) { return ClassRegistrationOf<CFlare>(id); }

WorldBody CFlare::BodyParts() {
    WorldBody body = CModelBody::BodyParts();
    body.emitter = &emitter;
    return body;
}

bool CFlare::Load(std::istream&) {
    // Nothing of its throw was kept: no model to draw, no light to give.
    m_loaded = true;
    return true;
}

void CFlare::StepBody(float dt) {
    if (m_loaded) {
        if (shape) shape->dead = true;
        return;
    }
    StepWorldObject(dt);
    const float x = GetX(), y = GetY();
    // The light takes the height from before this step's fall, so while falling it trails the
    // flare by one step.
    emitter.position = {x, y, GroundAt(World(), x, y) + height};
    if (height > 0.0f) {
        // Speed is updated before height: from rest at height 1 with dt 0.1, speed becomes -0.981
        // and height 0.9019, then -1.962 and 0.7057.
        verticalSpeed -= kFlareGravity * dt;
        height += dt * verticalSpeed;
        // Clamping to exactly 0 makes InFlight false, so the flare no longer kills demons, and
        // sends the next step to the branch that sets the frictions.
        if (height < 0.0f) height = 0.0f;
    } else {
        staticFriction = kFlareLandedStaticFriction;
        kineticFriction = kFlareLandedKineticFriction;
    }
}

// ---- the demon

void CFlareDemonTarget::Set(CCharacter* character) {
    // The old list is left before the new one is joined. m_character is not cleared when the
    // character goes, so it must be read through Get, which returns it only while owner is set.
    if (owner) owner->RemoveMember(this);
    m_character = character;
    if (character) character->OwnerList().Add(this);
}

CFlareDemon::CFlareDemon()
    : CModelBody({.radius = kDemonRadius,
                  .mass = kDemonMass,
                  .restitution = kDemonRestitution,
                  .drag = kDemonDrag,
                  .staticFriction = kDemonStaticFriction,
                  .kineticFriction = kDemonKineticFriction,
                  .ignoreMask = 0,
                  .category = kFlareDemonCategory}) {
    classId = GetClass(&kFlareDemonClassId)->Id();
    AttachModel(kFlareDemonModel, model);
}

CClassRegistration* CFlareDemon::GetClass(const ClassId* id) { return ClassRegistrationOf<CFlareDemon>(id); }

bool CFlareDemon::Load(std::istream&) { return true; }

// The first draw picks a pair of opposite edges, the second one of the two, the third the place
// along it in thousandths. On terrain 200 wide, draws of 4, 1 and 250 put the demon at x = 50 on
// the edge y = h.
void CFlareDemon::PlaceOnBorder(const CKestWorld& world) {
    const float w = static_cast<float>(world.Terrain().Width()) * world.Terrain().CellSizeX();
    const float h = static_cast<float>(world.Terrain().Height()) * world.Terrain().CellSizeY();
    float x = 0.0f, y = 0.0f;
    if (KestRand() % 2 == 0) {
        y = KestRand() % 2 == 1 ? h : 0.0f;
        x = static_cast<float>(KestRand() % 1001) * 0.001f * w;
    } else {
        x = KestRand() % 2 == 1 ? w : 0.0f;
        y = static_cast<float>(KestRand() % 1001) * 0.001f * h;
    }
    MoveTo(x, y);
    CWorldObject::dirty = true;
    Rotate(kPiF - rotation);
    // Floor rather than truncation also brings negative angles up into the range 0 to 2 pi; -1
    // would become about 5.28.
    rotation -= std::floor(rotation / kTwoPiF) * kTwoPiF;
}

void CFlareDemon::StepBody(float dt) {
    StepWorldObject(dt);
    const CCharacter* chased = target.Get();
    if (!chased) {
        CWorldObject::dead = true;
        if (shape) shape->dead = true;
        return;
    }
    const Vec2 d = chased->GetPosition2D() - GetPosition2D();
    const float length = std::sqrt(d.Dot(d));
    const Vec2 direction = length > 0.0f ? d.Scaled(1.0f / length) : Vec2{0.0f, 1.0f};
    if (CRigidBody* body = Body()) {
        // Multiplying by mass makes the acceleration 33 whatever the mass: 30 × 33 = 990 of force
        // here. The direction has unit length, so distance does not change the pull.
        body->force.x += direction.x * kFlareDemonPull * body->mass;
        body->force.y += direction.y * kFlareDemonPull * body->mass;
    }
}

// OnCollide forwards here, so this may run for an overlap or a collision; it only sets flags, and
// a repeat for the same flare changes nothing.
void CFlareDemon::OnTouch(CCollisionShape* other) {
    if (!other || !(other->categoryFlags & kCategoryFlare)) return;
    // Only a flare's own circle tells a height: another shape carrying the
    // bit is left alone.
    const auto* flare = dynamic_cast<const CFlare*>(WorldObjectOwning(other));
    if (!flare || !flare->InFlight()) return;
    other->dead = true;
    CWorldObject::dead = true;
    if (shape) shape->dead = true;
}
