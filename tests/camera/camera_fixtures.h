// A camera held still for tests that draw a world: free position and
// absolute look mode, its eye at one point looking at another.
#pragma once

#include "camera/camera_controller.h"

inline void AimCamera(CCameraController& camera, const Vec3& eye, const Vec3& at, float fov = 25.0f) {
    camera.positionMode = CCameraController::kPositionFree;
    camera.lookMode = CCameraController::kLookAbsolute;
    camera.eye.Clear();
    camera.eye.AddKey(eye, 0.0f);
    camera.absoluteLook.Clear();
    camera.absoluteLook.AddKey(at, 0.0f);
    camera.fieldOfView.Clear();
    camera.fieldOfView.AddKey(fov, 0.0f);
    camera.Update(0.0f); // the look vector
}
