/*
 * Tests rays against a pushable's model and deforms its vertices once a frame. PrepareDeform and
 * Deform stand on either side of the animation update and trade vertex lists through
 * storedVertices: between them it holds the shape shown last frame, after a running deformation
 * this frame's undeformed one. Squash and pull blend from the last shape shown, squash first;
 * release runs only when neither is active.
 */
#include "scene/pushable.h"

#include "core/matrix.h"
#include "render/geometry.h"
#include "scene/model_instance.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr float kRayLength = 10000.0f;

bool SameCount(const CVertexList& a, const CVertexList& b) {
    return a.positions.size() == b.positions.size();
}

float Distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.Dot(d));
}

// Moves every position within 2 × radius beyond the nearest one towards
// target, the nearest half way, farther ones less (by 0.5 w², w falling
// linearly to 0 at the reach). When all are equally far, none moves.
void PullTowards(std::vector<Vec3>& positions, const Vec3& target, float radius) {
    if (positions.empty()) return;
    std::vector<float> distance(positions.size());
    float nearest = Distance(positions[0], target);
    float farthest = nearest;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        distance[i] = Distance(positions[i], target);
        nearest = std::min(nearest, distance[i]);
        farthest = std::max(farthest, distance[i]);
    }
    // With the nearest at 1, the farthest at 5 and radius 1, the reach ends at 3 and the span is
    // 2. A vertex at 2 gets w = 0.5 and moves an eighth of the way; one at 4 gets a negative w and
    // stays.
    if (nearest + 2.0f * radius < farthest) farthest = nearest + 2.0f * radius;
    const float span = farthest - nearest;
    // Keeps the division below from a zero span, which a radius of 0 gives too. The negated test
    // also returns on NaN.
    if (!(span > 0.0f)) return;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const float w = 1.0f - (distance[i] - nearest) / span;
        if (w > 0.0f) positions[i] += (target - positions[i]) * (0.5f * w * w);
    }
}

} // namespace

// Null when the link is in no list, and also when its owner is not a CPuller.
CPuller* CPushable::Puller() const { return dynamic_cast<CPuller*>(link.owner); }

bool CPushable::Pulling() const {
    const CPuller* puller = Puller();
    return puller && !puller->released;
}

float CPushable::SegmentHitModel(const Vec3& start, const Vec3& direction) {
    CRenderable* renderable = GetRenderable();
    CModelInstance* instance = GetModelInstance();
    if (!renderable || !instance) return -1.0f;
    const Vec3 end = start + direction * kRayLength;
    const Vec3 boxMin = renderable->WorldBoxMin();
    const Vec3 boxMax = renderable->WorldBoxMax();
    // The cheap box test comes first, so a ray that misses needs neither the inverse matrix nor
    // the triangle test.
    if (!SegmentHitsBox(start, end, boxMin.x, boxMin.y, boxMin.z, boxMax.x, boxMax.y, boxMax.z))
        return -1.0f;
    const Matrix4& toLocal = renderable->InverseWorldMatrix();
    Vec3 localStart, localEnd;
    TransformPoint(localStart, toLocal, start);
    TransformPoint(localEnd, toLocal, end);
    // Both ends go through the same matrix, and dividing by the ray length again gives one
    // direction step in local units. The hit parameter therefore means the same in both frames,
    // even if the model is scaled.
    return instance->SegmentDistance(localStart, (localEnd - localStart) * (1.0f / kRayLength));
}

void CPushable::PrepareDeform(float) {
    if (!Pulling() && !(pullAmount > 0.0f) && !(squashAmount > 0.0f)) return;
    CModelInstance* instance = GetModelInstance();
    if (!instance) return;
    // The stored list becomes the vertices shown last frame; the instance
    // gets its undeformed ones back, unless their count changed meanwhile.
    if (SameCount(storedVertices, instance->vertices)) {
        std::swap(storedVertices, instance->vertices);
        instance->MarkGeometryChanged();
    } else {
        // Also taken when the list is empty, as after a finished release: the blend then starts
        // from the model's own shape.
        storedVertices = instance->vertices;
    }
}

void CPushable::Deform(float dt) {
    CModelInstance* instance = GetModelInstance();
    if (!instance) return;
    const bool squash = squashAmount > 0.0f;
    const bool pull = Pulling();
    const bool release = !pull && pullAmount > 0.0f && !squash;
    if (!squash && !pull && !release) return;

    if (release) {
        // Starting from 1, the release lasts 0.4 seconds. The root keeps the old shape strong for
        // longer: at 0.25 it still gives 0.5.
        pullAmount -= 2.5f * dt;
        if (pullAmount > 0.0f) {
            CVertexList present = instance->vertices;
            if (SameCount(present, storedVertices))
                instance->vertices = CVertexList(present, storedVertices, std::sqrt(pullAmount));
            storedVertices = std::move(present);
        } else {
            // Over: the instance keeps the vertices PrepareDeform gave back,
            // its own, rather than last frame's still deformed ones, which a
            // model that does not animate would otherwise show for good.
            storedVertices = CVertexList();
        }
        instance->MarkGeometryChanged();
        return;
    }

    // shown: last frame's shown vertices; work: this frame's undeformed ones.
    CVertexList shown = std::move(storedVertices);
    storedVertices = instance->vertices;
    if (!SameCount(shown, storedVertices)) shown = storedVertices;
    CVertexList work = storedVertices;

    if (squash) {
        const float s = squashAmount;
        instance->UpdateLocalBounds();
        const Vec3 centre = (instance->localMin + instance->localMax) * 0.5f;
        float reach = 0.0f;
        for (const Vec3& v : work.positions) reach = std::max(reach, Distance(v, centre));
        // Five percent beyond the farthest vertex, so that one moves outward too.
        reach *= 1.05f;
        for (Vec3& v : work.positions) {
            const float d = Distance(v, centre);
            // Each vertex goes half of s of the way out to reach, which evens out the distances:
            // with reach 2.1 and s = 1, a distance of 1 becomes 1.55 and 2 becomes 2.05. A vertex
            // at the centre has no direction to move in and would divide by zero.
            if (d >= 0.0001f) v = centre + (v - centre) * ((d + (reach - d) * 0.5f * s) / d);
            // Heights close in on 0.45: at s = 0.5 a height of 2 becomes 1.225, and at s = 1 all
            // are level.
            v.z = (1.0f - s) * v.z + 0.45f * s;
        }
        shown = CVertexList(shown, work, s);
        if (SameCount(shown, instance->vertices)) instance->vertices = shown;
        instance->RefreshGeometry();
    }

    if (pull) {
        CRenderable* renderable = GetRenderable();
        CPuller* puller = Puller();
        Vec3 target = puller->pullPoint;
        // The vertices are in the model's frame, so the world-space pull point has to be brought
        // there before distances are measured.
        if (renderable) TransformPoint(target, renderable->InverseWorldMatrix(), puller->pullPoint);
        PullTowards(work.positions, target, radius);
        // Only a tenth of the pulled shape enters per call; as the next call starts from this
        // result, the pull builds up over frames.
        shown = CVertexList(shown, work, 0.1f);
        if (SameCount(shown, instance->vertices)) instance->vertices = shown;
        instance->RefreshGeometry();
        const std::vector<Vec3>& shownPositions = instance->vertices.positions;
        // Read after the blend, so the puller gets the point as shown. An index outside the list
        // leaves trackedPoint as it was.
        if (trackedVertex >= 0 && static_cast<std::size_t>(trackedVertex) < shownPositions.size()) {
            const Vec3& tracked = shownPositions[static_cast<std::size_t>(trackedVertex)];
            if (renderable) TransformPoint(puller->trackedPoint, renderable->WorldMatrix(), tracked);
            else puller->trackedPoint = tracked;
        }
    }
}
