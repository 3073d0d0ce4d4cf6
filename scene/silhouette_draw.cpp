// The GL side of shadow volumes and outline strokes (scene/silhouette.h),
// and the model instance's outline (kept while nothing it depends on
// changes) and shadow-volume slots.
#include "scene/silhouette.h"

#include "platform/gl.h"
#include "platform/window.h"
#include "scene/internal/outline_worker.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool g_twoSidedAllowed = true;

// glStencilOpSeparate of the current window's context (OpenGL 2.0), or
// none; looked up again in each new window.
PFNGLSTENCILOPSEPARATEPROC StencilOpSeparate() {
    static std::uint32_t window = 0;
    static PFNGLSTENCILOPSEPARATEPROC separate = nullptr;
    if (window != PlatformWindowSerial()) {
        window = PlatformWindowSerial();
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        separate = version && std::atoi(version) >= 2
                       ? reinterpret_cast<PFNGLSTENCILOPSEPARATEPROC>(PlatformGetProcAddress("glStencilOpSeparate"))
                       : nullptr;
    }
    return g_twoSidedAllowed ? separate : nullptr;
}

void SendVolume(const ShadowVolumeRecord& record) {
    if (!record.sides.empty()) {
        glVertexPointer(4, GL_FLOAT, 0, record.sides.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(record.sides.size()));
    }
    if (!record.noCapsNeeded && !record.caps.empty()) {
        glVertexPointer(4, GL_FLOAT, 0, record.caps.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(record.caps.size()));
    }
}

// Within a shadow pass's run of model volumes: the state set for the
// two-sided draw of volumes of one caps mode, or none set yet (-1).
bool g_volumeBatch = false;
int g_batchMode = -1; // 1: without caps, 0: with caps
PFNGLSTENCILOPSEPARATEPROC g_batchSeparate = nullptr;

// The stencil counts of each side for one draw of both.
void SetTwoSidedCounts(PFNGLSTENCILOPSEPARATEPROC separate, bool noCapsNeeded) {
    if (noCapsNeeded) {
        separate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        separate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
    } else {
        separate(GL_FRONT, GL_KEEP, GL_DECR_WRAP, GL_KEEP);
        separate(GL_BACK, GL_KEEP, GL_INCR_WRAP, GL_KEEP);
    }
}

// What a two-sided draw of a volume leaves: culling on, the one-sided
// count of its mode's second side, no vertex array.
void LeaveTwoSidedState(bool noCapsNeeded) {
    glEnable(GL_CULL_FACE);
    if (noCapsNeeded) glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    else glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

void AllowTwoSidedStencil(bool allowed) { g_twoSidedAllowed = allowed; }

void BeginShadowVolumes() {
    g_batchSeparate = StencilOpSeparate();
    g_volumeBatch = g_batchSeparate != nullptr;
    g_batchMode = -1;
}

void EndShadowVolumes() {
    if (g_volumeBatch && g_batchMode >= 0) LeaveTwoSidedState(g_batchMode == 1);
    g_volumeBatch = false;
    g_batchMode = -1;
}

void BreakShadowVolumes() {
    if (g_volumeBatch && g_batchMode >= 0) LeaveTwoSidedState(g_batchMode == 1);
    g_batchMode = -1;
}

void DrawShadowVolumeGeometry(const ShadowVolumeRecord& record) {
    if (g_volumeBatch) {
        const int mode = record.noCapsNeeded ? 1 : 0;
        if (mode != g_batchMode) {
            if (g_batchMode < 0) {
                glEnableClientState(GL_VERTEX_ARRAY);
                glFrontFace(GL_CCW);
                glDisable(GL_CULL_FACE);
            }
            SetTwoSidedCounts(g_batchSeparate, record.noCapsNeeded);
            g_batchMode = mode;
        }
        SendVolume(record);
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    if (const PFNGLSTENCILOPSEPARATEPROC separate = StencilOpSeparate()) {
        // Both sides in one draw, each with its own count: the rasteriser
        // fills the volume once instead of twice. The counts of the two
        // sides interleave, so they wrap rather than stop at 0 and 255.
        glFrontFace(GL_CCW);
        SetTwoSidedCounts(separate, record.noCapsNeeded);
        glDisable(GL_CULL_FACE);
        SendVolume(record);
        LeaveTwoSidedState(record.noCapsNeeded);
        return;
    }
    if (record.noCapsNeeded) {
        glFrontFace(GL_CCW);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    } else {
        glFrontFace(GL_CW);
        glStencilOp(GL_KEEP, GL_INCR, GL_KEEP);
    }
    SendVolume(record);
    if (record.noCapsNeeded) {
        glFrontFace(GL_CW);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    } else {
        glFrontFace(GL_CCW);
        glStencilOp(GL_KEEP, GL_DECR, GL_KEEP);
    }
    SendVolume(record);
    glFrontFace(GL_CCW);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void ShadowVolumeRecord::Rebuild(unsigned& first, int& count) {
    first = glGenLists(1);
    count = first ? 1 : 0;
    if (!first) return;
    // The list holds the whole draw, state and all.
    const bool batch = g_volumeBatch;
    g_volumeBatch = false;
    glNewList(first, GL_COMPILE);
    DrawShadowVolumeGeometry(*this);
    glEndList();
    g_volumeBatch = batch;
}

namespace {

// Within the outline pass: the client arrays are set for strokes, and the
// last corner drawn.
bool g_strokeBatch = false;
bool g_strokeDrawn = false;
OutlineCorner g_lastCorner;

void SetStrokeArrays() {
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    for (const GLenum unused : {GL_NORMAL_ARRAY, GL_INDEX_ARRAY, GL_EDGE_FLAG_ARRAY, GL_FOG_COORD_ARRAY,
                                GL_SECONDARY_COLOR_ARRAY})
        glDisableClientState(unused);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
}

// The current colour and coordinates as the last corner left them.
void LeaveLastCorner(const OutlineCorner& last) {
    glColor4f(last.r, last.g, last.b, last.a);
    glTexCoord2f(last.s, last.t);
}

} // namespace

void DrawOutlineStrokes(const std::vector<OutlineCorner>& corners, const OutlineCorner* last) {
    if (!last) {
        if (corners.empty()) return;
        last = &corners.back();
    }
    const bool batch = g_strokeBatch;
    if (!corners.empty()) {
        if (!batch) SetStrokeArrays();
        glTexCoordPointer(2, GL_FLOAT, sizeof(OutlineCorner), &corners[0].s);
        glColorPointer(4, GL_FLOAT, sizeof(OutlineCorner), &corners[0].r);
        glVertexPointer(3, GL_FLOAT, sizeof(OutlineCorner), &corners[0].x);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(corners.size()));
        if (!batch) glPopClientAttrib();
    }
    if (batch) {
        g_strokeDrawn = true;
        g_lastCorner = *last;
        return;
    }
    LeaveLastCorner(*last);
}

void BeginOutlineStrokes() {
    SetStrokeArrays();
    g_strokeBatch = true;
    g_strokeDrawn = false;
}

void EndOutlineStrokes() {
    g_strokeBatch = false;
    glPopClientAttrib();
    if (g_strokeDrawn) LeaveLastCorner(g_lastCorner);
}

namespace {

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

} // namespace

void CModelInstance::MakeOutline(const Vec3& eye, const Vec3& boxMin, const Vec3& boxMax) {
    OutlineCache& kept = m_outline;
    // Vertices that changed since the last outline make everything anew;
    // ones that stood still keep their triangles' planes from then on.
    if (kept.desc != desc || !SameBits(kept.positions, vertices.positions) ||
        !SameBits(kept.normals, vertices.normals)) {
        kept.desc = desc;
        kept.positions = vertices.positions;
        kept.normals = vertices.normals;
        kept.planesKept = false;
        kept.strokesKept = false;
    } else if (!kept.planesKept) {
        ComputeTrianglePlanes(desc->indices, vertices.positions, kept.planes);
        kept.planesKept = true;
    }
    if (kept.strokesKept && SameBits(kept.eye, eye) && SameBits(kept.boxMin, boxMin) &&
        SameBits(kept.boxMax, boxMax) && kept.weight == outlineWeight)
        return;
    // Scratch kept between calls, one set for each thread that makes outlines.
    thread_local std::vector<float> facing;
    thread_local std::vector<std::uint32_t> edges;
    thread_local std::vector<float> weights;
    weights.clear();
    if (kept.planesKept)
        FindMeshSilhouette(desc->indices, desc->edgeNeighbours, kept.planes, eye, facing, edges, weights,
                           kOutlineThreshold);
    else
        desc->FindSilhouette(this, eye, facing, edges, weights, kOutlineThreshold);
    if (outlineWeight < 1.0f)
        for (float& w : weights) w *= outlineWeight;
    BuildOutlineStrokes(vertices.positions, vertices.normals, edges, weights, eye, boxMin, boxMax, kept.corners);
    kept.shownKept = false;
    kept.eye = eye;
    kept.boxMin = boxMin;
    kept.boxMax = boxMax;
    kept.weight = outlineWeight;
    kept.strokesKept = true;
}

namespace {

bool SameView(const ShownFaces& a, const ShownFaces& b) {
    return a.known == b.known && a.left == b.left && a.bottom == b.bottom && a.width == b.width &&
           a.height == b.height && a.halfWidth == b.halfWidth && a.halfHeight == b.halfHeight &&
           std::memcmp(a.toClip.m, b.toClip.m, sizeof a.toClip.m) == 0;
}

} // namespace

void CModelInstance::KeepShownStrokes(const ShownFaces& view) {
    OutlineCache& kept = m_outline;
    if (!view.known || (kept.shownKept && SameView(kept.shownFor, view))) return;
    KeepStrokesOnPixels(kept.corners, view, kept.shown);
    kept.shownFor = view;
    kept.shownKept = true;
}

void CModelInstance::DrawKeptOutline(const ShownFaces& view) {
    const OutlineCache& kept = m_outline;
    if (!view.known || kept.corners.empty()) {
        DrawOutlineStrokes(kept.corners);
        return;
    }
    KeepShownStrokes(view);
    DrawOutlineStrokes(kept.shown, &kept.corners.back());
}

void CModelInstance::ViewOutlineIn(const ShownFaces& view) { m_outlineView = view; }

void CModelInstance::PrepareOutline(const Vec3& eye) {
    const ShownFaces view = m_outlineView;
    m_outlineView.known = false;
    if (!(outlineWeight > 0.0f) || !desc) return;
    m_queuedView = view;
    m_queuedEye = eye;
    m_queuedBoxMin = WorldBoxMin();
    m_queuedBoxMax = WorldBoxMax();
    m_outlineJob = OutlineWorker().Queue(this);
}

void CModelInstance::MakeQueuedOutline() {
    MakeOutline(m_queuedEye, m_queuedBoxMin, m_queuedBoxMax);
    KeepShownStrokes(m_queuedView);
}

void CModelInstance::DrawOutline(float eyeX, float eyeY, float eyeZ) {
    const ShownFaces view = m_outlineView;
    m_outlineView.known = false;
    if (!(outlineWeight > 0.0f)) return;
    animateFrames = 2;
    if (!desc) return;
    // A queued outline is made before anything here reads the cache; made
    // for another eye or box, or from vertices changed since, the cache
    // sees it and makes the strokes anew.
    const Vec3 eye{eyeX, eyeY, eyeZ};
    const Vec3 boxMin = WorldBoxMin();
    const Vec3 boxMax = WorldBoxMax();
    const OutlineCache& kept = m_outline;
    if (m_outlineJob >= 0) {
        OutlineWorker().WaitFor(m_outlineJob);
        if (kept.strokesKept && kept.desc == desc && SameBits(kept.eye, eye) && SameBits(kept.boxMin, boxMin) &&
            SameBits(kept.boxMax, boxMax) && kept.weight == outlineWeight &&
            SameBits(kept.positions, vertices.positions) && SameBits(kept.normals, vertices.normals)) {
            DrawKeptOutline(view);
            return;
        }
    }
    MakeOutline(eye, boxMin, boxMax);
    DrawKeptOutline(view);
}

namespace {

bool Serves(const ShadowVolumeRecord& record, const Vec3& light, bool noCapsNeeded) {
    return record.noCapsNeeded == noCapsNeeded && record.lightPosition.NearlyEquals(light);
}

} // namespace

void CModelInstance::PrepareShadowVolume(const Vec3& light, bool noCapsNeeded) {
    if (!desc) return;
    for (const std::unique_ptr<ShadowVolumeRecord>& record : shadowCache)
        if (Serves(*record, light, noCapsNeeded)) return;
    for (const QueuedVolume& queued : m_queuedVolumes)
        if (queued.record && Serves(*queued.record, light, noCapsNeeded)) return;
    auto record = std::make_unique<ShadowVolumeRecord>();
    record->lightPosition = light;
    record->noCapsNeeded = noCapsNeeded;
    record->instance = this;
    const auto volume = static_cast<std::int32_t>(m_queuedVolumes.size());
    m_queuedVolumes.push_back({std::move(record), -1});
    m_queuedVolumes.back().job = OutlineWorker().Queue(this, volume);
}

void CModelInstance::MakeQueuedShadowVolume(std::int32_t volume) {
    desc->BuildShadowVolume(this, *m_queuedVolumes[static_cast<std::size_t>(volume)].record);
}

void CModelInstance::ForgetQueuedJobs() {
    m_outlineJob = -1;
    m_queuedVolumes.clear();
}

void CModelInstance::DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) {
    if (!desc) return;
    animateFrames = 2;
    const Vec3 light{lx, ly, lz};
    for (const std::unique_ptr<ShadowVolumeRecord>& record : shadowCache) {
        if (!Serves(*record, light, noCapsNeeded)) continue;
        // The second use: the volume goes into a list that the registry
        // compiles again after the window is made anew.
        g_DisplayListRegistry.Add(record.get());
        if (!record->firstList) record->Rebuild(record->firstList, record->listCount);
        if (record->firstList) {
            BreakShadowVolumes();
            glCallList(record->firstList);
        }
        record->used = true;
        return;
    }
    // A queued record's light and caps mode stand still while the worker
    // builds its volume.
    for (QueuedVolume& queued : m_queuedVolumes) {
        if (!queued.record || !Serves(*queued.record, light, noCapsNeeded)) continue;
        OutlineWorker().WaitFor(queued.job);
        queued.record->used = true;
        DrawShadowVolumeGeometry(*queued.record);
        shadowCache.insert(shadowCache.begin(), std::move(queued.record));
        return;
    }
    auto record = std::make_unique<ShadowVolumeRecord>();
    record->lightPosition = light;
    record->noCapsNeeded = noCapsNeeded;
    record->instance = this;
    record->used = true;
    desc->BuildShadowVolume(this, *record);
    DrawShadowVolumeGeometry(*record);
    shadowCache.insert(shadowCache.begin(), std::move(record));
}
