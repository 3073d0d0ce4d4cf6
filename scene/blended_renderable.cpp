/*
 * Turns a blended quad towards the camera: from the view matrix and the quad's angle, half sizes,
 * texture window and position it fills the six-vertex fan that DrawQuad sends and the batch
 * copies.
 */
#include "scene/renderable.h"

#include "render/render_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kBoxFactor = 0.71f; // a little above 1 / sqrt(2): the quad's corner at any turn

// v turned by angle about the unit axis f (Rodrigues' formula).
Vec3 TurnAbout(const Vec3& v, const Vec3& f, float cosA, float sinA) {
    return v * cosA + f.Cross(v) * sinA + f * (f.Dot(v) * (1.0f - cosA));
}

} // namespace

void CBlendedRenderable::UpdateBox() {
    const float s = std::max(halfWidth, halfHeight) * kBoxFactor;
    boxMin = position.MinusXYZ(s, s, s);
    boxMax = position.PlusXYZ(s, s, s);
}

void CBlendedRenderable::ComputeBillboard(const CRenderState& state) {
    const float* m = state.viewMatrix.m;
    // Elements 2, 6 and 10 are the third row of a column-major view matrix, the eye's backward
    // axis; negated, it points along the view.
    const Vec3 f{-m[2], -m[6], -m[10]};
    const float cosA = std::cos(angle), sinA = std::sin(angle);
    const Vec3 r = TurnAbout({-m[0], -m[4], -m[8]}, f, cosA, sinA);
    const Vec3 u = TurnAbout({m[1], m[5], m[9]}, f, cosA, sinA);

    const float uMid = (uvMin.x + uvMax.x) * 0.5f, vMid = (uvMin.y + uvMax.y) * 0.5f;
    texCoords[0] = {uMid, vMid};
    texCoords[1] = {uvMin.x, uvMax.y};
    texCoords[2] = {uvMax.x, uvMax.y};
    texCoords[3] = {uvMax.x, uvMin.y};
    texCoords[4] = {uvMin.x, uvMin.y};
    texCoords[5] = texCoords[1];

    const float w = halfWidth, h = halfHeight;
    const Vec3 wr = r * w, hu = u * h;
    vertices[0] = Vec3{};
    vertices[1] = -wr - hu;
    vertices[2] = wr - hu;
    vertices[3] = wr + hu;
    vertices[4] = -wr + hu;

    if (lit) {
        // Bulge 0 turns the corner normals straight at the viewer, bulge 1 outward in the quad's
        // plane. With w = h = 1 and bulge 0.5 the offset is 0.5 f, so a corner's normal leans
        // equally along both sides and towards the viewer.
        const Vec3 offset = f * ((1.0f - bulge) * 0.5f * (w + h));
        normals[0] = -f;
        for (int i = 1; i <= 4; ++i) {
            normals[i] = vertices[i] * bulge - offset;
            normals[i].Normalize();
        }
        normals[5] = normals[1];
    }

    // The position is added only now because the normals above need corners relative to the
    // centre; the closing vertex is copied after it so that it matches corner 1 exactly.
    for (int i = 0; i <= 4; ++i) vertices[i] += position;
    vertices[5] = vertices[1];
}
