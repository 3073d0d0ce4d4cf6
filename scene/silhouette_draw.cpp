// The GL side of shadow volumes and outline strokes (scene/silhouette.h).
#include "scene/silhouette.h"

#include "platform/gl.h"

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
