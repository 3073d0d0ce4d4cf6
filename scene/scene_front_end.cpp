// SceneRenderer::Draw, the frame's front end: what is in view (the members,
// the blended quads, the lights), which member takes the lights together and
// what each light brings it, which casters' shadow volumes are built ahead,
// which volumes each light counts and where they are cut off, the window
// rectangles a light's shadows lie in, and the lights reaching each blended
// quad. It fills the frame record (scene/internal/frame_record.h) and calls
// no GL; the passes (scene_passes.cpp) draw the record.
#include "scene/scene_renderer.h"

#include "core/kest_assert.h"
#include "render/frame_probe.h"
#include "render/frame_submit.h"
#include "render/geometry.h"
#include "scene/internal/frame_record.h"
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

// Tests compare the frame with the member taking the lights together
// laying its depth alone in the depth pass.
bool g_litDepthPass = true;
// Tests compare the frame with every triangle sent.
bool g_shownFaces = true;
const std::vector<CRenderable*> kNoneIgnored;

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
constexpr unsigned kAllStencilBits = ~0u;
// With a member taking the lights together, the n-th shadowed light counts
// in the bits below the ones the lights before it were folded into, and is
// folded into the highest of its own: 0x80, then 0x40, then 0x20.
constexpr unsigned kFirstShadowBit = 0x80;
// A light's shadows are gone over in at most this many rectangles.
constexpr std::size_t kMostShadowBoxes = 16;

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

void SceneRenderer::AllowLitDepthPass(bool allowed) { g_litDepthPass = allowed; }

void SceneRenderer::AllowShownFaces(bool allowed) { g_shownFaces = allowed; }

void SceneRenderer::Draw() {
    if (m_warmUpPending) WarmUp();
    FrameRecord& f = *m_frame;
    CRenderState rs;
    rs.viewMatrix = viewMatrix;
    // Each frame of every scene counts anew: a model's choice of triangles
    // serves one frame.
    static unsigned long long frames = 0;
    rs.faces.frame = ++frames;
    int viewport[4] = {};
    StartFrame(viewport);
    RecordView(f, viewport, false);
    LoadProjection(f);
    CullRenderables(f);
    CullBlended(f);
    CullLights(f);
    QueueWorker(f);
    f.together = PickTogether(f);
    RecordLights(f);
    PaintHighlightMaps(f);
    const int savedMaxLights = lightManager.maxLights;
    AmbientPass(f, rs);
    // The rasteriser fills each pass while this thread goes on to the next.
    SubmitDrawnCommands();
    RecordVolumes(f);
    const bool ambientWasOn = lightManager.AmbientOn();
    LightPasses(f, rs);
    NonOpaquePass(f, rs, ambientWasOn);
    // Outlines queued ahead are always drawn and the worker's queue emptied.
    if (f.outlines) OutlinePass(f);
    else OutlineWorker().Finish();
    SubmitDrawnCommands();
    RecordBlendedLights(f);
    BlendedPass(f, rs);
    CloseFrame(ambientWasOn, savedMaxLights);
    DrawOverlays();
    MarkFramePass("after the scene");
}

void SceneRenderer::RecordView(FrameRecord& f, const int viewport[4], bool warming) const {
    f.view = viewMatrix;
    f.projection = m_projection;
    std::copy(viewport, viewport + 4, f.viewport);
    f.viewProjection = MultiplyMatrix4(m_projection, viewMatrix);
    BuildViewVolume(f.viewVolume, f.viewProjection);
    f.eye = ViewVolumeApex(f.viewVolume);
    f.infiniteProjection = m_projection;
    f.infiniteProjection.m[10] = kInfiniteDepthScale;
    f.infiniteProjection.m[14] = kInfiniteDepthOffset;
    f.highlightPoint = HighlightPoint(f);
    f.warming = warming;
    f.shadows = shadowsEnabled;
    f.highlights = highlightsEnabled;
    f.outlines = outlinesEnabled;
    f.facesKnown = !warming && g_shownFaces;
    f.litDepthPass = g_litDepthPass;
    f.together = nullptr;
}

void SceneRenderer::CullRenderables(FrameRecord& f) const {
    f.opaque.clear();
    f.nonOpaque.clear();
    f.offMutual.clear();
    f.offAlone.clear();
    for (CRenderable* r : m_renderables) {
        if (BoxMeets(r, f.viewVolume)) (r->opaque ? f.opaque : f.nonOpaque).push_back(r);
        else (r->mutualShadows ? f.offMutual : f.offAlone).push_back(r);
    }
    const Vec3 eye = f.eye;
    std::sort(f.nonOpaque.begin(), f.nonOpaque.end(), [&eye](CRenderable* a, CRenderable* b) {
        const Vec3 da = BoxCentre(a) - eye, db = BoxCentre(b) - eye;
        return da.Dot(da) > db.Dot(db);
    });
}

void SceneRenderer::CullBlended(FrameRecord& f) const {
    f.blended.clear();
    CRenderState billboard;
    billboard.viewMatrix = f.view;
    for (CBlendedRenderable* b : m_blended) {
        if (b->boxDirty) {
            b->UpdateBox();
            b->boxDirty = false;
        }
        // Warming up, every quad draws as if in view.
        if (!f.warming && !BoxIntersectsPlanes(b->boxMin, b->boxMax, f.viewVolume)) continue;
        f.blended.push_back({b, 0, 0});
        const Vec3 d = b->position - f.eye;
        b->eyeDistance = std::sqrt(d.Dot(d));
        b->ComputeBillboard(billboard);
    }
    if (f.warming) return;
    std::sort(f.blended.begin(), f.blended.end(),
              [](const FrameBlended& a, const FrameBlended& b) { return a.quad->eyeDistance > b.quad->eyeDistance; });
}

void SceneRenderer::CullLights(FrameRecord& f) {
    f.lightList.clear();
    if (!lightsEnabled) return;
    for (CLight* light : lightManager) {
        if (BoundedByVolume(light) && !BoxIntersectsPlanes(light->volumeMin, light->volumeMax, f.viewVolume))
            continue;
        f.lightList.push_back(light);
    }
}

void SceneRenderer::QueueWorker(FrameRecord& f) {
    // The worker builds the volumes queued ahead, then makes the outlines.
    if (f.shadows) {
        m_volumeModels.clear();
        for (CRenderable* r : f.opaque) {
            if (!r->castsShadow) continue;
            if (CModelInstance* model = ModelOf(r)) m_volumeModels.push_back({model, r});
        }
        // A few are built faster in the shadow pass than handed over. The
        // volumes of the visible casters as each light's shadow pass asks for
        // them.
        if (m_volumeModels.size() >= kFewestOutlinesAhead) {
            const std::vector<Vec3>& view = f.viewVolume.corners;
            CConvexVolume nearPyramid;
            for (CLight* light : f.lightList) {
                if (!light->castsShadows) continue;
                nearPyramid.SetFrustumFromApex(light->position, kPyramidNear, view[0], view[1], view[3], view[2]);
                const bool spot = BoundedByVolume(light);
                for (const auto& [model, r] : m_volumeModels) {
                    if (spot && !BoxMeets(r, light->volume)) continue;
                    model->PrepareShadowVolume(ToLocal(r, light->position), !BoxMeets(r, nearPyramid));
                }
            }
        }
    }
    if (f.outlines) {
        f.outlineModels.clear();
        for (const FrameRecord::RenderableList* list : {&f.opaque, &f.nonOpaque})
            for (CRenderable* r : *list)
                if (CModelInstance* model = ModelOf(r)) f.outlineModels.push_back({model, r});
        // A few are made faster in the outline pass than handed over.
        if (f.outlineModels.size() >= kFewestOutlinesAhead) {
            for (const auto& [model, r] : f.outlineModels) {
                model->ViewOutlineIn(f.OutlineView(r));
                model->PrepareOutline(ToLocal(r, f.eye));
            }
        }
    }
    OutlineWorker().Start();
}

CRenderable* SceneRenderer::PickTogether(const FrameRecord& f) const {
    if (f.lightList.empty() || f.lightList.size() > static_cast<std::size_t>(LightsTogether::kMostLights))
        return nullptr;
    for (CRenderable* r : f.opaque)
        if (r->DrawsLightsTogether()) return r;
    return nullptr;
}

Vec3 SceneRenderer::HighlightPoint(const FrameRecord& f) const {
    Vec3 viewCentre;
    for (const Vec3& corner : f.viewVolume.corners) viewCentre += corner;
    viewCentre *= 1.0f / 8.0f;
    Vec3 viewDirection = viewCentre - f.eye;
    viewDirection.Normalize();
    return f.eye + viewDirection * highlightDistance;
}

void SceneRenderer::RecordLights(FrameRecord& f) const {
    const std::size_t count = f.lightList.size();
    f.lights.resize(count);
    f.shadowedLights = 0;
    for (std::size_t i = 0; i < count; ++i) {
        CLight& light = *f.lightList[i];
        FrameLight& record = f.lights[i];
        record.light = &light;
        record.shadowed = f.shadows && light.castsShadows;
        f.shadowedLights += record.shadowed ? 1 : 0;
        record.scissored = SpotWindow(f, light, record.scissor);
        // A spot reaches the members its volume meets.
        const bool spot = BoundedByVolume(&light);
        record.litMutual.clear();
        record.litAlone.clear();
        for (CRenderable* r : f.opaque) {
            if (r == f.together || (spot && !f.warming && !BoxMeets(r, light.volume))) continue;
            (r->mutualShadows ? record.litMutual : record.litAlone).push_back(r);
        }
        record.mutualVolumes.Clear();
        record.aloneVolumes.Clear();
        record.countBits = kAllStencilBits;
        record.fold = false;
        record.shadowBit = 0;
    }
    if (!f.together) return;
    // The ambient pass's light, which the member lays on with the lights:
    // the light model's ambient as the manager hands it to GL, black while
    // the term is off.
    f.sceneAmbient = lightManager.ModelAmbient();
    for (std::size_t i = 0; i < std::min(count, static_cast<std::size_t>(LightsTogether::kMostLights)); ++i) {
        CLight& light = *f.lightList[i];
        FrameTogetherLight& together = f.togetherLights[i];
        const FrameLight& record = f.lights[i];
        const float whole[4] = {-kWholeWindow, -kWholeWindow, kWholeWindow, kWholeWindow};
        std::copy(std::begin(whole), std::end(whole), together.window);
        if (record.scissored) {
            const ScissorRect& rect = record.scissor;
            together.window[0] = static_cast<float>(rect.x);
            together.window[1] = static_cast<float>(rect.y);
            together.window[2] = static_cast<float>(rect.x + rect.width);
            together.window[3] = static_cast<float>(rect.y + rect.height);
        }
        const bool spot = BoundedByVolume(&light);
        together.reaches = (!spot || f.warming || BoxMeets(f.together, light.volume)) &&
                           light.Influence(kOrigin, kSingleLightRadius) > 0.0f;
    }
    // The depth pass draws that member where no light's shadow falls: over
    // the whole window.
    f.shadowBoxes[0].assign(1, WindowBox{0, 0, GetScreenWidth(), GetScreenHeight()});
}

bool SceneRenderer::SpotWindow(const FrameRecord& f, CLight& light, ScissorRect& rect) const {
    if (!BoundedByVolume(&light)) return false;
    const float halfW = static_cast<float>(GetScreenWidth()) * 0.5f;
    const float halfH = static_cast<float>(GetScreenHeight()) * 0.5f;
    return SpotScissorRect(light.volume.corners, f.viewProjection, halfW, halfH, rect);
}

void SceneRenderer::RecordVolumes(FrameRecord& f) {
    f.shadowFloor = ShadowVolumeFloor(f);
    const bool cut = std::isfinite(f.shadowFloor);
    // The member taking the lights together holds a record for each of its
    // lights, found by the light's place in the frame's list.
    KEST_ASSERT(!f.together || f.lights.size() <= static_cast<std::size_t>(LightsTogether::kMostLights));
    m_togetherShadows.resize(static_cast<std::size_t>(LightsTogether::kMostLights));
    for (TogetherShadows& shadows : m_togetherShadows) {
        shadows.counted = shadows.unbounded = false;
        shadows.shadows.clear();
    }
    const std::vector<Vec3>& view = f.viewVolume.corners;
    CConvexVolume nearPyramid;
    unsigned countBits = kAllStencilBits;
    int shadowsCounted = 0;
    unsigned shadowedSet = 0; // bit i: light i casts a shadow on that member
    for (std::size_t i = 0; i < f.lights.size(); ++i) {
        FrameLight& record = f.lights[i];
        const CLight& light = *record.light;
        // With shadowed lights before it and a member taking them together,
        // a light counts below the bits their counts were folded into.
        if (f.together && record.shadowed) countBits = shadowsCounted == 0 ? kAllStencilBits : 0xffu >> shadowsCounted;
        record.countBits = countBits;
        TogetherShadows* shadows =
            f.together && i < static_cast<std::size_t>(LightsTogether::kMostLights) ? &m_togetherShadows[i] : nullptr;
        if (record.shadowed) {
            nearPyramid.SetFrustumFromApex(light.position, kPyramidNear, view[0], view[1], view[3], view[2]);
            RecordShadowPass(f, light, nearPyramid, record.litMutual, f.offMutual, record.mutualVolumes, shadows,
                             cut);
            RecordShadowPass(f, light, nearPyramid, record.litAlone, f.offAlone, record.aloneVolumes, shadows, cut);
        }
        if (shadows) MergeOverlapping(shadows->shadows, kMostShadowBoxes);
        if (shadows && record.shadowed && shadows->counted) {
            // A lone shadowed light's counts are read as they are; a light
            // without volumes casts no shadow.
            unsigned bit = kAllStencilBits;
            if (f.shadowedLights > 1) {
                bit = kFirstShadowBit >> shadowsCounted;
                // One of the bits this light counted in, above those the
                // next light counts in: else the fold would merge counts.
                KEST_ASSERT(bit != 0 && (bit & countBits) == bit);
                record.fold = true;
            }
            record.shadowBit = bit;
            shadowedSet |= 1u << i;
        }
        if (record.shadowed) ++shadowsCounted;
    }
    if (!f.together) return;
    // The rectangles of each set of the lights that cast a shadow on it: a
    // fold goes over one light's, the member's lit draws over each set's.
    for (unsigned set = 1; set <= shadowedSet; ++set)
        if ((set & ~shadowedSet) == 0) ShadowBoxes(f, set, f.shadowBoxes[set]);
}

void SceneRenderer::RecordShadowPass(const FrameRecord& f, const CLight& light, const CConvexVolume& nearPyramid,
                                     const RenderableList& visible, const RenderableList& offScreen,
                                     FrameVolumes& out, TogetherShadows* shadows, bool cut) {
    out.Clear();
    // A light outside the view can throw the shadows of off-screen casters
    // that meet its hull with the view into it.
    if (!PointInsidePlanes(light.position, f.viewVolume)) {
        const CConvexVolume casters = light.BuildShadowCasterVolume(f.viewVolume);
        for (CRenderable* r : offScreen)
            if (r->castsShadow && BoxMeets(r, casters)) RecordVolume(f, r, light, nearPyramid, out.offScreen, shadows, cut);
    }
    for (CRenderable* r : visible)
        if (r->castsShadow) RecordVolume(f, r, light, nearPyramid, out.visible, shadows, cut);
}

void SceneRenderer::RecordVolume(const FrameRecord& f, CRenderable* r, const CLight& light,
                                 const CConvexVolume& nearPyramid, std::vector<FrameVolume>& out,
                                 TogetherShadows* shadows, bool cut) const {
    // A volume that cannot hold the eye is counted without caps. One with
    // caps counts behind the surface too, so it keeps its far cap and sides
    // whole.
    FrameVolume volume;
    volume.member = r;
    volume.noCaps = !BoxMeets(r, nearPyramid);
    volume.floor = cut && volume.noCaps ? VolumeFloor(f, r, light.position) : f.shadowFloor;
    if (shadows) AddShadowBox(f, *shadows, r, light.position, cut && volume.noCaps, volume.floor);
    out.push_back(volume);
}

float SceneRenderer::ShadowVolumeFloor(const FrameRecord& f) {
    // What is counted along a pixel's line of sight starts at the near
    // plane; GL draws on past the far plane of the culling volume.
    SightView& view = m_sightView;
    view.planes.normals.assign(f.viewVolume.normals.begin(), f.viewVolume.normals.begin() + kFarPlane);
    view.planes.distances.assign(f.viewVolume.distances.begin(), f.viewVolume.distances.begin() + kFarPlane);
    view.eye = f.eye;
    view.nearLowest = f.viewVolume.corners[0].z;
    for (std::size_t k = 1; k < 4; ++k) view.nearLowest = std::min(view.nearLowest, f.viewVolume.corners[k].z);
    float lowest = view.nearLowest;
    for (CRenderable* r : f.opaque) lowest = std::min(lowest, r->LowestVisibleHeight(view));
    m_cutGround = std::isfinite(lowest) ? GroundUnderView(f) : nullptr;
    return lowest - kShadowFloorGap;
}

CRenderable* SceneRenderer::GroundUnderView(const FrameRecord& f) const {
    // Everything drawn lies before the far plane, so a point of ground
    // inside the view's other planes on a line of sight is drawn: its
    // chunk meets the view.
    const Vec3& farNormal = f.viewVolume.normals[kFarPlane];
    const float farDistance = f.viewVolume.distances[kFarPlane];
    for (CRenderable* r : f.opaque) {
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
    Vec3 nearMin = f.viewVolume.corners[0], nearMax = nearMin;
    for (std::size_t k = 1; k < 4; ++k) {
        const Vec3& c = f.viewVolume.corners[k];
        nearMin.Set(std::min(nearMin.x, c.x), std::min(nearMin.y, c.y), std::min(nearMin.z, c.z));
        nearMax.Set(std::max(nearMax.x, c.x), std::max(nearMax.y, c.y), std::max(nearMax.z, c.z));
    }
    for (CRenderable* r : f.opaque) {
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
        if (!ViewEntersAbove(f, r, nearMin, nearMax, lo, hi)) return nullptr;
        return r;
    }
    return nullptr;
}

bool SceneRenderer::ViewEntersAbove(const FrameRecord& f, CRenderable* ground, const Vec3& nearMin,
                                    const Vec3& nearMax, const Vec3& lo, const Vec3& hi) const {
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
        const WallSeen seen = SeenOnWall(f.viewVolume, w.across, w.at, w.from, w.to);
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

float SceneRenderer::VolumeFloor(const FrameRecord& f, CRenderable* r, const Vec3& from) const {
    if (!m_cutGround) return f.shadowFloor;
    Vec3 footprint[16];
    if (!ShadowFootprint(r->WorldBoxMin(), r->WorldBoxMax(), from, f.shadowFloor, footprint)) return f.shadowFloor;
    Vec3 lo = footprint[0], hi = lo;
    for (const Vec3& p : footprint) {
        lo.Set(std::min(lo.x, p.x), std::min(lo.y, p.y), 0.0f);
        hi.Set(std::max(hi.x, p.x), std::max(hi.y, p.y), 0.0f);
    }
    float lowest = 0.0f, highest = 0.0f;
    if (!m_cutGround->GroundHeightsWithin(lo.x, lo.y, hi.x, hi.y, lowest, highest)) return f.shadowFloor;
    return std::max(f.shadowFloor, lowest - kVolumeFloorGap);
}

void SceneRenderer::AddShadowBox(const FrameRecord& f, TogetherShadows& light, CRenderable* r, const Vec3& from,
                                 bool bounded, float floor) const {
    light.counted = true;
    if (f.warming) light.unbounded = true;
    if (light.unbounded) return;
    ScissorRect rect;
    const float halfW = static_cast<float>(GetScreenWidth()) * 0.5f;
    const float halfH = static_cast<float>(GetScreenHeight()) * 0.5f;
    if (!bounded ||
        !ShadowScissorRect(r->WorldBoxMin(), r->WorldBoxMax(), from, floor, f.viewProjection, halfW, halfH, rect)) {
        light.unbounded = true;
        return;
    }
    light.shadows.push_back({rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
}

void SceneRenderer::ShadowBoxes(const FrameRecord& f, unsigned set, std::vector<WindowBox>& out) {
    out.assign(1, WindowBox{0, 0, GetScreenWidth(), GetScreenHeight()});
    for (int i = 0; i < LightsTogether::kMostLights; ++i) {
        if ((set & (1u << i)) == 0) continue;
        const TogetherShadows& light = m_togetherShadows[static_cast<std::size_t>(i)];
        const WindowBox inside = PixelsInside(f.togetherLights[i].window);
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

void SceneRenderer::RecordBlendedLights(FrameRecord& f) {
    f.blendedLights.clear();
    for (FrameBlended& blended : f.blended) {
        CBlendedRenderable* b = blended.quad;
        blended.firstLight = static_cast<std::uint32_t>(f.blendedLights.size());
        blended.lightCount = 0;
        if (!b->lit) continue;
        for (CLight* light : f.lightList) {
            if (BoundedByVolume(light)) {
                if (b->boxDirty) {
                    b->UpdateBox();
                    b->boxDirty = false;
                }
                if (!BoxIntersectsPlanes(b->boxMin, b->boxMax, light->volume)) continue;
            }
            const Vec3& from = light->position;
            if (!PickAlongSegment(from.x, from.y, from.z, b->position.x, b->position.y, b->position.z, kNoneIgnored))
                continue;
            f.blendedLights.push_back(light);
            ++blended.lightCount;
        }
    }
}
