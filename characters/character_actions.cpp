// The character's automatic actions in its update: the correction towards
// a replica's target, close combat, the light's attraction, the
// animation weights and the rolling orientation; and the player's sensors
// following it.
#include "characters/character.h"

#include "characters/close_combat.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/random.h"
#include "script/script_audio.h"
#include "world/class_id.h"
#include "world/kest_world.h"
#include "world/world_entity.h"

#include <algorithm>
#include <cmath>

namespace {

// No sensor radius and no attack speed below these: an attribute missing
// (read as 0) gives the least, never a zero radius or an endless period.
constexpr float kLeastSensorRadius = 0.01f;
constexpr float kLeastAttackSpeed = 0.01f;
// The strike's explosion timing values and push circle diameter.
constexpr float kStrikeTimeA = 0.1f;
constexpr float kStrikeTimeB = 0.002f;
constexpr float kStrikeDiameter = 0.2f;
constexpr float kStrikePushPerDamage = 7.5f;

// Seconds between strikes: 1 / ccspeed, the speed held to the least.
float AttackPeriod(CCharacter& c) {
    return 1.0f / std::max(static_cast<float>(c.Attributes().Get("ccspeed").Value()), kLeastAttackSpeed);
}

// Sets a circle sensor's radius (and the world object's scale with it).
void SetSensorRadius(CWorldObject& sensor, float radius) {
    CWorldObjectCircle* circle = sensor.CircleShape();
    if (!circle || circle->radius <= 0.0f) return;
    sensor.ScaleBody(radius / circle->radius);
    circle->radius = radius; // exactly, whatever the division rounded
}

// Puts a sensor into the collision world the character's body is in.
void JoinBodyWorld(const CCharacter& c, CWorldObject& sensor) {
    CCollisionWorld* world = c.shape ? c.shape->world : nullptr;
    if (world && sensor.shape && !sensor.shape->world) world->Add(sensor.shape);
}

void PlaceSensor(const CCharacter& c, CWorldObject& sensor) {
    sensor.SetPosition(c.GetX(), c.GetY());
    sensor.SetZ(c.GetZ());
}

// Quaternions as w, x, y, z.
void QuatMultiply(const float a[4], const float b[4], float out[4]) {
    const float w = a[0] * b[0] - a[1] * b[1] - a[2] * b[2] - a[3] * b[3];
    const float x = a[0] * b[1] + a[1] * b[0] + a[2] * b[3] - a[3] * b[2];
    const float y = a[0] * b[2] - a[1] * b[3] + a[2] * b[0] + a[3] * b[1];
    const float z = a[0] * b[3] + a[1] * b[2] - a[2] * b[1] + a[3] * b[0];
    out[0] = w;
    out[1] = x;
    out[2] = y;
    out[3] = z;
}

void QuatNormalize(float q[4]) {
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (length == 0.0f) {
        q[0] = 1.0f;
        q[1] = q[2] = q[3] = 0.0f;
        return;
    }
    for (int i = 0; i < 4; ++i) q[i] /= length;
}

} // namespace

void CCharacter::ApplyNetCorrection(float dt) {
    CRigidBody* body = Body();
    const Vec2& target = m_replica.Position();
    if (std::fabs(GetX() - target.x) <= 0.00001f && std::fabs(GetY() - target.y) <= 0.00001f) return;
    const float f = m_replica.BlendTime() / 0.1f;
    if (body) body->velocity = m_replica.Velocity().Scaled(f) + body->velocity.Scaled(1.0f - f);
    const float m = body ? body->mass : -1.0f;
    if (body) body->force.Add(Vec2{target.x - GetX(), target.y - GetY()}.Scaled(m * 15.0f));
    // The spring alone never comes to rest, and stepped frame by frame it
    // swings further each time; the host sends nothing while its character
    // stands, so no update would stop it. A spent blend means the target
    // stands: the body is then damped toward rest at kRestDamping in all.
    // Its own drag and ground friction act later in the step, so this adds
    // the difference (and takes back what they give beyond it): every copy
    // settles as soon as it can without passing the target, whatever its
    // figure's file says.
    if (body && m_replica.BlendTime() <= 0.0f) {
        const float own = drag + (body->airborne ? 0.0f : kineticFriction * GroundTraction());
        body->force.Add(body->velocity.Scaled((own - kRestDamping) * m));
    }
    m_replica.SpendBlend(dt);
}

void CCharacter::UpdateCloseCombat(float dt) {
    CCombatSensor& sensor = m_combatSensor;
    JoinBodyWorld(*this, sensor);
    // The sensor follows the character while it rests too, so the world
    // always files it where the character is.
    PlaceSensor(*this, sensor);
    if (sensor.shape && shape) sensor.shape->height = shape->height;
    const bool looking = sensor.enemyMask != 0 && sensor.attackTimer > 0.0f;
    sensor.SetCollides(looking);
    if (looking) {
        SetSensorRadius(sensor, std::max(static_cast<float>(m_attributes.Get("ccrange").Value()), kLeastSensorRadius));
    }

    if (sensor.countdown > 0) {
        spin = 0.0f;
        Rotate(Vec2{sensor.target.x - GetX(), sensor.target.y - GetY()}.Heading() - rotation);
        if (sensor.attackTimer <= 0.0f) Strike();
    }
    sensor.attackTimer -= dt;
    if (sensor.attackTimer < -0.4f) sensor.attackTimer = 0.001f;

    if (!IsPlayer()) return;
    JoinBodyWorld(*this, m_itemPullSensor);
    PlaceSensor(*this, m_itemPullSensor);
    SetSensorRadius(m_itemPullSensor,
                    std::max(static_cast<float>(m_attributes.Get("item range").Value()), kLeastSensorRadius));
}

void CCharacter::Strike() {
    CCombatSensor& sensor = m_combatSensor;
    float d = static_cast<float>(m_attributes.Get("ccdamage").Value());
    if (CStat* range = m_attributes.Find("ccdamagerange"))
        d += static_cast<float>(KestRand() % 1001 - 500) * static_cast<float>(range->Value()) * 0.001f;

    if (CKestWorld* world = GetWorld()) {
        const Vec3 at{sensor.target.x, sensor.target.y, world->GroundHeight(sensor.target.x, sensor.target.y)};
        if (auto* blast = dynamic_cast<CStrikeExplosion*>(world->CreateObject(kExplosionClassId)))
            blast->SetUpStrike(at, kStrikeTimeA, kStrikeTimeB, d, true, m_factions.bits);
        Vec3 push{at.x - GetX(), at.y - GetY(), at.z - GetZ()};
        const float length = std::sqrt(push.Dot(push));
        push = length > 0.0f ? push.Scaled(kStrikePushPerDamage * d / length) : Vec3{kStrikePushPerDamage * d, 0.0f, 0.0f};
        if (auto* circle = dynamic_cast<CStrikePush*>(world->CreateObject(kPushCircleClassId)))
            circle->SetUpStrike(at, kStrikeDiameter, push, shape, true);
    }
    if (!sensor.sounds.empty())
        PlayScriptSound(sensor.sounds[static_cast<std::size_t>(KestRand()) % sensor.sounds.size()],
                        Vec3{GetX(), GetY(), GetZ()}, false, 1.0f);
    sensor.attackTimer = AttackPeriod(*this);
}

void CCharacter::UpdateLightAttraction(float) {
    m_emitter.position = {GetX(), GetY(), GetZ() + 1.75f};
    m_emitter.attract = static_cast<float>(m_attributes.Get("attract").Value());
}

void CCharacter::UpdateAnimation(float dt) {
    const float timer = m_combatSensor.attackTimer;
    const auto weight = [this](const char* name, float w) { m_model.SetAnimationByName(name, w, 0.0f); };
    const auto time = [this](const char* name, float t) {
        m_model.SetAnimationTime(m_model.FindAnimation(name), t, true);
    };
    if (timer > 0.001f) {
        const float phase = 1.0f - timer / AttackPeriod(*this);
        weight("attack", phase < 0.1f ? phase / 0.1f * 25.0f : phase > 0.9f ? (1.0f - phase) * 250.0f : 25.0f);
        time("attack", phase);
    } else {
        weight("attack", 0.0f);
        const CRigidBody* body = Body();
        const Vec2 v = body ? body->velocity : Vec2{};
        const float speed = std::sqrt(v.Dot(v));
        const float s = std::min(speed / 5.0f, 1.0f);
        const float a = v.Heading() - rotation;
        const float lateral = -s * std::sin(a), forward = -s * std::cos(a);
        const float p1 = m_profile.animationClock - dt;
        float p2 = 2.0f * p1;
        if (p2 > 1.0f) p2 -= 1.0f;
        weight("breathe", 1.0f - s);
        if (lateral < 0.0f) {
            weight("runr", -lateral);
            time("runr", p2);
            weight("runl", 0.0f);
        } else {
            weight("runl", lateral);
            time("runl", p2);
            weight("runr", 0.0f);
        }
        if (forward < 0.0f) {
            weight("runf", -forward);
            time("runf", p1);
            weight("runb", 0.0f);
        } else {
            weight("runb", forward);
            time("runb", p1);
            weight("runf", 0.0f);
        }
        m_profile.animationClock += 0.25f * dt * std::max(speed, 5.0f);
        if (m_profile.animationClock > 1.0f) m_profile.animationClock -= std::floor(m_profile.animationClock);
    }

    m_pushable.PrepareDeform(dt);
    m_model.Update(dt);
    m_pushable.Deform(dt);
    // A character without a model keeps the height it was given.
    if (!shape || !m_model.desc) return;
    shape->height = m_model.WorldBoxMax().z - m_model.WorldBoxMin().z;
    if (!m_model.activeAnimations.empty() && shape->height > 6.0f) {
        m_renderable.localBoundsDirty = m_renderable.worldMatrixDirty = m_renderable.inverseWorldDirty =
            m_renderable.worldBoxDirty = true;
    }
}

void CCharacter::UpdateRoll(float dt) {
    if (!m_contact.owner) return;
    const CRigidBody* body = Body();
    const Vec2 v = body ? body->velocity : Vec2{};
    const float speed = std::sqrt(v.Dot(v));
    if (m_profile.roll != 1 || m_pushable.link.owner) return;
    const float size = GetSize();
    const float angle = size > 0.0f ? speed * dt / size : 0.0f;
    const float h = v.Heading();
    const float turn[4] = {std::cos(angle * 0.5f), std::cos(h) * std::sin(angle * 0.5f),
                           std::sin(h) * std::sin(angle * 0.5f), 0.0f};
    float turned[4];
    QuatMultiply(turn, m_profile.orientation, turned);
    std::copy(turned, turned + 4, m_profile.orientation);
    if (speed < 1.0f || m_combatSensor.countdown > 0 || m_pushable.squashAmount > 0.0f) {
        const float k = 1.0f - 7.0f * dt;
        float upright[4] = {std::cos(rotation * 0.5f), 0.0f, 0.0f, std::sin(rotation * 0.5f)};
        float dot = 0.0f;
        for (int i = 0; i < 4; ++i) dot += m_profile.orientation[i] * upright[i];
        for (int i = 0; i < 4; ++i) {
            if (dot < 0.0f) upright[i] = -upright[i];
            m_profile.orientation[i] = upright[i] * (1.0f - k) + m_profile.orientation[i] * k;
        }
    }
    QuatNormalize(m_profile.orientation);
}

void CCharacter::PlaceInteractionDetector() {
    if (!shape || !shape->world) return;
    JoinBodyWorld(*this, m_interactionDetector);
    m_interactionDetector.SetPosition(GetX(), GetY());
    m_interactionDetector.SetZ(GetZ());
}
