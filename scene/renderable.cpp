/*
 * Unlinks members from their renderer when they are destroyed and refreshes a renderable's cached
 * matrices and boxes on demand. The world box draws on the local box and the world matrix, the
 * inverse on the world matrix. Refreshing one cache does not mark those built on it, so whoever
 * moves an object must set each affected flag.
 */
#include "scene/renderable.h"

#include "scene/scene_renderer.h"

CRenderable::~CRenderable() {
    // The derived part is already gone here, so the removal must not reach a pure virtual method
    // of this object.
    if (m_link.owner) m_link.owner->RemoveRenderable(this);
}

CBlendedRenderable::~CBlendedRenderable() {
    if (m_link.owner) m_link.owner->RemoveBlended(this);
}

CSceneOverlay::~CSceneOverlay() {
    if (m_link.owner) m_link.owner->RemoveOverlay(this);
}

void CRenderable::UpdateLocalBounds() {
    if (!localBoundsDirty) return;
    ComputeLocalBounds(&localMin, &localMax);
    localBoundsDirty = false;
}

void CRenderable::UpdateWorldBox() {
    UpdateLocalBounds();
    const Matrix4& m = WorldMatrix();
    bool first = true;
    for (int k = 0; k < 8; ++k) {
        // The bits of k pick the corner: 5 takes the largest x, the smallest y and the largest z.
        // All eight are needed, as a rotation can make any of them the extreme.
        const Vec3 local{(k & 1) ? localMax.x : localMin.x, (k & 2) ? localMax.y : localMin.y,
                         (k & 4) ? localMax.z : localMin.z};
        Vec3 c;
        TransformPoint(c, m, local);
        if (first) {
            worldMin = worldMax = c;
            first = false;
            continue;
        }
        // The else is enough because the first corner set both ends: a value below the minimum
        // cannot also exceed the maximum.
        if (c.x < worldMin.x) worldMin.x = c.x; else if (c.x > worldMax.x) worldMax.x = c.x;
        if (c.y < worldMin.y) worldMin.y = c.y; else if (c.y > worldMax.y) worldMax.y = c.y;
        if (c.z < worldMin.z) worldMin.z = c.z; else if (c.z > worldMax.z) worldMax.z = c.z;
    }
}

void CRenderable::MarkGeometryChanged() {
    worldBoxDirty = true;
    localBoundsDirty = true;
    warmupFrames = 2;
}

void CRenderable::RefreshGeometry() {
    MarkGeometryChanged();
    UpdateWorldBox();
    worldBoxDirty = false;
}

float CRenderable::LowestVisibleHeight(const SightView&) { return WorldBoxMin().z; }

bool CRenderable::GroundHeightsWithin(float, float, float, float, float&, float&) { return false; }

Vec3 CRenderable::WorldBoxMin() {
    if (worldBoxDirty) {
        UpdateWorldBox();
        worldBoxDirty = false;
    }
    return worldMin;
}

Vec3 CRenderable::WorldBoxMax() {
    if (worldBoxDirty) {
        UpdateWorldBox();
        worldBoxDirty = false;
    }
    return worldMax;
}

const Matrix4& CRenderable::WorldMatrix() {
    if (worldMatrixDirty) {
        float scratch[16] = {};
        const float* m = ComputeWorldMatrix(scratch);
        // Copied from the returned pointer, not from scratch, since an override may return floats
        // kept elsewhere.
        for (int i = 0; i < 16; ++i) worldMatrix.m[i] = m[i];
        worldMatrixDirty = false;
    }
    return worldMatrix;
}

const Matrix4& CRenderable::InverseWorldMatrix() {
    if (inverseWorldDirty) {
        // WorldMatrix refreshes itself first; the copy is then inverted in place, leaving the
        // cached world matrix untouched.
        inverseWorldMatrix = WorldMatrix();
        InvertMatrix4(inverseWorldMatrix);
        inverseWorldDirty = false;
    }
    return inverseWorldMatrix;
}
