// The obstacle's collision step, its damage intake, healing and hiding.
#include "objects/obstacles/obstacle.h"

#include "objects/obstacles/obstacle_desc.h"
#include "physics/collision_shape.h"
#include "platform/random.h"
#include "script/script_audio.h"
#include "terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

// How far a fixed obstacle's collision base lies below its ground point.
constexpr float kFixedBaseDepth = 100.0f;
// The damage animation's speed, in its length per second.
constexpr float kDamageAnimationRate = 3.0f;
// Hiding: the area shrinks and grows by this many units a second, down to
// kHiddenArea.
constexpr float kHideAreaRate = 1600.0f;
constexpr float kHiddenArea = 0.2f;
constexpr float kAreaSlack = 0.01f;

} // namespace

void CObstacle::MarkPlacementChanged() {
    m_renderable.worldBoxDirty = true;
    m_renderable.worldMatrixDirty = true;
    m_renderable.inverseWorldDirty = true;
    m_renderable.warmupFrames = 2;
}

void CObstacle::AdvanceDamageAnimation(float dt) {
    if (!m_desc || !(m_desc->life > 0.0f)) return;
    const float target = std::min(1.0f - life / m_desc->life, 0.999f);
    const std::int32_t damage = model.FindAnimation("damage");
    const float t = model.GetAnimationTime(damage, true);
    if (t >= target) {
        model.SetAnimationWeight(damage, 0.0f, 0.0f);
        return;
    }
    // Only this step moves it: the position is set and the speed held at 0.
    model.SetAnimationTime(damage, std::min(t + kDamageAnimationRate * dt, target), true);
    model.SetAnimationWeight(damage, 1.0f, 0.0f);
    model.SetAnimationSpeed(damage, 0.0f);
}

void CObstacle::Update(float dt) {
    AdvanceDamageAnimation(dt);

    // The model animates and deforms; whatever changes its vertices makes
    // the obstacle's boxes stale and its draw come from arrays again.
    model.warmupFrames = -1;
    m_pushable.PrepareDeform(dt);
    model.Update(dt);
    m_pushable.Deform(dt);
    if (model.warmupFrames > 0) m_renderable.MarkGeometryChanged();
    model.warmupFrames = m_renderable.warmupFrames <= 0 ? 0 : 2;

    bool moved = false;
    if (shape) {
        const float extent = model.WorldBoxMax().z - model.WorldBoxMin().z;
        shape->height = shape->movable ? extent : extent + kFixedBaseDepth;
        moved = TrackPlacement();
    }

    if (hideLifeInitial > 0.0f) UpdateHiding(dt);

    if (lifetimeActive) {
        lifetimeLeft -= dt;
        if (lifetimeLeft < 1.0f) debugColor.a = lifetimeLeft / 1.0f;
        if (lifetimeLeft <= 0.0f) Die();
    }

    CWorldObject::Update(dt);
    HoldOnGround(dt, moved);
    if (TrackPlacement() || moved) PlaceLight();
}

bool CObstacle::TrackPlacement() {
    // The collision world marks every body's shape moved at every step, even
    // at rest; only a real change of place, height or turn (a body rising or
    // falling marks nothing) makes the matrix and boxes stale.
    if (!shape) return false;
    const float placement[4] = {GetX(), GetY(), shape->z, rotation};
    bool changed = false;
    for (int i = 0; i < 4; ++i) {
        changed = changed || placement[i] != m_placement[i];
        m_placement[i] = placement[i];
    }
    if (changed) MarkPlacementChanged();
    return changed;
}

void CObstacle::HoldOnGround(float dt, bool moved) {
    if (!shape) return;
    if (shape->movable) {
        m_contact.HandleContact(dt, this, &m_damageProps, &m_damageProps);
        return;
    }
    auto* ground = dynamic_cast<CTerrain*>(m_contact.owner);
    if (!ground || !(moved || ground->EditCounter() < 2)) return;
    shape->z = ground->GetHeight(GetX(), GetY()) - kFixedBaseDepth;
    SetMoved(true);
    MarkPlacementChanged();
}

void CObstacle::StandOnGround() {
    auto* ground = dynamic_cast<CTerrain*>(m_contact.owner);
    if (!shape || !ground) return;
    const float height = ground->GetHeight(GetX(), GetY());
    shape->z = shape->movable ? height : height - kFixedBaseDepth;
    SetMoved(true);
    TrackPlacement();
    MarkPlacementChanged();
    PlaceLight();
}

void CObstacle::PlaceLight() {
    if (!emitter || !m_desc || !shape) return;
    Vec3 offset = m_desc->lightOffset;
    // The lamp turns with the model, which is drawn turned by -rotation.
    offset.RotateAboutAxis(0.0f, 0.0f, 1.0f, -rotation);
    emitter->position = Vec3{GetX(), GetY(), GetZ()} + offset;
}

float CObstacle::TakeDamage(float amount, DamageType) {
    const CViewRegistry* registry = m_view.Registry();
    if (!registry || !registry->IsServer() || !m_desc) return 0.0f;
    if (const std::size_t n = m_desc->damageSounds.size()) {
        const float volume = std::min(amount / 50.0f, 1.0f);
        const std::string& sound = m_desc->damageSounds[static_cast<std::size_t>(KestRand()) % n];
        PlayScriptSound(sound, {GetX(), GetY(), GetZ()}, false, volume);
    }
    if (m_desc->life > 0.0f && life > 0.0f) {
        life -= amount;
        if (!(life > 0.0f)) Die();
    }
    if (hideLifeInitial > 0.0f) hideLife -= amount;
    return amount;
}

float CObstacle::Heal(float amount) {
    life = std::min(life + amount, GetMaxLife());
    return amount;
}

void CObstacle::UpdateHiding(float dt) {
    if (hideLife > 0.0f) return;
    const float area = ShapeArea();
    switch (hideState) {
    case kHideVisible:
        hideArea = area;
        hideState = kHideShrinking;
        break;
    case kHideShrinking: {
        if (kHiddenArea + kAreaSlack > area) {
            savedIgnoreMask = ignoreMask;
            ignoreMask = 0xFFFFFFFFu;
            AddCategoryFlags(kCategorySensing);
            hiddenTime = 0.0f;
            hideState = kHideHidden;
            break;
        }
        float o = kHideAreaRate * dt;
        if (area - o < kHiddenArea) o = area - kHiddenArea;
        // ScaleBody scales a polygon relative to its present size, as a
        // circle's radius: both shrink alike.
        ScaleBody(std::sqrt(1.0f - o / area));
        SetMoved(true);
        break;
    }
    case kHideHidden:
        if (hiddenTime >= hideTime) {
            ignoreMask = savedIgnoreMask;
            ClearCategoryFlags(kCategorySensing);
            hideState = kHideGrowing;
        } else {
            hiddenTime += dt;
        }
        break;
    case kHideGrowing:
        // A shape of no area cannot grow by scaling: it counts as grown.
        if (area > 0.0f && area <= hideArea - kAreaSlack) {
            float o = kHideAreaRate * dt;
            if (area + o > hideArea) o = hideArea - area;
            ScaleBody(std::sqrt(1.0f + o / area));
            SetMoved(true);
        } else {
            hideLife = hideLifeInitial;
            hideState = kHideVisible;
        }
        break;
    default:
        break;
    }
}
