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
#include "scene/view_volume.h"
#include "shell/screen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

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

// Where a view volume (planes and corners as BuildViewVolume makes them)
// meets the vertical wall on which coordinate `across` (0: x, 1: y) is `at`
// and the other runs from `from` to `to`: the lowest height and the stretch
// of the wall it meets it over (none where it does not meet the wall). The
// volume's cut with the wall's plane is a polygon whose corners are where
// the volume's edges cross the plane; within the wall, the lowest point and
// the stretch's ends are such a corner or lie on the wall's two end lines.
struct WallSeen {
    bool meets = false;
    float lowest = std::numeric_limits<float>::infinity();
    float first = std::numeric_limits<float>::infinity();
    float last = -std::numeric_limits<float>::infinity();
    void Add(float along, float z) {
        meets = true;
        lowest = std::min(lowest, z);
        first = std::min(first, along);
        last = std::max(last, along);
    }
};

WallSeen SeenOnWall(const CConvexVolume& volume, int across, float at, float from, float to) {
    const auto coordinate = [](const Vec3& p, int axis) { return axis == 0 ? p.x : p.y; };
    WallSeen seen;
    // A box's edges join the corners one bit apart.
    for (std::size_t a = 0; a < 8; ++a) {
        for (const std::size_t bit : {1u, 2u, 4u}) {
            if ((a & bit) != 0) continue;
            const Vec3& p = volume.corners[a];
            const Vec3& q = volume.corners[a | bit];
            const float dp = coordinate(p, across) - at, dq = coordinate(q, across) - at;
            if ((dp > 0.0f && dq > 0.0f) || (dp < 0.0f && dq < 0.0f)) continue;
            // An edge in the plane brings both its ends.
            const Vec3 crossing = dp == dq ? p : p + (q - p) * (dp / (dp - dq));
            for (const Vec3& c : {crossing, dp == dq ? q : crossing}) {
                const float along = coordinate(c, 1 - across);
                if (along >= from && along <= to) seen.Add(along, c.z);
            }
        }
    }
    // Each end line is vertical; each plane keeps it above or below a
    // height, normals pointing inside.
    for (const float end : {from, to}) {
        const float x = across == 0 ? at : end, y = across == 0 ? end : at;
        float bottom = -std::numeric_limits<float>::infinity(), top = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < volume.normals.size(); ++i) {
            const Vec3& n = volume.normals[i];
            const float rest = n.x * x + n.y * y + volume.distances[i];
            if (n.z > 0.0f) bottom = std::max(bottom, -rest / n.z);
            else if (n.z < 0.0f) top = std::min(top, -rest / n.z);
            else if (rest < 0.0f) bottom = std::numeric_limits<float>::infinity();
        }
        if (bottom <= top) seen.Add(end, bottom);
    }
    return seen;
}

} // namespace

void SceneRenderer::Draw() {
    if (m_warmUpPending) WarmUp();
    CRenderState rs;
    rs.viewMatrix = viewMatrix;
    // Each frame of every scene counts anew: a model's choice of triangles
    // serves one frame.
    static unsigned long long frames = 0;
    rs.faces.frame = ++frames;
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
    glGetIntegerv(GL_VIEWPORT, m_viewport);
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
        if (CModelInstance* model = ModelOf(r))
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
            if (CModelInstance* model = ModelOf(r))
                m_outlineModels.push_back({model, r});
        }
    }
    // A few are made faster here than handed over.
    if (m_outlineModels.size() < kFewestOutlinesAhead) return;
    for (const auto& [model, r] : m_outlineModels) {
        model->ViewOutlineIn(OutlineView(r));
        model->PrepareOutline(ToLocal(r, m_eye));
    }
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
        Vec3 lo = r->WorldBoxMin(), hi = r->WorldBoxMax();
        // The ground's surface may rise out of its box.
        float lowest = 0.0f, highest = 0.0f;
        if (r->GroundHeightsWithin(lo.x, lo.y, hi.x, hi.y, lowest, highest))
            lo.z = std::min(lo.z, lowest), hi.z = std::max(hi.z, highest);
        // The box's corner farthest behind the plane.
        const Vec3 back{farNormal.x >= 0.0f ? lo.x : hi.x, farNormal.y >= 0.0f ? lo.y : hi.y,
                        farNormal.z >= 0.0f ? lo.z : hi.z};
        if (!(farNormal.Dot(back) + farDistance >= 0.0f)) return nullptr;
    }
    // The near plane's rectangle, where the lines of sight start.
    Vec3 nearMin = m_viewVolume.corners[0], nearMax = nearMin;
    for (std::size_t k = 1; k < 4; ++k) {
        const Vec3& c = m_viewVolume.corners[k];
        nearMin.Set(std::min(nearMin.x, c.x), std::min(nearMin.y, c.y), std::min(nearMin.z, c.z));
        nearMax.Set(std::max(nearMax.x, c.x), std::max(nearMax.y, c.y), std::max(nearMax.z, c.z));
    }
    for (CRenderable* r : m_opaque) {
        // The ground is drawn over the whole of its box's ground plane.
        const Vec3 lo = r->WorldBoxMin(), hi = r->WorldBoxMax();
        float lowest = 0.0f, highest = 0.0f;
        if (!r->GroundHeightsWithin(lo.x, lo.y, hi.x, hi.y, lowest, highest)) continue;
        // The lines of sight starting over the ground start above it.
        const float x0 = std::max(nearMin.x, lo.x), y0 = std::max(nearMin.y, lo.y);
        const float x1 = std::min(nearMax.x, hi.x), y1 = std::min(nearMax.y, hi.y);
        if (x0 <= x1 && y0 <= y1 &&
            (!r->GroundHeightsWithin(x0, y0, x1, y1, lowest, highest) || !(highest < nearMin.z)))
            return nullptr;
        // Those starting beside it come over its edges above it, where they
        // come at all: they never reach under it but through it.
        if (!ViewEntersAbove(r, nearMin, nearMax, lo, hi)) return nullptr;
        return r;
    }
    return nullptr;
}

bool SceneRenderer::ViewEntersAbove(CRenderable* ground, const Vec3& nearMin, const Vec3& nearMax, const Vec3& lo,
                                    const Vec3& hi) {
    // The four walls standing on the ground's edges: along x at y = lo.y
    // and y = hi.y, along y at x = lo.x and x = hi.x. A line of sight comes
    // in through a wall only from a start on its outer side.
    struct Wall {
        int across; // the coordinate fixed on the wall: 0 x, 1 y
        float at, from, to;
        bool startsOutside;
    } walls[] = {{1, lo.y, lo.x, hi.x, nearMin.y < lo.y},
                 {1, hi.y, lo.x, hi.x, nearMax.y > hi.y},
                 {0, lo.x, lo.y, hi.y, nearMin.x < lo.x},
                 {0, hi.x, lo.y, hi.y, nearMax.x > hi.x}};
    for (const Wall& w : walls) {
        if (!w.startsOutside) continue;
        const WallSeen seen = SeenOnWall(m_viewVolume, w.across, w.at, w.from, w.to);
        if (!seen.meets) continue;
        // The ground along the stretch of its edge the view meets.
        float lowest = 0.0f, highest = 0.0f;
        const bool heights = w.across == 0
                                 ? ground->GroundHeightsWithin(w.at, seen.first, w.at, seen.last, lowest, highest)
                                 : ground->GroundHeightsWithin(seen.first, w.at, seen.last, w.at, lowest, highest);
        if (!heights || !(seen.lowest > highest + kVolumeFloorGap)) return false;
    }
    return true;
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
