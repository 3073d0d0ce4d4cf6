// The camera's view for drawing: the only camera code that calls GL.
#include "camera/camera_controller.h"

#include "audio/sound_manager.h"
#include "platform/gl.h"
#include "platform/random.h"
#include "shell/camera.h"

#include <memory>

void CCameraController::ApplyView() {
    Vec3 at = ViewEye();
    const float s = shake.Evaluate();
    if (s > 0.0f) {
        // Each offset within half the amplitude either way; z stays.
        const int r1 = KestRand() % 1001;
        const int r2 = KestRand() % 1001;
        at.x += (0.5f - static_cast<float>(r1) * 0.001f) * s;
        at.y += (0.5f - static_cast<float>(r2) * 0.001f) * s;
    }

    if (std::unique_ptr<CCamera3D> camera{CreateCamera3D()}) {
        DescribeView(*camera, at);
        camera->Apply();
        camera->Refresh();
        glGetFloatv(GL_PROJECTION_MATRIX, projectionMatrix.m);
        glGetFloatv(GL_MODELVIEW_MATRIX, viewMatrix.m);
        viewProjectionMatrix = MultiplyMatrix4(projectionMatrix, viewMatrix);
    }

    if (audioManager) audioManager->SetListener(at, lookVector, upVector, Vec3());
}
