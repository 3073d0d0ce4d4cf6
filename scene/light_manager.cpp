#include "scene/light_manager.h"

#include "platform/gl.h"
#include "render/texture_manager.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kGLLights = 8;
constexpr int kSpecularMapSide = 256;
constexpr float kSpecularThreshold = 0.002f;

struct RatedLight {
    const CLight* light;
    float weight;
};

} // namespace

CLightManager::~CLightManager() {
    if (m_specularMap) ReleaseTexture(m_specularMap->name);
}

void CLightManager::SetLighting(bool on) {
    if (on) {
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
    }
}

void CLightManager::SetAmbient(const ColorRGBA& colour, float fadeTime) {
    if (fadeTime > 0.0f) {
        m_currentAmbient = GetAmbient();
        m_targetAmbient = colour;
        m_fadeElapsed = 0.0f;
        m_fadeDuration = fadeTime;
        m_fadeFraction = 0.0f;
        return;
    }
    m_currentAmbient = colour;
    m_fadeElapsed = 0.0f;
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

void CLightManager::ApplyAmbient() const {
    GLfloat c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (m_ambientOn) {
        const ColorRGBA now = GetAmbient();
        c[0] = now.r;
        c[1] = now.g;
        c[2] = now.b;
    }
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c);
}

void CLightManager::Update(float dt) {
    if (!m_ambientOn || m_fadeDuration < 0.0f) return;
    m_fadeElapsed += dt;
    m_fadeFraction = m_fadeElapsed / m_fadeDuration;
    if (m_fadeFraction >= 1.0f) {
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
    if (static_cast<int>(kept.size()) > most) {
        std::sort(kept.begin(), kept.end(),
                  [](const RatedLight& a, const RatedLight& b) { return a.weight > b.weight; });
        kept.resize(static_cast<std::size_t>(most));
    }
    int i = 0;
    for (const RatedLight& r : kept) r.light->Apply(GL_LIGHT0 + static_cast<unsigned>(i++));
    for (; i < kGLLights; ++i) glDisable(GL_LIGHT0 + static_cast<unsigned>(i));
}

bool CLightManager::SelectSingleLight(const CLight& light, const Vec3& point, float radius) const {
    if (!(light.Influence(point, radius) > 0.0f)) return false;
    light.Apply(GL_LIGHT0);
    for (int i = 1; i < kGLLights; ++i) glDisable(GL_LIGHT0 + static_cast<unsigned>(i));
    return true;
}

CTexture* CLightManager::GetSpecularMap(const CLight* light, const Matrix4& view,
                                        const Vec3& point) {
    if (!light) return nullptr;
    if (ColourLightness(light->specular) < kSpecularThreshold) return nullptr;
    if (!m_specularMap) m_specularMap = CreateAnonymousTexture(kSpecularMapSide, kSpecularMapSide);
    light->DrawSpecularMap(view, point, m_specularMap);
    return m_specularMap;
}
