// The view volume of a camera as a convex volume: the six planes of a
// projection times view matrix, its eight corners and six faces, and the eye
// found back from the planes. The scene draw culls with it every frame; the
// world's draw, the camera controller and the stroke renderer build their
// own from their views. Pure arithmetic; the caller owns the volume.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"
#include "render/convex_volume.h"

// Replaces all of volume (planes, corners, faces) with the view volume of
// the combined matrix c (projection times view). Planes 0 to 5 are bottom,
// top, left, right, near and far, normals pointing inside and of unit
// length. Corner k lies on the top plane when bit 0 is set, on the right
// when bit 1 is, on the far plane when bit 2 is, so corners 0 to 3 are the
// near rectangle; the faces are those of the box numbering, in plane order.
void BuildViewVolume(CConvexVolume& volume, const Matrix4& c);

// The point the top, left and right planes share: the eye of a perspective
// view. Assumes a volume built by BuildViewVolume.
Vec3 ViewVolumeApex(const CConvexVolume& volume);
