// The paint items' placement and bookkeeping: capture sizes, the swirl's
// mesh, the imprint's pose and world matrix, every item's bounds, and the
// terrain the script commands paint on. The GL side is paint_items_draw.cpp.
#include "terrain/paint_items.h"

#include "core/math_constants.h"
#include "render/texture_manager.h"
#include "scene/model_desc.h"

#include <algorithm>
#include <cmath>

namespace {

// Rotations no longer than this are left out of an imprint's placement.
constexpr float kLeastRotation = 0.0001f;

PaintTerrainSource g_terrainSource = nullptr;

} // namespace

// ---------------------------------------------------------------- swirl

CPaintSwirl::~CPaintSwirl() {
    if (texture) ReleaseScratchTexture(texture);
}

int CPaintSwirl::CaptureSide(float radius) {
    const float s = radius * 75.0f;
    if (s > 128.0f) return 512;
    if (s > 64.0f) return 256;
    if (s > 32.0f) return 128;
    if (s > 16.0f) return 64;
    return 32;
}

void CPaintSwirl::GetBounds(Vec2* min, Vec2* max) {
    *min = centre - Vec2{radius, radius};
    *max = centre + Vec2{radius, radius};
}

bool CPaintSwirl::DrawsWithinBounds() const {
    // A point f of the way in lies at most 1 - f + f²|swell| + f|offset|
    // radii from the centre, which is 1 at most while the sum stays 1.
    return std::fabs(swell) + std::sqrt(offset.x * offset.x + offset.y * offset.y) <= 1.0f;
}

void CPaintSwirl::BuildMesh(Vec2* texCoords, Vec2* vertices) const {
    for (int s = 0; s < kSegments; ++s) {
        const float angle = 360.0f * static_cast<float>(s) / static_cast<float>(kSegments) * kDegreesToRadiansF;
        for (int k = 0; k < kRings; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(kRings);
            const int index = s * kRings + k;
            Vec2 t{0.0f, 1.0f - f};
            t.Rotate(angle);
            texCoords[index] = {(t.x + 1.0f) / 2.0f, 1.0f - (t.y + 1.0f) / 2.0f};
            const float w = f * f;
            Vec2 v{0.0f, w * swell + 1.0f - f};
            v.Rotate(w * twist * kDegreesToRadiansF);
            v.Rotate(angle);
            vertices[index] = v + offset.Scaled(f);
        }
    }
}

// -------------------------------------------------------------- imprint

const float* CImprintModel::ComputeWorldMatrix(float* scratch) {
    const Vec2 at = owner->position;
    const Vec3 r = owner->rotation;
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // The rotation about the unit axis (x, y, z), as glRotate builds it.
    float x = 0.0f, y = 0.0f, z = 1.0f, c = 1.0f, s = 0.0f;
    if (length > kLeastRotation) {
        x = r.x / length;
        y = r.y / length;
        z = r.z / length;
        const float radians = length * kRadiansToDegreesRoughF * kDegreesToRadiansF;
        c = std::cos(radians);
        s = std::sin(radians);
    }
    const float d = 1.0f - c;
    const float m[16] = {x * x * d + c,     y * x * d + z * s, x * z * d - y * s, 0.0f,
                         x * y * d - z * s, y * y * d + c,     y * z * d + x * s, 0.0f,
                         x * z * d + y * s, y * z * d - x * s, z * z * d + c,     0.0f,
                         at.x,              at.y,              0.0f,              1.0f};
    std::copy(m, m + 16, scratch);
    return scratch;
}

CModelImprint& CModelImprint::CopyPose(const CModelInstance& source) {
    if (source.desc) source.desc->Attach(&model);
    if (source.vertices.positions.size() == model.vertices.positions.size()) {
        model.vertices.positions = source.vertices.positions;
        model.vertices.normals = source.vertices.normals;
        model.localBoundsDirty = true;
        model.worldBoxDirty = true;
        model.warmupFrames = 2;
    }
    return *this;
}

void CModelImprint::MarkPlacementStale() {
    model.worldMatrixDirty = true;
    model.inverseWorldDirty = true;
    model.worldBoxDirty = true;
    model.warmupFrames = 2;
}

void CModelImprint::GetBounds(Vec2* min, Vec2* max) {
    MarkPlacementStale();
    const Vec3 low = model.WorldBoxMin();
    const Vec3 high = model.WorldBoxMax();
    *min = {low.x, low.y};
    *max = {high.x, high.y};
}

// ---------------------------------------------------------------- decal

void CGroundDecal::GetBounds(Vec2* min, Vec2* max) {
    const float a = size.x / 2.0f, b = size.y / 2.0f;
    const Vec2 corners[4] = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    for (int k = 0; k < 4; ++k) {
        Vec2 c = corners[k];
        c.Rotate(rotation);
        if (k == 0) *min = *max = c;
        min->x = std::min(min->x, c.x);
        min->y = std::min(min->y, c.y);
        max->x = std::max(max->x, c.x);
        max->y = std::max(max->y, c.y);
    }
    *min = *min + position;
    *max = *max + position;
}

// ----------------------------------------------------- the action terrain

void SetPaintTerrainSource(PaintTerrainSource source) { g_terrainSource = source; }

CTerrain* WorldTerrain(CScriptWorld* world) { return g_terrainSource ? g_terrainSource(world) : nullptr; }
