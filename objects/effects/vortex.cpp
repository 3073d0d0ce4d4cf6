// The vortex's construction, record, pulses, paint swirl, wisps and the
// push, swirl and lift of the bodies it touches.
#include "objects/effects/vortex.h"
#include "objects/effects/internal/effect_geometry.h"

#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "platform/random.h"
#include "terrain/paint_items.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <memory>
#include <ostream>

namespace {

const TClassRegistrar<CVortex> s_vortexClass(kVortexClassId);

constexpr float kVortexStartRadius = 0.001f;
// Bodies are lifted only while their base is below this height above the
// ground, and only when the lift exceeds this share of their mass.
constexpr float kLiftCeiling = 3.0f;
constexpr float kLiftPerMass = 0.333f;
// A burst point is picked at most this many times to land inside the disc.
constexpr int kBurstPicks = 100;

// d turned by -90 degrees: (x, y) becomes (y, -x).
Vec2 Across(const Vec2& d) { return {d.y, -d.x}; }

} // namespace

CVortex::CVortex() {
    classId = GetClass(&kVortexClassId)->Id();
    MakeCircle(0.0f, 0.0f, kVortexStartRadius);
    SetCategoryFlags(kVortexCategory);
    CEffectBody::deleteWhenRemoved = true;
}

// The world object hands a circle still in a collision world to that world;
// the entity leaves its type list, its world's list and the terrain.
CVortex::~CVortex() = default;

CClassRegistration* CVortex::GetClass(const ClassId* id) { return ClassRegistrationOf<CVortex>(id); }

WorldBody CVortex::BodyParts() { return {.contact = this, .shape = shape}; }

bool CVortex::Save(std::ostream& out) const {
    if (!CWorldObject::Save(out)) return false;
    for (float v : {radialStrength, swirlStrength, lift, balance, pulseTimer}) bin::WriteF32(out, v);
    bin::WriteU8(out, reversedPhase ? 1 : 0);
    bin::WriteF32(out, life);
    bin::WriteF32(out, fadeTime);
    bin::WriteString(out, particleName);
    bin::WriteU8(out, noVisuals ? 1 : 0);
    return bin::WriteU8(out, 0);
}

bool CVortex::Load(std::istream& in) {
    if (!CWorldObject::Load(in)) return false;
    float v[5] = {};
    float left = 0.0f, fade = 0.0f;
    std::uint8_t reversed = 0, plain = 0, end = 1;
    std::string name;
    for (float& f : v)
        if (!bin::ReadF32(in, f)) return false;
    if (!bin::ReadU8(in, reversed) || !bin::ReadF32(in, left) || !bin::ReadF32(in, fade) ||
        !bin::ReadString(in, name, kVortexNameMaxBytes) || !bin::ReadU8(in, plain) || !bin::ReadU8(in, end) ||
        end != 0)
        return false;
    radialStrength = v[0];
    swirlStrength = v[1];
    lift = v[2];
    balance = v[3];
    pulseTimer = v[4];
    reversedPhase = reversed != 0;
    life = left;
    fadeTime = fade;
    particleName = std::move(name);
    noVisuals = plain != 0;
    return true;
}

void CVortex::SetRadius(float radius) {
    const float half = 0.5f * GetSize();
    if (!(half > 0.0f)) return;
    ScaleBody(radius / half);
    if (CWorldObjectCircle* circle = CircleShape()) circle->radius = radius; // exactly, whatever the division rounded
}

float CVortex::Strength() const { return fadeTime > 0.0f ? std::min(life / fadeTime, 1.0f) : 1.0f; }

// ---- the step

void CVortex::StepEffect(float dt) {
    lastFrameTime = dt;
    life -= dt;
    if (life < 0.0f) Kill(); // the rest of the step still runs
    if (pulseTimer > 0.0f) {
        pulseTimer -= dt;
        return;
    }
    Pulse();
}

void CVortex::Pulse() {
    reversedPhase = !reversedPhase;
    const float share = balance * 0.5f * kVortexPulse;
    const float v = reversedPhase ? share : kVortexPulse - share;
    pulseTimer = 0.25f * v + RandomFraction(0.75f * v * 0.001f);
    if (noVisuals) return;
    LeaveSwirl();
    Burst();
}

void CVortex::LeaveSwirl() {
    CKestWorld* world = World();
    if (!world) return;
    const float phase = (reversedPhase ? -0.25f : 1.0f) * Strength();
    auto swirl = std::make_unique<CPaintSwirl>();
    swirl->centre = GetPosition2D();
    swirl->radius = Radius();
    swirl->twist = swirlStrength * 0.5f * phase;
    swirl->swell = std::atan(radialStrength * 0.01f) * 0.04f * phase;
    world->QueueSwirl(std::move(swirl));
}

void CVortex::Burst() {
    const Vec2 centre = GetPosition2D();
    const float r = Radius();
    for (int i = 0; i < kVortexBurst; ++i) {
        Vec2 p;
        for (int pick = 0; pick < kBurstPicks; ++pick) {
            p.x = centre.x + static_cast<float>(KestRand() % 2001 - 1000) * r * 0.001f;
            p.y = centre.y + static_cast<float>(KestRand() % 2001 - 1000) * r * 0.001f;
            const Vec2 d = p - centre;
            if (d.Dot(d) <= r * r) break;
        }
        MakeWisp({p.x, p.y, GroundHeight(World(), p.x, p.y) + RandomFraction(2.0f * 0.001f)});
    }
}

// ---- the touch

void CVortex::OnTouch(CCollisionShape* other) {
    if (!other || !IsLooseBody(*other)) return;
    CRigidBody& body = *other->body;
    // The phase the touch acts in: while the timer runs, the present one;
    // else the one the coming pulse sets.
    const bool reversed = pulseTimer > 0.0f ? reversedPhase : !reversedPhase;
    const float sign = reversed ? -1.0f : 1.0f;
    const float k = Strength();
    const Vec2 at = ShapeCentre(*other);
    const Vec2 d = NormalizedOrUp(at - GetPosition2D());
    body.velocity.Add(d.Scaled(k * radialStrength * sign));
    body.velocity.Add(Across(d).Scaled(k * swirlStrength * sign));

    const float m = body.SafeMass();
    if (lift > 0.0f) {
        if (lift > m * kLiftPerMass && other->z - GroundHeight(World(), at.x, at.y) < kLiftCeiling) {
            body.verticalVelocity += k * lift / m * lastFrameTime;
            body.airborne = true;
        }
    } else if (lift < 0.0f && body.airborne) {
        body.verticalVelocity += k * lift / m * lastFrameTime;
    }

    const float x = at.x + RandomJitter(2.0f * 0.001f);
    const float y = at.y + RandomJitter(2.0f * 0.001f);
    MakeWisp({x, y, other->z + RandomFraction(2.0f * 0.001f)});
}

CParticleHandle CVortex::MakeWisp(const Vec3& position) {
    CKestWorld* world = World();
    CParticleHandle handle = world ? world->MakeParticle(particleName) : CParticleHandle();
    CParticle* particle = handle.Particle();
    if (!particle) return handle;
    particle->SetPosition(position);
    const Vec2 d = NormalizedOrUp(Vec2{position.x, position.y} - GetPosition2D());
    Vec2 flow = d.Scaled(radialStrength * 0.003f) + Across(d).Scaled(swirlStrength * 0.002f);
    if (reversedPhase) flow = flow.Scaled(-0.5f);
    particle->velocity = {flow.x, flow.y, 5.0f};
    particle->spin = (0.5f - RandomFraction(0.001f)) * 30.0f;
    return handle;
}
