// The idle and painting poses of the paint brush: hovering, and painting
// the stroke with its splats, swirl and steam.
#include "characters/paint_brush.h"

#include "core/math_constants.h"
#include "effects/particle_system.h"
#include "platform/random.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "terrain/paint_items.h"
#include "world/kest_world.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A random whole number 0..1000.
float R() { return static_cast<float>(KestRand() % 1001); }

// The variable is read at each call, so a changed path_texture takes effect at the next painting
// update; a missing one passes an empty folder.
CTexture* InkTexture() {
    const std::string* folder = GetGlobalVarString("path_texture");
    return GetTextureFromData(folder ? *folder : std::string(), "decals/ink_01.tga");
}

void QueueSplat(CKestWorld& world, CTexture* ink, const Vec2& at, float size, float alpha) {
    auto splat = std::make_unique<CGroundDecal>();
    splat->texture = ink;
    splat->size = {size, size};
    splat->position = at;
    // R() * 0.001 runs from 0 to 1, so the angle falls anywhere within one full turn.
    splat->rotation = R() * kTwoPiShortF * 0.001f;
    splat->color = ColorRGBA(1.0f, 1.0f, 1.0f);
    splat->color.a = alpha;
    splat->shine = 1.0f;
    world.QueuePaint(std::move(splat));
}

} // namespace

void CIdlePose::Update(float dt, CKestWorld& world) {
    CGrasperModel& g = owner->grasper;
    // The reach is clamped because it serves as the animation time: a reach of 1.3 poses the hand
    // at 1.
    g.SetAnimationTime(g.FindAnimation("idle"), std::clamp(g.reach, 0.0f, 1.0f), true);
    const float height = owner->HoverHeight(world) + owner->hoverHeight;
    owner->ApproachHeight(owner->heightApproachSpeed * dt, height);
}

bool CPaintingPose::Begin(CKestWorld& world) {
    CShape& stroke = owner->stroke;
    stroke.ClearPoints();
    stroke.colour = ColorRGBA(0.0f, 0.0f, 0.0f);
    stroke.colour.a = 0.45f;
    world.AddStroke(stroke);
    return true;
}

void CPaintingPose::Update(float dt, CKestWorld& world) {
    CGrasperModel& g = owner->grasper;
    Vec3& t = g.targetPoint;
    t.z = world.GroundHeight(t.x, t.y);
    g.position = t;
    // Restarting the delay holds off the refill in CPaintBrush::Update, which follows this call
    // and needs the delay to pass 2 seconds. It stands before the empty test, so a dry brush kept
    // in this pose does not refill either.
    g.refillDelay = 0.0f;
    if (g.paintLevel <= 0.0f) return;

    const int points = owner->stroke.AddPoint(t.x, t.y);
    owner->stroke.AddTime(dt);
    // Three new points at a paintRate of 0.5 cost 1.5; the level stops at 0.
    g.paintLevel = std::max(0.0f, g.paintLevel - static_cast<float>(points) * owner->paintRate);

    if (g.trail.empty()) return;
    const Vec3 last = g.trail.back();
    float dx = t.x - last.x, dy = t.y - last.y;
    // A brush that has not moved lays nothing, and the divisions by length below do not meet zero.
    if (std::fabs(dx) < 0.00001f && std::fabs(dy) < 0.00001f) return;
    float length = std::sqrt(dx * dx + dy * dy);
    dx /= length;
    dy /= length;
    const float fill = g.paintLevel / g.paintMax;
    // Held to 0.1..0.25 whatever the paint maximum (a negative or zero one
    // would make the walk endless).
    float step = 0.3f * fill + 0.1f;
    // A fill of 0.2 gives a step of 0.16, and from 0.5 up it stays 0.25. A NaN fill (0 / 0) fails
    // the comparison and so also gives 0.1.
    step = step >= 0.1f ? std::min(step, 0.25f) : 0.1f;

    auto swirl = std::make_unique<CPaintSwirl>();
    const float r5 = R(), r4 = R(), r1 = R(), r2 = R(), r3 = R();
    swirl->centre = {last.x + (r1 - 500.0f) * 0.45f * 0.001f, last.y + (r2 - 500.0f) * 0.45f * 0.001f};
    swirl->radius = 3.0f * 0.45f + r3 * 0.225f * 0.001f;
    swirl->twist = (r4 - 500.0f) * 80.0f * 0.001f;
    swirl->swell = (r5 - 150.0f) * 0.3f * 0.001f;
    world.QueueSwirl(std::move(swirl));

    CTexture* ink = InkTexture();
    Vec2 q{last.x, last.y};
    // The cap bounds the work of a long jump: 64 steps of 0.25 cover 16 units from the last trail
    // point, and what lies beyond gets no splats from this loop.
    for (int i = 0; length > 0.0f && i < kMaxSegmentSplats; ++i) {
        // A low brush leaves gaps: at a fill of 0.05 the draw must exceed 200, so about four steps
        // in five lay a splat, and near 0 about two in five.
        if (fill > 0.15f || R() * (0.025f + fill) * 0.001f > 0.015f) {
            const float size = 3.0f * step + R() * 2.0f * step * 0.001f;
            const float r7 = R(), r8 = R();
            QueueSplat(world, ink, {q.x + (r7 - 500.0f) * step * 0.001f, q.y + (r8 - 500.0f) * step * 0.001f}, size,
                       0.333f);
        }
        length -= step;
        q = q + Vec2{dx * step, dy * step};
    }
    for (int i = 0; i < 3; ++i) {
        const float size = static_cast<float>(2 + KestRand() % 3);
        const float r = R(), r2 = R();
        QueueSplat(world, ink, {t.x + (r - 500.0f) * 0.001f * 3.0f, t.y + (r2 - 500.0f) * 0.001f * 3.0f}, size,
                   0.0666f);
    }

    // Steam from the grasper's vertices; a model without any gives none.
    const std::size_t count = g.vertices.positions.size();
    // The count is the divisor of the modulo below, so zero has to leave here.
    if (count == 0) return;
    for (int i = 0; i < 3; ++i) {
        Vec3 at;
        TransformPoint(at, g.WorldMatrix(), g.vertices.positions[static_cast<std::size_t>(KestRand()) % count]);
        const float a = R(), b = R(), c = R();
        at = at + Vec3{(0.5f - a * 0.001f) * 0.5f, (0.5f - b * 0.001f) * 0.5f, c * 0.5f * 0.001f};
        CParticleHandle steam = world.MakeParticle("steam_01");
        if (!steam) continue;
        steam->SetPosition(at);
        steam->velocity = {0.0f, 0.0f, 2.0f};
        steam->spin = (R() - 500.0f) * 6.0f * 0.001f;
    }
}
