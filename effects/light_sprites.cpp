/*
 * Turns an emitter's light level into a spot light and keeps the accounts of the sprites that
 * carry light to it. A manager's update refreshes the shared settings, then each listed emitter
 * places its light, derives cone and brightness, and enters or leaves the renderer's light
 * manager. Sprites change emitters through SetTarget, which moves their light between the
 * emitters' totals; saving writes the total, and loading takes it back as the level with no
 * sprites attached.
 */
#include "effects/light_sprites.h"

#include "core/math_constants.h"
#include "effects/light_emitter_record.h"
#include "platform/random.h"
#include "scene/light_record.h"
#include "scene/scene_renderer.h"
#include "script/global_var.h"

#include <cmath>

// ------------------------------------------------------------- settings

LightSpriteSettings& LightSpriteSettingsNow() {
    static LightSpriteSettings settings;
    return settings;
}

void ReadLightSpriteSettings() {
    const GlobalVarTable& vars = GlobalVars();
    auto read = [&vars](const char* name) { return static_cast<float>(vars.GetNumber(name)); };
    LightSpriteSettings& s = LightSpriteSettingsNow();
    s.updatePeriod = 1.0f / read("ls_update_rate");
    s.startSpeed = read("ls_start_speed");
    s.acceleration = read("ls_acceleration");
    s.drag = read("ls_drag");
    s.pointsPerLight = read("ls_point/light");
    s.hitDistance = read("ls_hit_dist");
    s.orbitalPerLight = 1.0f / read("ls_light/orbital");
    s.minOrbitSpeed = read("ls_min_orbit_speed");
    // Stored as a span above the minimum, so the minimum has to be read first.
    s.orbitSpeedRange = read("ls_max_orbit_speed") - s.minOrbitSpeed;
    s.orbitDistanceRange = read("ls_orbit_dist_range");
    s.minOrbitTime = read("ls_min_orbit_time");
    s.orbitTimeRange = read("ls_orbit_time_range");
}

// ------------------------------------------------------------- sprites

CLightSpriteEmitter* CLightSprite::Emitter() const {
    if (!targetLink.owner) return nullptr;
    // Target links only ever join an emitter's sprite lists.
    return static_cast<CLightSpriteList*>(targetLink.owner)->emitter;
}

// Leaves the old emitter completely before joining the new one, so passing the current emitter
// again is a valid way to switch between incoming and orbiting. The sprite's light must not change
// while it is counted, because the amount subtracted here is its present value.
void CLightSprite::SetTarget(CLightSpriteEmitter* emitter, bool orbit) {
    if (CLightSpriteEmitter* old = Emitter()) {
        if (!uncounted) old->total -= light;
        if (orbiting) old->orbiting -= light;
        targetLink.owner->RemoveMember(&targetLink);
    }
    orbiting = orbit;
    if (!emitter) return;
    // Cleared only after the old emitter's total was settled by the old flag; from here the light
    // counts in the new total.
    uncounted = false;
    if (orbit) {
        const LightSpriteSettings& s = LightSpriteSettingsNow();
        // Added before the ring is computed, so the sprite's own light helps choose its ring: an
        // orbiting sum of 10 at 0.15 per light gives 1.5, hence ring 1.
        emitter->orbiting += light;
        emitter->orbitingSprites.Add(&targetLink);
        orbitRing = std::floor(emitter->orbiting * s.orbitalPerLight);
        const float distanceDraw = static_cast<float>(KestRand() % 1001);
        // The factor is centred on 1: with a range of 0.2 it runs from 1.1 for a draw of 0 down to
        // 0.9 for a draw of 1000.
        orbitDistanceFactor = 1.0f + (0.5f - distanceDraw * 0.001f) * s.orbitDistanceRange;
        const float timeDraw = static_cast<float>(KestRand() % 1001);
        orbitTime = s.minOrbitTime + timeDraw * s.orbitTimeRange * 0.001f;
    } else {
        emitter->incomingSprites.Add(&targetLink);
    }
    emitter->total += light;
}

// ------------------------------------------------------------- emitters

CLightSpriteEmitter::CLightSpriteEmitter() {
    light.isSpot = true;
    light.aimAtTarget = false;
    light.direction.Set(0.0f, 0.0f, -1.0f);
    light.ambient.Set(0.0f, 0.0f, 0.0f, 1.0f);
    light.diffuse.Set(1.0f, 1.0f, 1.0f, 1.0f);
    light.specular.Set(1.0f, 1.0f, 1.0f, 1.0f);
}

// The sprite lists are released first (members go in reverse order), then
// the light leaves the light manager, then the emitter its manager's list.
CLightSpriteEmitter::~CLightSpriteEmitter() = default;

CLightSpriteManager* CLightSpriteEmitter::Manager() const {
    return dynamic_cast<CLightSpriteManager*>(owner);
}

// Total moves by the change after clamping, so the sprites' share survives. With level 30 and
// total 50, setting -5 gives level 0 and total 20.
void CLightSpriteEmitter::SetLevel(float newLevel) {
    if (newLevel < 0.0f) newLevel = 0.0f;
    total += newLevel - level;
    level = newLevel;
}

void CLightSpriteEmitter::Update(float dt) {
    timer += dt;
    CLightSpriteManager* manager = Manager();
    if (!manager) return;
    // Also keeps the divisor of the fill ratio below above zero.
    if (glowLevel >= maximum) return; // the light keeps whatever state it had

    light.position.Set(position.x, position.y, position.z + offset);
    // The reach is the light's height, never below the ground's zero.
    const float reach = position.z + offset;
    light.range = reach > 0.0f ? reach : 0.0f;
    // The cone's radius equals range at offset below the light. An offset of
    // 0 gives 90 degrees; a negative one (or range) would give a negative
    // angle, held at 0.
    float cutoff = std::atan(range / offset) * kRadiansToDegreesShortF;
    // Range and offset both 0 divide to NaN, which would slip through the comparisons of the clamp
    // below.
    if (std::isnan(cutoff)) cutoff = 90.0f;
    light.spotCutoff = cutoff < 0.0f ? 0.0f : (cutoff > 90.0f ? 90.0f : cutoff);
    light.volumeDirty = true;

    // With glowLevel 20, maximum 100, level 60 and nothing pending the ratio is 0.5; the
    // attenuation becomes 2, which halves the light. A level above the maximum gives a ratio over
    // 1 and a light brighter than full.
    const float ratio = (level + pending - glowLevel) / (maximum - glowLevel);
    SceneRenderer* renderer = manager->Renderer();
    // The threshold also keeps zero and negative ratios out of the reciprocal.
    if (ratio > 0.01f) {
        if (renderer) renderer->lightManager.Add(&light); // nothing when already there
        light.constantAttenuation = 1.0f / ratio;
    } else if (renderer) {
        renderer->lightManager.Remove(&light);
    }
}

bool CLightSpriteEmitter::Save(std::ostream& out) const {
    LightEmitterRecord r;
    r.total = total;
    r.maximum = maximum;
    r.range = range;
    r.attract = attract;
    r.spare = spare;
    r.position[0] = position.x;
    r.position[1] = position.y;
    r.position[2] = position.z;
    r.glowLevel = glowLevel;
    r.offset = offset;
    return WriteLightEmitterRecord(out, r) && light.Save(out);
}

bool CLightSpriteEmitter::Load(std::istream& in) {
    LightEmitterRecord r;
    LightRecord lightRecord;
    // Both records are read before any member changes, so a failure in the second one leaves the
    // emitter whole.
    if (!ReadLightEmitterRecord(in, r) || !ReadLightRecord(in, lightRecord)) return false;
    total = r.total;
    // The record holds no separate level, so light that sprites carried when it was saved becomes
    // part of the level.
    level = r.total;
    pending = 0.0f;
    orbiting = 0.0f;
    // Detaches the sprites directly instead of through SetTarget, which would subtract their light
    // from the total just loaded.
    ReleaseSprites();
    maximum = r.maximum;
    range = r.range;
    attract = r.attract;
    spare = r.spare;
    position.Set(r.position[0], r.position[1], r.position[2]);
    glowLevel = r.glowLevel;
    offset = r.offset;
    light.FromRecord(lightRecord);
    return true;
}

void CLightSpriteEmitter::ReleaseSprites() {
    firstSprites.DetachAll();
    incomingSprites.DetachAll();
    orbitingSprites.DetachAll();
}

// ------------------------------------------------------------- the manager

CLightSpriteManager::CLightSpriteManager(SceneRenderer* renderer) : m_renderer(renderer) {
    if (m_renderer) m_renderer->AddOverlay(&m_overlay);
}

CLightSpriteManager::~CLightSpriteManager() {
    Clear();
    // The renderer holds a pointer to the member overlay, so it has to be withdrawn before the
    // overlay is destroyed.
    if (m_renderer) m_renderer->RemoveOverlay(&m_overlay);
    DetachAll();
}

void CLightSpriteManager::Update(float dt) {
    ReadLightSpriteSettings();
    for (int i = 0; i < Count(); ++i) At(i)->Update(dt);
}

void CLightSpriteManager::Clear() {
    while (!m_sprites.empty()) {
        CLightSprite* sprite = m_sprites.back();
        // Hands the light back to the emitter's totals; deleting the sprite alone would only
        // unlink it and leave its light counted.
        sprite->SetTarget(nullptr, false);
        delete sprite;
        m_sprites.pop_back();
    }
}
