// SceneRenderer::WarmUp: every member and blended quad drawn once as if in
// view, out of sight past the window's corner, for each row of the light
// kinds the world has and stand-ins of the game's kinds, so the driver has
// made the code of every state a frame's passes meet before play shows it.
#include "scene/scene_renderer.h"

#include "platform/gl.h"
#include "render/frame_submit.h"
#include "scene/internal/frame_record.h"
#include "scene/internal/scene_frame.h"
#include "shell/screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The warm-up's stand-in lights hang this far over the middle of the view;
// the spot's cone has this half-angle (degrees) and reaches twice as far.
constexpr float kStandInHeight = 25.0f;
constexpr float kStandInCutoff = 60.0f;

// What a light brings to the passes besides its place in the frame's row:
// the shadow count and the spot's scissor.
unsigned LightKind(CLight* light) { return (light->castsShadows ? 1u : 0u) | (BoundedByVolume(light) ? 2u : 0u); }

} // namespace

void SceneRenderer::WarmUp() {
    m_warmUpPending = false;
    if (!lightsEnabled) return;
    FrameRecord& f = *m_frame;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    RecordView(f, viewport, true);
    LoadProjection(f);
    // Lights come and go in play (a light sprite's emitter lights up); the
    // game's are shadowed point and spot lights, and stand-ins of those
    // kinds, over the middle of the view, join the kinds the world has now.
    const Vec3 above = f.highlightPoint + Vec3{0.0f, 0.0f, kStandInHeight};
    if (m_standIns.empty()) {
        m_standIns.push_back(std::make_unique<CLight>());
        m_standIns.push_back(std::make_unique<CLight>());
        CLight& spot = *m_standIns.back();
        spot.isSpot = true;
        spot.spotCutoff = kStandInCutoff;
        spot.range = kStandInHeight * 2.0f;
    }
    std::vector<CLight*> kinds;
    std::vector<unsigned> seen;
    const auto addKind = [&](CLight* light) {
        const unsigned kind = LightKind(light);
        if (std::find(seen.begin(), seen.end(), kind) != seen.end()) return;
        seen.push_back(kind);
        kinds.push_back(light);
    };
    for (CLight* light : lightManager) addKind(light);
    // Listed while they draw: the manager keeps the highlight maps of its
    // own lights only.
    for (const std::unique_ptr<CLight>& light : m_standIns) {
        light->position = above;
        light->volumeDirty = true;
        addKind(light.get());
        lightManager.Add(light.get());
    }
    // Every row of those kinds up to the most the ground takes together:
    // the states of a light's passes follow its kind and the shadowed
    // lights before it. More lights are drawn as the rows without the
    // ground taking them together are. Where every kind casts shadows, a
    // light's states follow how many lights come before it, not their
    // kinds, so each kind comes after those listed before it only (the
    // rows in other orders turn nothing more into code).
    const bool allShadowed =
        std::all_of(kinds.begin(), kinds.end(), [](const CLight* light) { return light->castsShadows; });
    std::vector<std::vector<CLight*>> rows(1);
    for (std::size_t from = 0; from < rows.size(); ++from) {
        if (rows[from].size() == static_cast<std::size_t>(LightsTogether::kMostLights)) continue;
        const auto last = rows[from].empty() || !allShadowed
                              ? kinds.begin()
                              : std::find(kinds.begin(), kinds.end(), rows[from].back());
        for (auto kind = last; kind != kinds.end(); ++kind) {
            std::vector<CLight*> longer = rows[from];
            longer.push_back(*kind);
            rows.push_back(std::move(longer));
        }
    }

    f.opaque.clear();
    f.nonOpaque.clear();
    f.offMutual.clear();
    f.offAlone.clear();
    for (CRenderable* r : m_renderables) (r->opaque ? f.opaque : f.nonOpaque).push_back(r);
    for (const std::vector<CLight*>& lights : rows) {
        WarmUpPasses(lights, true);
        WarmUpPasses(lights, false);
    }
    for (const std::unique_ptr<CLight>& light : m_standIns) lightManager.Remove(light.get());
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void SceneRenderer::WarmUpPasses(const std::vector<CLight*>& lights, bool together) {
    FrameRecord& f = *m_frame;
    CRenderState rs;
    rs.viewMatrix = viewMatrix;
    CullBlended(f);
    f.lightList = lights;
    CRenderable* const candidate = PickTogether(f);
    f.together = together ? candidate : nullptr;
    if (!together && candidate == nullptr) return; // the row with it was the same
    RecordLights(f);
    PaintHighlightMaps(f);
    // The window's size, so that what is culled against window rectangles
    // is culled as in a frame, wholly past the window's corner; lines and
    // points as wide as the gap stay off it too.
    constexpr int kGap = 64;
    const int width = GetScreenWidth(), height = GetScreenHeight();
    glViewport(width + kGap, height + kGap, width, height);
    m_stencilClear = false;
    const int savedMaxLights = lightManager.maxLights;
    AmbientPass(f, rs);
    RecordVolumes(f);
    const bool ambientWasOn = lightManager.AmbientOn();
    LightPasses(f, rs);
    NonOpaquePass(f, rs, ambientWasOn);
    RecordBlendedLights(f);
    BlendedPass(f, rs);
    CloseFrame(ambientWasOn, savedMaxLights);
    SubmitDrawnCommands();
}
