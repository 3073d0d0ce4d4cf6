// The GL side of shadow volumes and outline strokes (scene/silhouette.h),
// and the model instance's outline and shadow-volume slots.
#include "scene/silhouette.h"

#include "platform/gl.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"

#include <memory>

namespace {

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

} // namespace

void DrawShadowVolumeGeometry(const ShadowVolumeRecord& record) {
    glEnableClientState(GL_VERTEX_ARRAY);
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
    glNewList(first, GL_COMPILE);
    DrawShadowVolumeGeometry(*this);
    glEndList();
}

void DrawOutlineStrokes(const std::vector<OutlineStroke>& strokes) {
    if (strokes.empty()) return;
    static const float kTexCoords[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    glBegin(GL_QUADS);
    for (const OutlineStroke& s : strokes) {
        glColor4f(1.0f, 1.0f, 1.0f, s.alpha);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2f(kTexCoords[k][0], kTexCoords[k][1]);
            glVertex3f(s.corners[k].x, s.corners[k].y, s.corners[k].z);
        }
    }
    glEnd();
}

void CModelInstance::DrawOutline(float eyeX, float eyeY, float eyeZ) {
    if (!(outlineWeight > 0.0f)) return;
    animateFrames = 2;
    if (!desc) return;
    static std::vector<float> facing;
    static std::vector<std::uint32_t> edges;
    static std::vector<float> weights;
    const Vec3 eye{eyeX, eyeY, eyeZ};
    weights.clear();
    desc->FindSilhouette(this, eye, facing, edges, weights, kOutlineThreshold);
    if (outlineWeight < 1.0f)
        for (float& w : weights) w *= outlineWeight;
    const Vec3 boxMin = WorldBoxMin();
    const Vec3 boxMax = WorldBoxMax();
    DrawOutlineStrokes(
        BuildOutlineStrokes(vertices.positions, vertices.normals, edges, weights, eye, boxMin, boxMax));
}

void CModelInstance::DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) {
    if (!desc) return;
    animateFrames = 2;
    const Vec3 light{lx, ly, lz};
    for (const std::unique_ptr<ShadowVolumeRecord>& record : shadowCache) {
        if (record->noCapsNeeded != noCapsNeeded || !record->lightPosition.NearlyEquals(light)) continue;
        // The second use: the volume goes into a list that the registry
        // compiles again after the window is made anew.
        g_DisplayListRegistry.Add(record.get());
        if (!record->firstList) record->Rebuild(record->firstList, record->listCount);
        if (record->firstList) glCallList(record->firstList);
        record->used = true;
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
