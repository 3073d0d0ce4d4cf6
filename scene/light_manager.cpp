/*
 * Chooses which lights of the list GL gets for an object, fades the scene's ambient colour, and
 * keeps one painted highlight map per light. GetSpecularMap paints a light's map only when its
 * glint, its colour or the texture's generation has changed, and gives each painting a new number.
 * GetPackedSpecularMaps puts two or three of those maps into the channels of one texture and uses
 * the numbers to tell whether it is still current, so the single maps have to be fetched first.
 */
#include "scene/light_manager.h"

#include "platform/gl.h"
#include "render/texture_manager.h"
#include "scene/tex_fx.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// GL_LIGHT0 to GL_LIGHT7, the number every OpenGL implementation has at least.
constexpr int kGLLights = 8;
constexpr int kSpecularMapSide = 256;
constexpr float kSpecularThreshold = 0.002f;
// How far a glint may move, in texels, and its brightness or colour change
// before its map is painted again: a quarter texel of a glint whose rings
// fade over tens of texels, and a quarter of an 8-bit step, change no pixel
// of the shine by a step.
constexpr float kGlintMoveTexels = 0.25f;
constexpr float kGlintTone = 1.0f / 1024.0f;

// A value that is not a number is near nothing, so it counts as a change and leads to a new
// painting.
bool Near(float a, float b, float within) { return std::fabs(a - b) <= within; }

// GetSpecularMap compares with the glint last painted, not the one last asked for, so slow drift
// adds up: at 0.1 texel a call, the third call is 0.3 away and paints.
bool SameGlint(const SpecularGlint& a, const SpecularGlint& b) {
    return Near(a.s, b.s, kGlintMoveTexels) && Near(a.t, b.t, kGlintMoveTexels) &&
           Near(a.brightness, b.brightness, kGlintTone);
}

// Alpha is left out because DrawSpecularGlints blends with an alpha of its own, made from the
// brightness.
bool SameColour(const ColorRGBA& a, const ColorRGBA& b) {
    return Near(a.r, b.r, kGlintTone) && Near(a.g, b.g, kGlintTone) && Near(a.b, b.b, kGlintTone);
}

struct RatedLight {
    const CLight* light;
    float weight;
};

} // namespace

CLightManager::~CLightManager() {
    for (const SpecularMap& map : m_specularMaps) ReleaseTexture(map.texture->name);
    if (m_canvas) ReleaseTexture(m_canvas->name);
    if (m_packed) ReleaseTexture(m_packed->name);
}

void CLightManager::SetLighting(bool on) {
    if (on) {
        glEnable(GL_LIGHTING);
        // While lit, glColor then goes on setting the material, which plain GL lighting would
        // ignore.
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
    }
}

void CLightManager::SetAmbient(const ColorRGBA& colour, float fadeTime) {
    if (fadeTime > 0.0f) {
        // Has to come before the fields below are overwritten: a fade begun in the middle of
        // another starts from the blend reached so far. Halfway from black to white, that is mid
        // grey and not black, so the colour does not jump.
        m_currentAmbient = GetAmbient();
        m_targetAmbient = colour;
        m_fadeElapsed = 0.0f;
        m_fadeDuration = fadeTime;
        m_fadeFraction = 0.0f;
        return;
    }
    m_currentAmbient = colour;
    m_fadeElapsed = 0.0f;
    // A negative duration means that no fade is running; GetAmbient and Update both test for it.
    m_fadeDuration = -1.0f;
    m_fadeFraction = 0.0f;
    ApplyAmbient();
}

void CLightManager::SetAmbientOn(bool on) {
    if (on == m_ambientOn) return;
    m_ambientOn = on;
    ApplyAmbient();
}

ColorRGBA CLightManager::GetAmbient() const {
    if (m_fadeDuration <= 0.0f) return m_currentAmbient;
    const float f = m_fadeFraction, k = 1.0f - f;
    ColorRGBA c;
    return c.Set(m_currentAmbient.r * k + m_targetAmbient.r * f,
                 m_currentAmbient.g * k + m_targetAmbient.g * f,
                 m_currentAmbient.b * k + m_targetAmbient.b * f,
                 m_currentAmbient.a * k + m_targetAmbient.a * f);
}

// Switching the ambient off sends black but leaves the stored colours alone, so switching it on
// again brings them back.
ColorRGBA CLightManager::ModelAmbient() const {
    ColorRGBA c;
    c.Set(0.0f, 0.0f, 0.0f, 1.0f);
    if (m_ambientOn) {
        const ColorRGBA now = GetAmbient();
        c.Set(now.r, now.g, now.b, 1.0f);
    }
    return c;
}

void CLightManager::ApplyAmbient() const {
    const ColorRGBA a = ModelAmbient();
    const GLfloat c[4] = {a.r, a.g, a.b, a.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
}

void CLightManager::Update(float dt) {
    // A fade stands still while the ambient is off and goes on from the same fraction afterwards.
    if (!m_ambientOn || m_fadeDuration < 0.0f) return;
    m_fadeElapsed += dt;
    m_fadeFraction = m_fadeElapsed / m_fadeDuration;
    if (m_fadeFraction >= 1.0f) {
        // The target itself becomes the current colour, so a long last step cannot overshoot it:
        // 1.9 s into a 2 s fade, a step of 0.5 gives a fraction of 1.2 and ends here.
        m_currentAmbient = m_targetAmbient;
        m_fadeElapsed = 0.0f;
        m_fadeDuration = -1.0f;
        m_fadeFraction = 0.0f;
    }
    ApplyAmbient();
}

void CLightManager::SelectLights(const Vec3& point, float radius) const {
    std::vector<RatedLight> kept;
    for (const CLight* light : *this) {
        const float w = light->Influence(point, radius);
        if (w > 0.0f) kept.push_back({light, w});
    }
    // Never more than GL's eight, whatever an owner set.
    const int most = std::clamp(maxLights, 0, kGLLights);
    // Sorting is needed only when some must go; otherwise the lights keep the list's order. With
    // ten rated lights and maxLights at 12, the limit is 8 and the two weakest are dropped.
    if (static_cast<int>(kept.size()) > most) {
        std::sort(kept.begin(), kept.end(),
                  [](const RatedLight& a, const RatedLight& b) { return a.weight > b.weight; });
        kept.resize(static_cast<std::size_t>(most));
    }
    int i = 0;
    for (const RatedLight& r : kept) r.light->Apply(GL_LIGHT0 + static_cast<unsigned>(i++));
    // Lights left enabled by an earlier selection would otherwise still shine on this object.
    for (; i < kGLLights; ++i) glDisable(GL_LIGHT0 + static_cast<unsigned>(i));
}

bool CLightManager::SelectSingleLight(const CLight& light, const Vec3& point, float radius) const {
    // On false GL's lights stay as the last selection left them.
    if (!(light.Influence(point, radius) > 0.0f)) return false;
    light.Apply(GL_LIGHT0);
    for (int i = 1; i < kGLLights; ++i) glDisable(GL_LIGHT0 + static_cast<unsigned>(i));
    return true;
}

CTexture* CLightManager::GetSpecularMap(const CLight* light, const Matrix4& view,
                                        const Vec3& point) {
    if (!light) return nullptr;
    if (ColourLightness(light->specular) < kSpecularThreshold) return nullptr;
    auto map = std::find_if(m_specularMaps.begin(), m_specularMaps.end(),
                            [light](const SpecularMap& m) { return m.light == light; });
    if (map == m_specularMaps.end()) {
        // The maps of lights that left the list go first.
        std::erase_if(m_specularMaps, [this](const SpecularMap& m) {
            // m.light may point to a light that is already destroyed, so it is only compared here,
            // never followed.
            const bool listed = std::find(begin(), end(), m.light) != end();
            if (!listed) ReleaseTexture(m.texture->name);
            return !listed;
        });
        CTexture* texture = CreateAnonymousTexture(kSpecularMapSide, kSpecularMapSide);
        if (!texture) return nullptr;
        m_specularMaps.push_back({light, texture, {}, {}, 0});
        // The erasure and the push both invalidate the iterator found above, so it is taken
        // afresh.
        map = m_specularMaps.end() - 1;
    }
    CTexture* texture = map->texture;
    const SpecularGlint glint = light->GlintFor(view, point, static_cast<float>(texture->width),
                                                static_cast<float>(texture->height));
    // A new texture's generation is above 0: the first call always paints.
    if (map->generation == texture->generation && SameGlint(glint, map->glint) &&
        SameColour(light->specular, map->colour))
        return texture;
    PaintGlints(texture, &glint, &light->specular, 1, false);
    map->glint = glint;
    map->colour = light->specular;
    map->generation = texture->generation;
    // No two paintings by this manager share a number, so GetPackedSpecularMaps can tell a
    // repainted map by it alone.
    map->painting = ++m_paintings;
    return texture;
}

void CLightManager::PaintGlints(CTexture* texture, const SpecularGlint* glints, const ColorRGBA* colours, int count,
                                bool packed) {
    // Through the canvas where the context copies textures (see the header).
    if (CTexFX::CopiesTextures() && !m_canvas) m_canvas = CreateAnonymousTexture(kSpecularMapSide, kSpecularMapSide);
    // Glints are placed in texels, so the canvas must have the same size as the texture. Without a
    // canvas, or when the copy fails, the glints are drawn straight into the texture.
    CTexture* canvas = CTexFX::CopiesTextures() ? m_canvas : nullptr;
    DrawSpecularGlints(canvas ? canvas : texture, glints, colours, count, packed);
    if (canvas && !g_TexFX.CopyTexture(canvas, texture)) DrawSpecularGlints(texture, glints, colours, count, packed);
}

CTexture* CLightManager::GetPackedSpecularMaps(CTexture* const* maps, int count) {
    constexpr int kPlaces = 3;
    if (count < 2 || count > kPlaces) return nullptr;
    const SpecularMap* from[kPlaces] = {};
    std::uint64_t paintings[kPlaces] = {};
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (!maps[i]) continue;
        auto map = std::find_if(m_specularMaps.begin(), m_specularMaps.end(),
                                [texture = maps[i]](const SpecularMap& m) { return m.texture == texture; });
        if (map == m_specularMaps.end()) return nullptr;
        const ColorRGBA& c = map->colour;
        // One channel has room for one component, so only an exactly grey shine can be packed.
        if (c.r != c.g || c.g != c.b) return nullptr;
        // Points into m_specularMaps, which holds because nothing below adds or removes a map.
        from[i] = &*map;
        paintings[i] = map->painting;
        any = true;
    }
    if (!any) return nullptr;
    if (!m_packed) m_packed = CreateAnonymousTexture(kSpecularMapSide, kSpecularMapSide);
    if (!m_packed) return nullptr;
    // Unused places stay 0: maps painted as numbers 7 and 9 give 7, 9, 0. Repainting the second,
    // or passing the two in the other order, no longer matches and paints again.
    if (m_packedGeneration == m_packed->generation && std::equal(paintings, paintings + kPlaces, m_packedFrom))
        return m_packed;
    // A place without a map stays black: its light adds no shine.
    SpecularGlint glints[kPlaces];
    ColorRGBA colours[kPlaces];
    for (int i = 0; i < kPlaces; ++i) {
        if (from[i]) {
            // Taken from the last painting rather than from the light as it is now, so that each
            // channel agrees with the light's own map.
            glints[i] = from[i]->glint;
            colours[i] = from[i]->colour;
        } else {
            glints[i].brightness = 0.0f;
            colours[i] = ColorRGBA(0.0f, 0.0f, 0.0f);
        }
    }
    PaintGlints(m_packed, glints, colours, count, true);
    std::copy(paintings, paintings + kPlaces, m_packedFrom);
    m_packedGeneration = m_packed->generation;
    return m_packed;
}

// Only looks the map up: it may still show the glint of an earlier view or point, and is null for
// a light that has none yet.
CTexture* CLightManager::SpecularMapOf(const CLight* light) const {
    for (const SpecularMap& map : m_specularMaps)
        if (map.light == light) return map.texture;
    return nullptr;
}

// Gives the glint as painted, which can lie up to a quarter texel from the latest one on each
// axis. On false, glint is left untouched.
bool CLightManager::PaintedGlintOf(const CTexture* map, SpecularGlint& glint) const {
    for (const SpecularMap& m : m_specularMaps) {
        if (m.texture != map) continue;
        glint = m.glint;
        return true;
    }
    return false;
}
