// The ground marker of the tool panels and its two shapes: the only camera
// code of the editor that calls GL.
#include "editor/level_editor.h"

#include "core/math_constants.h"
#include "platform/gl.h"
#include "render/gl_color.h"
#include "world/kest_world.h"

#include <cmath>

namespace {

constexpr int kSegments = 32;
// The bands stand 2 high on the ground under the marker (a level's ground
// lies 20 high: bands from 0 showed as a long line through the level).
constexpr float kBandHeight = 2.0f;

float RimAngle(int i) { return static_cast<float>(i) * kTwoPiF / static_cast<float>(kSegments); }

} // namespace

void DrawFlatDisc(float x, float y, float z, float radius, const ColorRGBA& colour) {
    ApplyColor(colour);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3f(x, y, z);
    for (int i = 0; i <= kSegments; ++i) {
        const float a = RimAngle(i);
        glVertex3f(x + radius * std::sin(a), y + radius * std::cos(a), z);
    }
    glEnd();
}

void DrawCylinderBand(float x, float y, float z0, float z1, float radius, const ColorRGBA& colour) {
    ApplyColor(colour);
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= kSegments; ++i) {
        const float a = RimAngle(i);
        const float px = x + radius * std::sin(a);
        const float py = y + radius * std::cos(a);
        glVertex3f(px, py, z0);
        glVertex3f(px, py, z1);
    }
    glEnd();
}

void DrawGroundMarker(float x, float y, float radius, const ColorRGBA& colour) {
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    const float ground = g_ActionWorld ? g_ActionWorld->GroundHeight(x, y) : 0.0f;
    DrawCylinderBand(x, y, ground, ground + kBandHeight, radius, ColorRGBA().Set(0.0f, 0.0f, 0.0f, 0.2f));

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    DrawCylinderBand(x, y, ground, ground + kBandHeight, radius, colour);
    glDisable(GL_DEPTH_TEST);

    ColorRGBA disc = colour;
    disc.a *= 2.0f;
    DrawFlatDisc(x, y, ground + 0.01f, radius, disc);
    glPopAttrib();
}
