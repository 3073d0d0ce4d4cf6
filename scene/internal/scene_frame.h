// What the front end, the passes and the warm-up of SceneRenderer::Draw
// share (scene_front_end.cpp, scene_passes.cpp, scene_warm_up.cpp): the
// lengths and reaches the frame's passes all measure with, and the tests of
// a member's box against a volume and of a spot light's volume, brought up
// to date first. Nothing here is owned; the renderer keeps every list.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"
#include "render/geometry.h"
#include "scene/light.h"
#include "scene/renderable.h"

namespace {

inline constexpr float kSingleLightRadius = 100000.0f;
inline constexpr float kPyramidNear = 0.001f;

inline const Vec3 kOrigin{};

inline bool BoxMeets(CRenderable* r, const PlaneSet& planes) {
    return BoxIntersectsPlanes(r->WorldBoxMin(), r->WorldBoxMax(), planes);
}

// The point in r's local frame.
inline Vec3 ToLocal(CRenderable* r, const Vec3& p) {
    Vec3 local;
    return TransformPoint(local, r->InverseWorldMatrix(), p);
}

// The model a member shows, where it is a thing's body showing one (a
// character, an obstacle, an item): its draws, outline and volumes are
// the model's. None for no member (a run of draws ended without one).
inline CModelInstance* ModelOf(CRenderable* r) { return r ? r->ShownModel() : nullptr; }

// A spot light culls and scissors by its volume, brought up to date first;
// other lights reach everything.
inline bool BoundedByVolume(CLight* light) {
    if (!light->HasSpotVolume()) return false;
    if (light->volumeDirty) {
        light->UpdateVolume();
        light->volumeDirty = false;
    }
    return true;
}

} // namespace
