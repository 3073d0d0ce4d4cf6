// Fixtures of the scene-draw tests: a small triangle-mesh renderable that
// draws, outlines and casts shadows the way model instances do (triangles
// wound clockwise seen from outside, the silhouette and stencil volume of
// the model outlines and shadow volumes), the game's camera over an 800x600
// window, and the GL start state the program gives every frame.
#pragma once

#include "platform/gl.h"
#include "render/color_material.h"
#include "render/geometry.h"
#include "render/render_state.h"
#include "scene/scene_renderer.h"
#include "shell/camera.h"
#include "tests/scene/gl_readback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace scenefx {

struct Mesh {
    std::vector<Vec3> v;
    std::vector<std::array<int, 3>> tris; // clockwise seen from outside
};

// The box (lo, hi), closed, each face two triangles.
inline Mesh BoxMesh(Vec3 lo, Vec3 hi) {
    Mesh m;
    for (int k = 0; k < 8; ++k)
        m.v.push_back({(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z});
    // Each face's corners counter-clockwise seen from outside, then reversed.
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        m.tris.push_back({f[0], f[2], f[1]});
        m.tris.push_back({f[0], f[3], f[2]});
    }
    return m;
}

// A horizontal square at height z, facing up, in cells of about half a unit
// (GL lights per vertex, so a light near the floor needs close vertices).
inline Mesh FloorMesh(float half, float z = 0.0f) {
    Mesh m;
    const int n = static_cast<int>(half * 4.0f);
    const float step = 2.0f * half / static_cast<float>(n);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.v.push_back({-half + step * static_cast<float>(i), -half + step * static_cast<float>(j), z});
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            m.tris.push_back({a, c, b});
            m.tris.push_back({a, d, c});
        }
    return m;
}

// A mesh at a translation, drawn in one colour with the render state's
// scales (ambient and diffuse are the colour, emission `glow`), casting the
// stencil volume of a model instance. It counts the renderer's calls.
class MeshRenderable : public CRenderable {
public:
    MeshRenderable(Mesh mesh, Vec3 at, ColorRGBA colour = {1.0f, 1.0f, 1.0f})
        : m_mesh(std::move(mesh)), m_at(at), m_colour(colour) {
        std::map<std::pair<int, int>, int> corners; // edge (from, to) -> 3 t + k
        for (std::size_t t = 0; t < m_mesh.tris.size(); ++t)
            for (int k = 0; k < 3; ++k)
                corners[{m_mesh.tris[t][k], m_mesh.tris[t][(k + 1) % 3]}] = static_cast<int>(3 * t) + k;
        m_neighbours.assign(3 * m_mesh.tris.size(), -1);
        for (std::size_t t = 0; t < m_mesh.tris.size(); ++t)
            for (int k = 0; k < 3; ++k) {
                const auto other = corners.find({m_mesh.tris[t][(k + 1) % 3], m_mesh.tris[t][k]});
                if (other != corners.end()) m_neighbours[3 * t + static_cast<std::size_t>(k)] = other->second;
            }
    }

    void Draw(CRenderState* rs) override {
        ++draws;
        glDisable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, rs->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        const ColorRGBA& c = m_colour;
        ColorRGBA term;
        if (rs->ambientScale >= 0.0f) {
            const float s = rs->ambientScale;
            SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_AMBIENT, term.Set(c.r * s, c.g * s, c.b * s, 1.0f));
        }
        if (rs->emissionScale >= 0.0f) {
            const float s = rs->emissionScale;
            SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_EMISSION, term.Set(glow.r * s, glow.g * s, glow.b * s, 1.0f));
        }
        if (rs->diffuseScale >= 0.0f) {
            const float s = rs->diffuseScale;
            SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_DIFFUSE, term.Set(c.r * s, c.g * s, c.b * s, rs->alphaScale));
        }
        glBegin(GL_TRIANGLES);
        for (const auto& t : m_mesh.tris) {
            const Vec3 n = Normal(t);
            glNormal3f(n.x, n.y, n.z);
            for (int i : t) glVertex3f(m_mesh.v[i].x, m_mesh.v[i].y, m_mesh.v[i].z);
        }
        glEnd();
    }
    void DrawOutline(float x, float y, float z) override {
        ++outlines;
        lastEye = {x, y, z};
    }
    void DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) override {
        ++volumes;
        lastNoCaps = noCapsNeeded;
        const Vec3 l{lx, ly, lz};
        const auto& v = m_mesh.v;
        std::vector<float> facing;
        for (const auto& t : m_mesh.tris) {
            Vec3 c = (v[t[0]] + v[t[1]] + v[t[2]]) * (1.0f / 3.0f), d = c - l;
            d.Normalize();
            facing.push_back(Normal(t).Dot(d));
        }
        std::vector<std::array<float, 4>> sides, caps;
        for (std::size_t t = 0; t < m_mesh.tris.size(); ++t) {
            if (!(facing[t] < 0.0f)) continue;
            for (int k = 0; k < 3; ++k) {
                const int m = m_neighbours[3 * t + static_cast<std::size_t>(k)];
                if (m >= 0 && facing[static_cast<std::size_t>(m / 3)] * facing[t] > 0.0f) continue;
                const Vec3 a = v[m_mesh.tris[t][k]], b = v[m_mesh.tris[t][(k + 1) % 3]];
                sides.push_back({b.x, b.y, b.z, 1});
                sides.push_back({a.x, a.y, a.z, 1});
                sides.push_back({a.x - l.x, a.y - l.y, a.z - l.z, 0});
                sides.push_back({b.x - l.x, b.y - l.y, b.z - l.z, 0});
            }
        }
        if (!noCapsNeeded)
            for (std::size_t t = 0; t < m_mesh.tris.size(); ++t)
                for (int i : m_mesh.tris[t]) {
                    if (facing[t] >= 0.0f) caps.push_back({v[i].x - l.x, v[i].y - l.y, v[i].z - l.z, 0});
                    else caps.push_back({v[i].x, v[i].y, v[i].z, 1});
                }
        glEnableClientState(GL_VERTEX_ARRAY);
        for (int pass = 0; pass < 2; ++pass) {
            const bool first = pass == 0;
            if (noCapsNeeded) {
                glFrontFace(first ? GL_CCW : GL_CW);
                glStencilOp(GL_KEEP, GL_KEEP, first ? GL_INCR : GL_DECR);
            } else {
                glFrontFace(first ? GL_CW : GL_CCW);
                glStencilOp(GL_KEEP, first ? GL_INCR : GL_DECR, GL_KEEP);
            }
            glVertexPointer(4, GL_FLOAT, 0, sides.data());
            glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(sides.size()));
            if (!caps.empty()) {
                glVertexPointer(4, GL_FLOAT, 0, caps.data());
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(caps.size()));
            }
        }
        glFrontFace(GL_CCW);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    const float* ComputeWorldMatrix(float* m) override {
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
        m[12] = m_at.x;
        m[13] = m_at.y;
        m[14] = m_at.z;
        return m;
    }
    void ComputeLocalBounds(Vec3* min, Vec3* max) override { BoundsOfPoints(m_mesh.v, *min, *max); }
    float LowestVisibleHeight(const SightView& view) override {
        return lowestVisible ? *lowestVisible : CRenderable::LowestVisibleHeight(view);
    }
    // As the ground (`ground` set): the lowest and highest corners of the
    // triangles over the rectangle, raised by groundClaim, where the mesh
    // covers all of it.
    bool GroundHeightsWithin(float x0, float y0, float x1, float y1, float& lowest, float& highest) override {
        if (!ground) return false;
        ++groundQueries;
        Vec3 lo, hi;
        BoundsOfPoints(m_mesh.v, lo, hi);
        lo = lo + m_at;
        hi = hi + m_at;
        if (x0 < lo.x || y0 < lo.y || x1 > hi.x || y1 > hi.y) return false;
        lowest = std::numeric_limits<float>::max();
        highest = -lowest;
        for (const auto& t : m_mesh.tris) {
            Vec3 a = m_mesh.v[t[0]] + m_at, b = m_mesh.v[t[1]] + m_at, c = m_mesh.v[t[2]] + m_at;
            if (std::max({a.x, b.x, c.x}) < x0 || std::min({a.x, b.x, c.x}) > x1 || std::max({a.y, b.y, c.y}) < y0 ||
                std::min({a.y, b.y, c.y}) > y1)
                continue;
            lowest = std::min({lowest, a.z, b.z, c.z});
            highest = std::max({highest, a.z, b.z, c.z});
        }
        lowest += groundClaim;
        highest += groundClaim;
        return lowest <= highest;
    }
    bool HitSegment(const Vec3* start, const Vec3* end) override {
        for (const auto& t : m_mesh.tris)
            if (SegmentHitsTriangle(*start, *end, m_mesh.v[t[0]], m_mesh.v[t[2]], m_mesh.v[t[1]]) ||
                SegmentHitsTriangle(*start, *end, m_mesh.v[t[0]], m_mesh.v[t[1]], m_mesh.v[t[2]]))
                return true;
        return false;
    }

    ColorRGBA glow{0.0f, 0.0f, 0.0f};
    std::optional<float> lowestVisible; // what it tells the renderer, in place of its box's bottom
    bool ground = false;
    float groundClaim = 0.0f;
    int groundQueries = 0;
    int draws = 0, outlines = 0, volumes = 0;
    bool lastNoCaps = false;
    Vec3 lastEye;

private:
    // Outward for a triangle wound clockwise seen from outside.
    Vec3 Normal(const std::array<int, 3>& t) const {
        const auto& v = m_mesh.v;
        Vec3 n = (v[t[0]] - v[t[1]]).Cross(v[t[2]] - v[t[1]]);
        n.Normalize();
        return n;
    }

    Mesh m_mesh;
    Vec3 m_at;
    ColorRGBA m_colour;
    std::vector<int> m_neighbours;
};

// An overlay that records the GL state it is drawn in.
class StateOverlay : public CSceneOverlay {
public:
    void Draw() override {
        ++draws;
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        blend = glIsEnabled(GL_BLEND);
    }
    int draws = 0;
    GLboolean depthTest = GL_TRUE, blend = GL_FALSE;
};

// The window state the program sets up (blending on, back faces culled, the
// local viewer) over cleared colour, depth and stencil buffers.
inline void ResetGameState() {
    readback::ResetScreen();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glStencilMask(~0u);
    glClearStencil(0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Loads the game camera at eye looking at target (z up) and hands the
// renderer its view and projection as loaded; returns projection times view.
inline Matrix4 ApplyCamera(SceneRenderer& renderer, Vec3 eye, Vec3 target, Vec3 up = {0, 0, 1}) {
    CCamera3D camera;
    camera.eye = eye;
    camera.target = target;
    camera.targetAbsolute = 1;
    camera.up = up;
    camera.Apply();
    Matrix4 p;
    glGetFloatv(GL_PROJECTION_MATRIX, p.m);
    Matrix4 view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.m);
    renderer.SetView(view, p);
    return MultiplyMatrix4(p, renderer.viewMatrix);
}

// The window pixel (x from the left, y from the top) where c puts a point.
inline std::array<int, 2> ToPixel(const Matrix4& c, Vec3 p) {
    const float* m = c.m;
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return {static_cast<int>((x / w + 1.0f) * 400.0f), 600 - 1 - static_cast<int>((y / w + 1.0f) * 300.0f)};
}

inline std::array<std::uint8_t, 4> PixelAt(const Matrix4& c, Vec3 p) {
    const auto px = ToPixel(c, p);
    return testgl::ReadPixel(px[0], px[1]);
}

} // namespace scenefx
