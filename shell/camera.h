// The 3D camera record. A view fills one in, applies it (which loads the
// projection and modelview matrices) and throws it away; the camera holds no
// GL state. PushMatrices and PopMatrices save and restore both matrices around
// 2D drawing, once at a time, with one program-wide flag under the screen
// lock.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"

class CCamera3D {
public:
    CCamera3D() = default;

    // Loads this camera's projection and modelview matrices. The aspect goes
    // to the perspective negated: the game's world is drawn with its x axis
    // mirrored, and everything else is built for that view.
    void Apply();
    void Refresh() {}
    // The view matrix Apply loads (as gluLookAt forms it), worked out
    // without GL, for whoever hands the camera's view on (the scene draw).
    Matrix4 ViewMatrix() const;
    // The projection Apply loads (as gluPerspective forms it, x mirrored),
    // worked out without GL, for whoever builds the view volume (the world).
    Matrix4 ProjectionMatrix() const;

    // The GL projection × model-view now loaded, read back: where overlays
    // that draw in 2D find the 3D points they mark.
    static Matrix4 CurrentTransform();
    // Saves both matrices. A second push before the pop shows a message and
    // leaves the matrix stacks alone.
    static void PushMatrices();
    // Restores both matrices after a push; does nothing otherwise.
    static void PopMatrices();

    Vec3 eye;
    Vec3 up;
    unsigned char targetAbsolute = 0; // 0: target is a direction from the eye; 1: a point
    Vec3 target;
    double fov = 25.0;                // vertical field of view, degrees
    double aspect = -1.0;             // 0 or less: the window's width / height
    double nearClip = 1.0;
    double farClip = 1000.0;
};

// A new camera with the defaults, owned by the caller; null while the screen
// lock does not exist.
CCamera3D* CreateCamera3D();
