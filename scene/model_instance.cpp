/*
 * Keeps a model instance's own vertex copy and playing state in step with its description, and
 * answers the queries made on them. The segment tests, bounds and triangle choices read the
 * instance's vertices through the description's shared index list, so they see the current pose
 * and scale. The animation setters only write the playing state, which Update hands to the
 * description to blend while its count of animating updates lasts. Without a description the
 * queries return their empty result.
 */
#include "scene/model_instance.h"

#include "render/geometry.h"
#include "scene/model_desc.h"

#include <algorithm>

// With no description both outputs stay 0, and a count of 0 keeps DrawRunsFromLists from calling a
// list.
void CModelListHolder::Rebuild(unsigned& first, int& count) {
    first = 0;
    count = 0;
    if (m_instance.desc) m_instance.desc->CompileDisplayLists(m_instance.vertices, first, count);
}

// The holder only stores the reference here, so it may be given an instance still under
// construction.
CModelInstance::CModelInstance() : listHolder(*this) {}

CModelInstance::~CModelInstance() {
    shadowCache.clear();
    if (desc) desc->Detach(this);
}

const float* CModelInstance::ComputeWorldMatrix(float* scratch) {
    std::fill(scratch, scratch + 16, 0.0f);
    scratch[0] = scratch[5] = scratch[10] = scratch[15] = 1.0f;
    return scratch;
}

void CModelInstance::ComputeLocalBounds(Vec3* min, Vec3* max) {
    if (!desc) return;
    BoundsOfPoints(vertices.positions, *min, *max);
    shadowCache.clear();
    listHolder.DeleteLists();
}

bool CModelInstance::HitSegment(const Vec3* start, const Vec3* end) {
    if (!desc) return false;
    const std::vector<std::uint32_t>& idx = desc->indices;
    const std::vector<Vec3>& p = vertices.positions;
    // Indices left over after the last full triple are skipped, and an empty list hits nothing.
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3)
        if (SegmentHitsTriangle(*start, *end, p[idx[i]], p[idx[i + 1]], p[idx[i + 2]])) return true;
    return false;
}

float CModelInstance::SegmentDistance(const Vec3& start, const Vec3& offset) {
    if (!desc) return -1.0f;
    const std::vector<std::uint32_t>& idx = desc->indices;
    const std::vector<Vec3>& p = vertices.positions;
    const Vec3 end = start + offset;
    float nearest = -1.0f;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const float t = SegmentTriangleParam(start, end, p[idx[i]], p[idx[i + 2]], p[idx[i + 1]]);
        // A negative nearest means no hit yet, and a negative t is a miss: for t of 0.7, -1 and
        // 0.3 the result is 0.3.
        if (t >= 0.0f && (nearest < 0.0f || t < nearest)) nearest = t;
    }
    return nearest;
}

void CModelInstance::SetScale(float newScale) {
    // The positions already carry the old scale, so only the ratio is applied: going from 2 to 3
    // multiplies by 1.5. The field must keep its old value until this is done.
    ScaleVec3List(vertices.positions, newScale / scale);
    MarkGeometryChanged();
    scale = newScale;
}

void CModelInstance::Update(float dt) {
    // The count is tested before it is lowered, so a draw that sets it to 2 allows two animating
    // updates and the third does nothing.
    if (desc && animateFrames > 0) desc->Animate(this, dt);
    if (animateFrames > 0) --animateFrames;
    // The sweep runs only after a draw, so an instance out of view keeps its volumes. Clearing the
    // mark on each survivor means it must be used again before the next sweep to stay.
    if (drawn) {
        drawn = false;
        // Shadow volumes no light asked for in the drawn frame are dropped.
        std::erase_if(shadowCache, [](std::unique_ptr<ShadowVolumeRecord>& record) {
            if (!record->used) return true;
            record->used = false;
            return false;
        });
    }
}

bool CModelInstance::ValidState(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < animationStates.size();
}

std::int32_t CModelInstance::FindAnimation(const std::string& name) const {
    if (!desc) return -1;
    for (std::size_t i = 0; i < desc->animations.size(); ++i)
        if (desc->animations[i].name == name) return static_cast<std::int32_t>(i);
    return -1;
}

bool CModelInstance::SetAnimationWeight(std::int32_t index, float weight, float fadeTime) {
    if (!ValidState(index)) return false;
    // Tiny, zero and negative times all count as at once, which also keeps the division below away
    // from zero.
    const bool now = fadeTime < 0.0001f;
    const auto at = std::find(activeAnimations.begin(), activeAnimations.end(), index);
    // Written as a negated comparison so that NaN stops the animation as well as zero and negative
    // weights.
    if (!(weight > 0.0f)) {
        weight = 0.0f;
        // When fading out, the index stays in the active list, since the weight has yet to fall.
        if (now && at != activeAnimations.end()) activeAnimations.erase(at);
    } else if (at == activeAnimations.end()) {
        activeAnimations.push_back(index);
    }
    CAnimationState& s = animationStates[static_cast<std::size_t>(index)];
    if (now) {
        s.weight = s.targetWeight = weight;
        s.fadeRate = 0.0f;
    } else {
        s.targetWeight = weight;
        // The rate carries no sign; the direction lies in weight against targetWeight. From 0.2 to
        // 1.0 over 2 seconds it is 0.4.
        s.fadeRate = std::abs(s.weight - weight) / fadeTime;
    }
    return true;
}

bool CModelInstance::SetAnimationByName(const std::string& name, float weight, float fadeTime) {
    // An unknown name gives -1, which ValidState refuses, so the result is false.
    return SetAnimationWeight(FindAnimation(name), weight, fadeTime);
}

bool CModelInstance::SetAnimationSpeed(std::int32_t index, float speed) {
    if (!ValidState(index)) return false;
    animationStates[static_cast<std::size_t>(index)].speed = speed;
    return true;
}

bool CModelInstance::SetAnimationState(std::int32_t index, std::int32_t value) {
    if (!ValidState(index) || std::find(activeAnimations.begin(), activeAnimations.end(), index) == activeAnimations.end())
        return false;
    animationStates[static_cast<std::size_t>(index)].value = value;
    return true;
}

float CModelInstance::GetAnimationTime(std::int32_t index, bool normalised) const {
    // States and animations are separate lists, so the index is checked against both before the
    // length is read.
    if (!desc || !ValidState(index) || static_cast<std::size_t>(index) >= desc->animations.size()) return -1.0f;
    const float position = animationStates[static_cast<std::size_t>(index)].position;
    return normalised ? position : position * desc->animations[static_cast<std::size_t>(index)].length;
}

bool CModelInstance::SetAnimationTime(std::int32_t index, float time, bool normalised) {
    if (!desc || !ValidState(index) || static_cast<std::size_t>(index) >= desc->animations.size()) return false;
    // With a length of 4 seconds, 3 becomes 0.75, while 5 becomes 1.25 and is then held to 1.
    if (!normalised) time /= desc->animations[static_cast<std::size_t>(index)].length;
    animationStates[static_cast<std::size_t>(index)].position = std::clamp(time, 0.0f, 1.0f);
    return true;
}

const ShownTriangles* CModelInstance::ShownFor(const ShownFaces& faces, bool lit) {
    // Null tells the draw to send every triangle.
    if (!desc || !m_shown.Update(*desc, vertices.positions, faces)) return nullptr;
    if (!lit) return &m_shown;
    // The lit choice is narrowed from m_shown, so that one must be brought up to date first.
    m_shownLit.UpdateLit(m_shown, *desc, vertices, faces);
    return &m_shownLit;
}

// Call only after ShownFor with lit has returned a choice for the same faces: this reads
// m_shownLit as that call left it and uses desc unchecked.
const ShownTriangles* CModelInstance::ShineFor(const ShownFaces& faces) {
    if (!faces.glintKnown) return &m_shownLit;
    m_shownShine.UpdateShine(m_shownLit, *desc, vertices, faces);
    return &m_shownShine;
}
