// A model instance standing somewhere in the world: a position and a turn
// about the vertical axis. Scenes built before the game objects exist (the
// intro's stand-in scene, the scene-draw benchmark) place their models with
// it; characters and objects give their own placement instead.
#pragma once

#include "core/vector.h"
#include "scene/model_instance.h"

class CPlacedModel : public CModelInstance {
public:
    const float* ComputeWorldMatrix(float* scratch) override;
    // Moves and turns the model, marking its matrices and box stale.
    void Place(const Vec3& at, float turn);

    Vec3 position;
    float heading = 0.0f; // radians, counter-clockwise seen from above
};
