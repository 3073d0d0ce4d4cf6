// SceneRenderer::Draw, the frame's front end: what is in view (the members,
// the blended quads, the lights), which member takes the lights together and
// what each light brings it, which casters' shadow volumes are built ahead
// and where the volumes are cut off, and the window rectangles a light's
// shadows lie in. It decides; the passes (scene_passes.cpp) draw.
#include "scene/scene_renderer.h"

#include "platform/gl.h"
#include "render/frame_clear.h"
#include "render/frame_probe.h"
#include "render/frame_submit.h"
#include "render/geometry.h"
#include "scene/internal/outline_worker.h"
#include "scene/internal/scene_frame.h"
#include "scene/internal/spot_scissor.h"
#include "scene/model_instance.h"
#include "scene/pushable.h"
#include "scene/view_volume.h"
#include "shell/screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace {

// Entries 10 and 14 of a perspective projection with near distance 1 and no
// far plane.
constexpr float kInfiniteDepthScale = -0.999998f;
constexpr float kInfiniteDepthOffset = -1.999998f;
// Window rectangles reach this far past the window's edges for a light
// that is not confined to one.
constexpr float kWholeWindow = 1.0e6f;
// How far under the lowest surface that can show (or the near plane) the
// shadow volumes are cut: any gap keeps the cut out of every line of sight;
// this one keeps it well clear of the depth buffer's resolution.
constexpr float kShadowFloorGap = 0.5f;
// How far under the lowest ground beneath it a volume is cut: clear of the
// depth buffer's resolution by far at any distance the view reaches.
constexpr float kVolumeFloorGap = 0.1f;
// The far plane's place in a view volume (scene/view_volume.h).
constexpr std::ptrdiff_t kFarPlane = 5;
// Fewer models in view than this make their outlines in the outline pass,
// and fewer casting models their shadow volumes in the shadow pass: handing
// them to the worker thread would cost more than it saves.
constexpr std::size_t kFewestOutlinesAhead = 8;

Vec3 BoxCentre(CRenderable* r) { return (r->WorldBoxMin() + r->WorldBoxMax()) * 0.5f; }

// The pixels whose centres lie inside a window rectangle.
WindowBox PixelsInside(const float window[4]) {
    const auto edge = [](float w, int most) {
        return static_cast<int>(std::clamp(std::ceil(w - 0.5f), 0.0f, static_cast<float>(most)));
    };
    const int width = GetScreenWidth(), height = GetScreenHeight();
    return {edge(window[0], width), edge(window[1], height), edge(window[2], width), edge(window[3], height)};
}

} // namespace

void SceneRenderer::Draw() {
    if (m_warmUpPending) WarmUp();
    CRenderState rs;
    rs.viewMatrix = viewMatrix;
    // The ambient pass must not count in the stencil either.
    m_stencilClear = TakeClearStencil() && glIsEnabled(GL_STENCIL_TEST) == GL_FALSE;
    const Matrix4 viewProjection = SetUpFrame();
    m_viewProjection = viewProjection;
    CullRenderables();
    CullBlended(rs);
    CullLights();
    // The worker builds the volumes queued ahead, then makes the outlines;
    // outlines queued ahead are always drawn and the worker's queue emptied.
    const bool outlines = outlinesEnabled;
    PrepareShadowVolumes();
    if (outlines) PrepareOutlines();
    OutlineWorker().Start();
    m_together = PickTogether();
    PaintHighlightMaps();
    PrepareTogetherLights();
    const int savedMaxLights = lightManager.maxLights;
    AmbientPass(rs);
    // The rasteriser fills each pass while this thread goes on to the next.
    SubmitDrawnCommands();
    m_shadowFloor = ShadowVolumeFloor();
    const bool ambientWasOn = lightManager.AmbientOn();
    LightPasses(rs);
    NonOpaquePass(rs, ambientWasOn);
    if (outlines) OutlinePass();
    else OutlineWorker().Finish();
    SubmitDrawnCommands();
    BlendedPass(rs);
    CloseFrame(ambientWasOn, savedMaxLights);
    DrawOverlays();
    MarkFramePass("after the scene");
}

Matrix4 SceneRenderer::SetUpFrame() {
    Matrix4 projection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    const Matrix4 viewProjection = MultiplyMatrix4(projection, viewMatrix);
    BuildViewVolume(m_viewVolume, viewProjection);
    m_eye = ViewVolumeApex(m_viewVolume);
    Matrix4 infinite = projection;
    infinite.m[10] = kInfiniteDepthScale;
    infinite.m[14] = kInfiniteDepthOffset;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(infinite.m);
    glMatrixMode(GL_MODELVIEW);
    return viewProjection;
}

void SceneRenderer::CullRenderables() {
    m_opaque.clear();
    m_nonOpaque.clear();
    m_offMutual.clear();
    m_offAlone.clear();
    for (CRenderable* r : m_renderables) {
        if (BoxMeets(r, m_viewVolume)) (r->opaque ? m_opaque : m_nonOpaque).push_back(r);
        else (r->mutualShadows ? m_offMutual : m_offAlone).push_back(r);
    }
    const Vec3 eye = m_eye;
    std::sort(m_nonOpaque.begin(), m_nonOpaque.end(), [&eye](CRenderable* a, CRenderable* b) {
        const Vec3 da = BoxCentre(a) - eye, db = BoxCentre(b) - eye;
        return da.Dot(da) > db.Dot(db);
    });
}

void SceneRenderer::CullBlended(CRenderState& rs) {
    m_visibleBlended.clear();
    for (CBlendedRenderable* b : m_blended) {
        if (b->boxDirty) {
            b->UpdateBox();
            b->boxDirty = false;
        }
        if (!BoxIntersectsPlanes(b->boxMin, b->boxMax, m_viewVolume)) continue;
        m_visibleBlended.push_back(b);
        const Vec3 d = b->position - m_eye;
        b->eyeDistance = std::sqrt(d.Dot(d));
        b->ComputeBillboard(rs);
    }
    std::sort(m_visibleBlended.begin(), m_visibleBlended.end(),
              [](CBlendedRenderable* a, CBlendedRenderable* b) { return a->eyeDistance > b->eyeDistance; });
}

void SceneRenderer::CullLights() {
    m_lights.clear();
    if (!lightsEnabled) return;
    for (CLight* light : lightManager) {
        if (BoundedByVolume(light) && !BoxIntersectsPlanes(light->volumeMin, light->volumeMax, m_viewVolume))
            continue;
        m_lights.push_back(light);
    }
}

void SceneRenderer::PrepareShadowVolumes() {
    if (!shadowsEnabled) return;
    m_volumeModels.clear();
    for (CRenderable* r : m_opaque) {
        if (!r->castsShadow) continue;
        auto* pushable = dynamic_cast<CPushable*>(r);
        if (CModelInstance* model = pushable ? pushable->GetModelInstance() : nullptr)
            m_volumeModels.push_back({model, r});
    }
    // A few are built faster in the shadow pass than handed over.
    if (m_volumeModels.size() < kFewestOutlinesAhead) return;
    // The volumes of the visible casters as each light's shadow pass asks
    // for them.
    const std::vector<Vec3>& view = m_viewVolume.corners;
    CConvexVolume nearPyramid;
    for (CLight* light : m_lights) {
        if (!light->castsShadows) continue;
        nearPyramid.SetFrustumFromApex(light->position, kPyramidNear, view[0], view[1], view[3], view[2]);
        const bool spot = BoundedByVolume(light);
        for (const auto& [model, r] : m_volumeModels) {
            if (spot && !BoxMeets(r, light->volume)) continue;
            model->PrepareShadowVolume(ToLocal(r, light->position), !BoxMeets(r, nearPyramid));
        }
    }
}

void SceneRenderer::PrepareOutlines() {
    m_outlineModels.clear();
    for (const RenderableList* list : {&m_opaque, &m_nonOpaque}) {
        for (CRenderable* r : *list) {
            auto* pushable = dynamic_cast<CPushable*>(r);
            if (CModelInstance* model = pushable ? pushable->GetModelInstance() : nullptr)
                m_outlineModels.push_back({model, r});
        }
    }
    // A few are made faster here than handed over.
    if (m_outlineModels.size() < kFewestOutlinesAhead) return;
    for (const auto& [model, r] : m_outlineModels) model->PrepareOutline(ToLocal(r, m_eye));
}

CRenderable* SceneRenderer::PickTogether() const {
    if (m_lights.empty() || m_lights.size() > static_cast<std::size_t>(LightsTogether::kMostLights)) return nullptr;
    for (CRenderable* r : m_opaque)
        if (r->DrawsLightsTogether()) return r;
    return nullptr;
}

Vec3 SceneRenderer::HighlightPoint() const {
    Vec3 viewCentre;
    for (const Vec3& corner : m_viewVolume.corners) viewCentre += corner;
    viewCentre *= 1.0f / 8.0f;
    Vec3 viewDirection = viewCentre - m_eye;
    viewDirection.Normalize();
    return m_eye + viewDirection * highlightDistance;
}

void SceneRenderer::PaintHighlightMaps() {
    MarkFramePass("highlight maps");
    m_highlightMaps.assign(m_lights.size(), nullptr);
    m_packedHighlight = nullptr;
    if (!highlightsEnabled) return;
    const Vec3 highlightPoint = HighlightPoint();
    for (std::size_t i = 0; i < m_lights.size(); ++i)
        m_highlightMaps[i] = lightManager.GetSpecularMap(m_lights[i], viewMatrix, highlightPoint);
    // The member taking the lights together reads every map at the same
    // point: one map holding them all is one read a pixel instead of one a
    // light.
    if (m_lights.size() >= 2 && m_together)
        m_packedHighlight =
            lightManager.GetPackedSpecularMaps(m_highlightMaps.data(), static_cast<int>(m_highlightMaps.size()));
}

void SceneRenderer::PrepareTogetherLights() {
    if (!m_together) return;
    // The ambient pass's light, which the member lays on with the lights.
    GLfloat sceneAmbient[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
    m_sceneAmbient.Set(sceneAmbient[0], sceneAmbient[1], sceneAmbient[2], sceneAmbient[3]);
    const std::size_t count = std::min(m_lights.size(), static_cast<std::size_t>(LightsTogether::kMostLights));
    for (std::size_t i = 0; i < count; ++i) {
        CLight& light = *m_lights[i];
        TogetherLight& together = m_togetherLights[i];
        const float whole[4] = {-kWholeWindow, -kWholeWindow, kWholeWindow, kWholeWindow};
        std::copy(std::begin(whole), std::end(whole), together.window);
        ScissorRect rect;
        if (SpotWindow(light, rect)) {
            together.window[0] = static_cast<float>(rect.x);
            together.window[1] = static_cast<float>(rect.y);
            together.window[2] = static_cast<float>(rect.x + rect.width);
            together.window[3] = static_cast<float>(rect.y + rect.height);
        }
        // A spot reaches the members its volume meets.
        const bool spot = BoundedByVolume(&light);
        together.reaches = (!spot || m_warming || BoxMeets(m_together, light.volume)) &&
                           light.Influence(kOrigin, kSingleLightRadius) > 0.0f;
        together.shadowBit = 0;
        together.counted = together.unbounded = false;
        together.shadows.clear();
    }
}

bool SceneRenderer::SpotWindow(CLight& light, ScissorRect& rect) const {
    if (!BoundedByVolume(&light)) return false;
    const float halfW = static_cast<float>(GetScreenWidth()) * 0.5f;
    const float halfH = static_cast<float>(GetScreenHeight()) * 0.5f;
    return SpotScissorRect(light.volume.corners, m_viewProjection, halfW, halfH, rect);
}

float SceneRenderer::ShadowVolumeFloor() {
    // What is counted along a pixel's line of sight starts at the near
    // plane; GL draws on past the far plane of the culling volume.
    SightView& view = m_sightView;
    view.planes.normals.assign(m_viewVolume.normals.begin(), m_viewVolume.normals.begin() + kFarPlane);
    view.planes.distances.assign(m_viewVolume.distances.begin(), m_viewVolume.distances.begin() + kFarPlane);
    view.eye = m_eye;
    view.nearLowest = m_viewVolume.corners[0].z;
    for (std::size_t k = 1; k < 4; ++k) view.nearLowest = std::min(view.nearLowest, m_viewVolume.corners[k].z);
    float lowest = view.nearLowest;
    for (CRenderable* r : m_opaque) lowest = std::min(lowest, r->LowestVisibleHeight(view));
    m_cutGround = std::isfinite(lowest) ? GroundUnderView() : nullptr;
    return lowest - kShadowFloorGap;
}

CRenderable* SceneRenderer::GroundUnderView() {
    // Everything drawn lies before the far plane, so a point of ground
    // inside the view's other planes on a line of sight is drawn: its
    // chunk meets the view.
    const Vec3& farNormal = m_viewVolume.normals[kFarPlane];
    const float farDistance = m_viewVolume.distances[kFarPlane];
    for (CRenderable* r : m_opaque) {
        const Vec3 lo = r->WorldBoxMin(), hi = r->WorldBoxMax();
        // The box's corner farthest behind the plane.
        const Vec3 back{farNormal.x >= 0.0f ? lo.x : hi.x, farNormal.y >= 0.0f ? lo.y : hi.y,
                        farNormal.z >= 0.0f ? lo.z : hi.z};
        if (!(farNormal.Dot(back) + farDistance >= 0.0f)) return nullptr;
    }
    // The near plane, where the lines of sight start, lies above the ground
    // under it.
    Vec3 nearMin = m_viewVolume.corners[0], nearMax = nearMin;
    for (std::size_t k = 1; k < 4; ++k) {
        const Vec3& c = m_viewVolume.corners[k];
        nearMin.Set(std::min(nearMin.x, c.x), std::min(nearMin.y, c.y), std::min(nearMin.z, c.z));
        nearMax.Set(std::max(nearMax.x, c.x), std::max(nearMax.y, c.y), std::max(nearMax.z, c.z));
    }
    for (CRenderable* r : m_opaque) {
        float lowest = 0.0f, highest = 0.0f;
        if (!r->GroundHeightsWithin(nearMin.x, nearMin.y, nearMax.x, nearMax.y, lowest, highest)) continue;
        if (!(highest < nearMin.z)) return nullptr;
        // And the whole ground is drawn where it meets the view.
        const Vec3 lo = r->WorldBoxMin(), hi = r->WorldBoxMax();
        if (!r->GroundHeightsWithin(lo.x, lo.y, hi.x, hi.y, lowest, highest)) return nullptr;
        return r;
    }
    return nullptr;
}

float SceneRenderer::VolumeFloor(CRenderable* r, const Vec3& from) {
    if (!m_cutGround) return m_shadowFloor;
    Vec3 footprint[16];
    if (!ShadowFootprint(r->WorldBoxMin(), r->WorldBoxMax(), from, m_shadowFloor, footprint)) return m_shadowFloor;
    Vec3 lo = footprint[0], hi = lo;
    for (const Vec3& p : footprint) {
        lo.Set(std::min(lo.x, p.x), std::min(lo.y, p.y), 0.0f);
        hi.Set(std::max(hi.x, p.x), std::max(hi.y, p.y), 0.0f);
    }
    float lowest = 0.0f, highest = 0.0f;
    if (!m_cutGround->GroundHeightsWithin(lo.x, lo.y, hi.x, hi.y, lowest, highest)) return m_shadowFloor;
    return std::max(m_shadowFloor, lowest - kVolumeFloorGap);
}

void SceneRenderer::AddShadowBox(TogetherLight& light, CRenderable* r, const Vec3& from, bool bounded,
                                 float floor) {
    light.counted = true;
    if (m_warming) light.unbounded = true;
    if (light.unbounded) return;
    ScissorRect rect;
    const float halfW = static_cast<float>(GetScreenWidth()) * 0.5f;
    const float halfH = static_cast<float>(GetScreenHeight()) * 0.5f;
    if (!bounded ||
        !ShadowScissorRect(r->WorldBoxMin(), r->WorldBoxMax(), from, floor, m_viewProjection, halfW, halfH, rect)) {
        light.unbounded = true;
        return;
    }
    light.shadows.push_back({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
}

void SceneRenderer::ShadowBoxes(unsigned set, std::vector<WindowBox>& out) {
    out.assign(1, WindowBox{0, 0, GetScreenWidth(), GetScreenHeight()});
    for (int i = 0; i < LightsTogether::kMostLights; ++i) {
        if ((set & (1u << i)) == 0) continue;
        const TogetherLight& light = m_togetherLights[i];
        const WindowBox inside = PixelsInside(light.window);
        std::vector<WindowBox>& next = m_boxesScratch;
        next.clear();
        for (const WindowBox& box : out) {
            if (light.unbounded) {
                next.push_back(Intersection(box, inside));
                continue;
            }
            for (const WindowBox& shadow : light.shadows)
                next.push_back(Intersection(Intersection(box, shadow), inside));
        }
        std::erase_if(next, [](const WindowBox& b) { return b.Empty(); });
        out.swap(next);
    }
}
