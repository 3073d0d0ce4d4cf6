// The animation step of a model description: advancing and fading the
// playing animations of an instance, then blending their key frames.
#include "scene/model_desc.h"

#include "core/kest_assert.h"
#include "scene/model_instance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kNegligibleWeight = 0.001f;

// Adds list × w to the instance's vertices.
void AddWeighted(CVertexList& into, const CVertexList& from, float w) {
    for (std::size_t i = 0; i < into.positions.size(); ++i) {
        into.positions[i] += from.positions[i] * w;
        into.normals[i] += from.normals[i] * w;
    }
}

void SetWeighted(CVertexList& into, const CVertexList& from, float w) {
    for (std::size_t i = 0; i < into.positions.size(); ++i) {
        into.positions[i] = from.positions[i] * w;
        into.normals[i] = from.normals[i] * w;
    }
}

// Keeps the first layer of each skin, in order of first appearance, with the
// weights of the later layers of that skin added to it.
void MergeLayers(std::vector<CModelLayer>& layers) {
    std::vector<CModelLayer> merged;
    for (const CModelLayer& layer : layers) {
        const auto same = std::find_if(merged.begin(), merged.end(),
                                       [&](const CModelLayer& kept) { return kept.skin == layer.skin; });
        if (same == merged.end())
            merged.push_back(layer);
        else
            same->weight += layer.weight;
    }
    layers = std::move(merged);
}

} // namespace

void CModelDesc::Animate(CModelInstance* instance, float dt) {
    std::vector<std::int32_t>& active = instance->activeAnimations;
    if (active.empty()) return;

    // Advance every playing animation and fade its weight; one that fades
    // out is dropped and not counted.
    float total = 0.0f;
    for (std::size_t i = 0; i < active.size();) {
        CAnimationState& s = instance->animationStates[static_cast<std::size_t>(active[i])];
        const CModelAnimation& m = animations[static_cast<std::size_t>(active[i])];
        s.position += dt * s.speed / m.length;
        // Loops wrap both ways: a negative speed plays backwards. A position
        // left below 0 would weigh key 0 beyond 1 and grow the model
        // without bound.
        if (!std::isfinite(s.position)) s.position = 0.0f;
        if (s.position >= 1.0f || s.position < 0.0f) s.position -= std::floor(s.position);
        if (s.position >= 1.0f) s.position = 0.0f; // just below 0 rounds up to 1
        if (s.weight < s.targetWeight) {
            s.weight = std::min(s.weight + dt * s.fadeRate, s.targetWeight);
        } else if (s.weight > s.targetWeight) {
            s.weight = std::max(s.weight - dt * s.fadeRate, s.targetWeight);
            if (s.weight < kNegligibleWeight) {
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        }
        total += s.weight;
        ++i;
    }

    if (!active.empty() && total > kNegligibleWeight) {
        CVertexList& v = instance->vertices;
        // The vertex count is every frame's; an owner that deformed the
        // copy into another length gets frame 0's length back.
        if (v.positions.size() != frames[0].vertexList.positions.size()) v = frames[0].vertexList;
        std::vector<CModelLayer>& layers = instance->layers;
        layers.clear();
        bool first = true;
        for (const std::int32_t index : active) {
            const CAnimationState& s = instance->animationStates[static_cast<std::size_t>(index)];
            const CModelAnimation& m = animations[static_cast<std::size_t>(index)];
            const float share = s.weight / total;
            float t = s.position * m.length;
            if (t > m.length) t = 0.0f;
            // Find the key whose span holds t. The search stops at the last
            // key, which is held at its end when the durations add up to
            // less than the length.
            std::size_t k = 0;
            // The model file's check found a key or more, each with its
            // duration and naming one of the model's frames.
            KEST_ASSERT(!m.keyFrames.empty() && m.keyDurations.size() == m.keyFrames.size());
            const std::size_t last = m.keyFrames.size() - 1;
            while (k < last && t > m.keyDurations[k]) {
                t -= m.keyDurations[k];
                ++k;
            }
            const float duration = m.keyDurations[k];
            if (k == last && t > duration) t = duration;
            KEST_ASSERT(m.keyFrames[k] < frames.size() && m.keyFrames[k == last ? 0 : k + 1] < frames.size());
            const CModelFrame& a = frames[m.keyFrames[k]];
            const CModelFrame& b = frames[m.keyFrames[k == last ? 0 : k + 1]];
            const float wA = (1.0f - t / duration) * share;
            const float wB = t * share / duration;

            if (first) {
                SetWeighted(v, a.vertexList, wA);
                layers.push_back({a.skin, wA});
            } else if (wA > kNegligibleWeight) {
                AddWeighted(v, a.vertexList, wA);
                layers.push_back({a.skin, wA});
            }
            if (wB > kNegligibleWeight) {
                AddWeighted(v, b.vertexList, wB);
                layers.push_back({b.skin, wB});
            }
            first = false;
        }
        if (instance->scale > 1.001f || instance->scale < 0.999f) ScaleVec3List(v.positions, instance->scale);
    }

    // The vertices changed: bounds, display lists and shadow volumes follow.
    instance->RefreshGeometry();
    MergeLayers(instance->layers);
}
