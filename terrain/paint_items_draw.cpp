// The GL side of the paint items: the swirl's capture and warped disc, the
// imprint's flat, fully lit print and its stroked outline, and the decal's
// colour and shine passes. Each draws into the paint tile the terrain has
// open, in world x/y units, with texturing on and the usual blending set.
#include "terrain/paint_items.h"

#include "core/math_constants.h"
#include "platform/gl.h"
#include "render/texture_manager.h"
#include "scene/light_manager.h"
#include "terrain/internal/texture_folder.h"
#include "terrain/terrain.h"

#include <cmath>
#include <string>

namespace {

constexpr float kImprintSquash = 0.1f;
constexpr float kEyeHeight = 10000.0f;
constexpr float kLightAllRadius = 1000000.0f;
const char* const kStrokeTexture = "stroke_01.tga";

void SetFilters(const CTexture* texture, GLint filter) {
    BindTexture(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

} // namespace

// ---------------------------------------------------------------- swirl

void CPaintSwirl::CaptureFromTerrain(CTerrain& terrain) {
    if (texture) ReleaseScratchTexture(texture);
    const int side = CaptureSide(radius);
    const Vec2 min = centre - Vec2{radius, radius}, max = centre + Vec2{radius, radius};
    // The copy covers every pixel, so a kept texture serves as well as a new
    // one; a disc without area copies nothing and keeps a blank one.
    texture = max.x > min.x && max.y > min.y ? CreateScratchTexture(side, side) : CreateAnonymousTexture(side, side);
    glEnable(GL_TEXTURE_2D);
    terrain.CopyPaintToTexture(min, max, texture);
    glDisable(GL_TEXTURE_2D);
}

void CPaintSwirl::Draw() {
    // Never captured: nothing to put back (an untextured disc would wipe
    // the paint white).
    if (!texture) return;
    constexpr int kPoints = kSegments * kRings;
    Vec2 texCoords[kPoints];
    Vec2 vertices[kPoints];
    BuildMesh(texCoords, vertices);

    SetFilters(texture, GL_NEAREST);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glPushMatrix();
    glTranslatef(centre.x, centre.y, 0.0f);
    glScalef(radius, radius, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int s = 0; s < kSegments; ++s) {
        const int next = (s + 1) % kSegments;
        glBegin(GL_TRIANGLE_STRIP);
        for (int k = 0; k < kRings; ++k) {
            for (const int segment : {s, next}) {
                const int i = segment * kRings + k;
                glTexCoord2f(texCoords[i].x, texCoords[i].y);
                glVertex2f(vertices[i].x, vertices[i].y);
            }
        }
        glEnd();
    }
    glBegin(GL_TRIANGLE_FAN);
    glTexCoord2f(0.5f, 0.5f);
    glVertex2f(offset.x, offset.y);
    for (int s = 0; s <= kSegments; ++s) {
        const int i = (s % kSegments) * kRings + (kRings - 1);
        glTexCoord2f(texCoords[i].x, texCoords[i].y);
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
    glPopMatrix();
    glPopAttrib();
    SetFilters(texture, GL_LINEAR);
}

// -------------------------------------------------------------- imprint

void CModelImprint::Draw() {
    // The lighting state too: the temporary light manager's ambient term
    // would otherwise stay in GL for the scene's own manager, which applies
    // its ambient only when it changes.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_SCISSOR_BIT | GL_LIGHTING_BIT);
    glPushMatrix();
    MarkPlacementStale();
    glMultMatrixf(model.WorldMatrix().m);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // The model hides its own far side; the region drawn into starts with
    // no depth, whatever the screen's depth held there.
    GLint region[4] = {};
    glGetIntegerv(GL_VIEWPORT, region);
    glEnable(GL_SCISSOR_TEST);
    glScissor(region[0], region[1], region[2], region[3]);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();
    {
        CLightManager lights;
        lights.SetLighting(true);
        lights.SetAmbientOn(true);
        lights.SetAmbient(ColorRGBA(1.0f, 1.0f, 1.0f), 0.0f);
        lights.SelectLights(Vec3{}, kLightAllRadius);
        glScalef(1.0f, 1.0f, kImprintSquash);
        model.Draw(&renderState);
        lights.SetAmbientOn(false);
        lights.SetLighting(false);
    }
    glPopMatrix();
    if (drawOutline) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        BindTexture(GetTexture(TextureFolder() + kStrokeTexture));
        glDisable(GL_CULL_FACE);
        Vec3 eye;
        TransformPoint(eye, model.InverseWorldMatrix(), Vec3{position.x, position.y, kEyeHeight});
        glPushMatrix();
        glScalef(1.0f, 1.0f, kImprintSquash);
        model.DrawOutline(eye.x, eye.y, eye.z);
        glPopMatrix();
    }
    glPopMatrix();
    glPopAttrib();
}

// ---------------------------------------------------------------- decal

void CGroundDecal::Draw() {
    if (!texture && !maskTexture) return;
    glPushMatrix();
    glTranslatef(position.x, position.y, 0.0f);
    glRotatef(rotation * kRadiansToDegreesPaintF, 0.0f, 0.0f, 1.0f);
    const float a = size.x / 2.0f, b = size.y / 2.0f;
    auto quad = [a, b]() {
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(-a, b);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(a, b);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(a, -b);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(-a, -b);
        glEnd();
    };
    if (texture) {
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        BindTexture(texture);
        glColor4f(color.r, color.g, color.b, color.a);
        quad();
    }
    if (shine != 0.0f) {
        if (shine < 0.0f) glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFunc(GL_ONE, GL_ONE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        BindTexture(maskTexture ? maskTexture : texture);
        glColor4f(0.0f, 0.0f, 0.0f, std::fabs(shine) * color.a);
        quad();
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopMatrix();
}
