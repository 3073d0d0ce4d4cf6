// The explosion's construction, record, close-combat set-up, growth, push,
// damage, stun, particles, light and scorch.
#include "objects/effects/explosion.h"
#include "objects/effects/internal/effect_geometry.h"

#include "characters/character.h"
#include "core/math_constants.h"
#include "physics/collision_world.h"
#include "physics/damage_receiver.h"
#include "physics/damage_source.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "platform/random.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "terrain/paint_items.h"
#include "world/faction_file.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>

namespace {

const TClassRegistrar<CExplosion> s_explosionClass(kExplosionClassId);

// The circle's radius at construction, and the least it ever grows to: the
// growth sets the radius directly, so a max radius or duration of 0 never
// leaves a circle of radius 0 (nor a 0/0 scale).
constexpr float kLeastRadius = 0.001f;
// The push per unit of depth inside the rim, and its cap.
constexpr float kPushPerDepth = 80.0f;
constexpr float kMostPush = 600.0f;
// The scorch: texture under path_texture, darkening strength.
constexpr const char* kScorchTexture = "decals/explosion.tga";
constexpr float kScorchShine = -0.85f;

} // namespace

CExplosion::CExplosion() {
    classId = GetClass(&kExplosionClassId)->Id();
    MakeCircle(0.0f, 0.0f, kLeastRadius);
    SetCategoryFlags(kExplosionCategory);
    CEffectBody::deleteWhenRemoved = true;
    emitter.maximum = 50.0f;
    emitter.glowLevel = 1.0f;
    emitter.light.diffuse = ColorRGBA(1.0f, 0.8f, 0.6f);
}

// The emitter leaves the light sprites, the world object hands a circle
// still in a collision world to that world, and the entity leaves its type
// list, its world's list and the terrain.
CExplosion::~CExplosion() = default;

CClassRegistration* CExplosion::GetClass(const ClassId* id) { return ClassRegistrationOf<CExplosion>(id); }

WorldBody CExplosion::BodyParts() { return {.contact = this, .shape = shape, .emitter = &emitter}; }

bool CExplosion::Save(std::ostream& out) const {
    if (!CWorldObject::Save(out) || !emitter.Save(out)) return false;
    bin::WriteF32(out, maxRadius);
    bin::WriteF32(out, duration);
    bin::WriteF32(out, elapsed);
    bin::WriteString(out, firstParticle);
    bin::WriteString(out, secondParticle);
    bin::WriteU8(out, quiet ? 1 : 0);
    bin::WriteString(out, GetFactionName(factionMask));
    return bin::WriteU8(out, 0);
}

bool CExplosion::Load(std::istream& in) {
    if (!CWorldObject::Load(in) || !emitter.Load(in)) return false;
    float radius = 0.0f, time = 0.0f, grown = 0.0f;
    std::string first, second, faction;
    std::uint8_t silent = 0, end = 1;
    if (!bin::ReadF32(in, radius) || !bin::ReadF32(in, time) || !bin::ReadF32(in, grown) ||
        !bin::ReadString(in, first, kExplosionNameMaxBytes) || !bin::ReadString(in, second, kExplosionNameMaxBytes) ||
        !bin::ReadU8(in, silent) || !bin::ReadString(in, faction, kExplosionNameMaxBytes) || !bin::ReadU8(in, end) ||
        end != 0)
        return false;
    // Grown, a larger one (or no number) would leave a light range and a
    // circle that no save could write.
    if (!(std::fabs(radius) <= kExplosionMostRadius)) return false;
    maxRadius = radius;
    duration = time;
    elapsed = grown;
    firstParticle = std::move(first);
    secondParticle = std::move(second);
    quiet = silent != 0;
    factionMask = GetFactionBits(faction);
    damage = 0.0f;
    stunTime = 0.0f;
    particleTimer = 0.0f;
    // The world object's size is the record's: one below the least radius
    // would stay there when the growth has ended.
    GrowTo(Radius());
    return true;
}

float CExplosion::HeldMaxRadius(float radius) {
    if (std::isnan(radius)) return 0.0f;
    return std::clamp(radius, -kExplosionMostRadius, kExplosionMostRadius);
}

void CExplosion::SetUpStrike(const Vec3& at, float timeA, float timeB, float amount, bool flag,
                             std::int32_t sparedFactions) {
    SetPosition(at.x, at.y);
    SetZ(at.z);
    maxRadius = HeldMaxRadius(timeA);
    duration = timeB;
    damage = amount;
    quiet = flag;
    factionMask = sparedFactions;
}

float CExplosion::GrowthFactor() const {
    if (!(duration > 0.0f)) return 1.0f;
    // A record's elapsed time may lie far below 0: the growth starts from none
    // (below 0 it would turn a negative max radius into a vast circle).
    const float growth = elapsed / duration;
    return growth > 0.0f ? std::min(growth, 1.0f) : 0.0f;
}

std::string CExplosion::StunParameters() const {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << "*time = " << stunTime << ";";
    return text.str();
}

// ---- the touch

void CExplosion::OnTouch(CCollisionShape* other) {
    if (!other) return;
    if (CFactionSet* factions = FindFactionSet(other); factions && factions->IncludesAll(factionMask)) return;

    if (IsLooseBody(*other)) {
        const Vec2 centre = GetPosition2D();
        const Vec2 d = ShapeCentre(*other) - centre;
        const float depth = std::max(Radius() - std::sqrt(d.Dot(d)), 0.0f);
        const float strength = std::min(depth * kPushPerDepth, kMostPush);
        other->body->velocity.Add(NormalizedOrUp(d).Scaled(strength));
    }

    // Only in the one step after growth ended (duration -1).
    if (!(duration > -2.0f && duration < 0.0f)) return;
    CDamageReceiver* receiver = FindDamageReceiver(other);
    if (!receiver) return;
    const CDamageSourceMark from({GetX(), GetY(), GetZ()});
    receiver->TakeDamage(damage, kDamageHeat);
    if (stunTime > 0.0f) {
        if (CCharacter* character = CharacterFromWorldObject(other))
            character->QueuePushControl("stun", StunParameters(), 0);
    }
}

// ---- the step

void CExplosion::StepEffect(float dt) {
    if (duration < 0.0f) {
        duration -= 1.0f;
        Kill();
        return;
    }
    elapsed += dt;
    const float growth = GrowthFactor();
    const float radius = growth * maxRadius;
    GrowTo(radius);

    if (elapsed > duration) {
        duration = -1.0f;
        if (!quiet) LayScorch(radius);
        return;
    }
    particleTimer += dt;
    if (!quiet) ThrowParticles(radius);
    ShineLight(growth);
}

void CExplosion::GrowTo(float radius) {
    CWorldObjectCircle* circle = CircleShape();
    if (!circle) return;
    const float r = radius >= kLeastRadius ? radius : kLeastRadius; // NaN too
    SetMoved(true);
    scale = circle->radius > 0.0f && std::isfinite(circle->radius) ? scale * (r / circle->radius) : r / kLeastRadius;
    circle->radius = r;
    circle->SetMoved(true);
}

void CExplosion::LayScorch(float radius) {
    CKestWorld* world = World();
    if (!world) return;
    auto decal = std::make_unique<CGroundDecal>();
    const std::string* folder = GetGlobalVarString("path_texture");
    decal->texture = GetTextureFromData(folder ? *folder : std::string(), kScorchTexture);
    decal->position = GetPosition2D();
    decal->size = {2.0f * radius, 2.0f * radius};
    decal->rotation = static_cast<float>(KestRand() % 360); // used as radians
    decal->color = ColorRGBA(1.0f, 1.0f, 1.0f);
    decal->additive = false;
    decal->shine = kScorchShine;
    world->QueuePaint(std::move(decal));
}

void CExplosion::ThrowParticles(float radius) {
    CKestWorld* world = World();
    const float k = maxRadius < 1.0f ? 1.0f : maxRadius;
    const float spacing = duration * 0.03f / k;
    const Vec2 centre = GetPosition2D();
    // A tiny duration spaces particles by almost nothing: a frame makes at
    // most kExplosionParticlesPerFrame of them.
    for (int made = 0; particleTimer > 0.0f && made < kExplosionParticlesPerFrame; ++made) {
        particleTimer -= spacing;
        const std::string& name = KestRand() % 5 == 0 ? secondParticle : firstParticle;
        CParticleHandle handle = world ? world->MakeParticle(name) : CParticleHandle();
        const float g = RandomFraction(radius * 0.001f);
        const float h = std::sqrt(std::max(radius * radius - g * g, 0.0f));
        const float m = RandomFraction(h * 0.001f);
        Vec3 v{g, 0.0f, m};
        v.RotateAboutAxis(0.0f, 0.0f, 1.0f, DegreesToRadiansF(static_cast<float>(KestRand() % 360)));
        CParticle* particle = handle.Particle();
        if (!particle) continue;
        const float x = centre.x + v.x, y = centre.y + v.y;
        particle->SetPosition({x, y, GroundHeight(world, x, y) + 1.0f});
        v.Normalize();
        particle->velocity = v.Scaled(maxRadius);
        particle->spin = (0.5f - RandomFraction(0.001f)) * 30.0f;
    }
}

void CExplosion::ShineLight(float growth) {
    const Vec2 centre = GetPosition2D();
    emitter.position = {centre.x, centre.y, GroundHeight(World(), centre.x, centre.y) + 4.0f};
    emitter.SetLevel(quiet ? 0.0f : std::max(100.0f * growth, 0.0f));
    emitter.range = std::max(maxRadius * 7.0f, 14.0f);
    emitter.offset = 20.0f * growth;
    const float sharpened = growth > 0.6f ? growth + (growth - 0.6f) * 5.0f : growth;
    emitter.light.spotExponent = 8.0f * sharpened + 5.0f;
}
