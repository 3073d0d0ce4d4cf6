// The stroke renderer's drawing, all in GL, within the scene draw's overlay
// pass (the scene draw leaves blending on, back faces culled and the depth
// test off for its overlays).
#include "effects/stroke_renderer.h"

#include "core/matrix.h"
#include "platform/gl.h"
#include "platform/random.h"
#include "render/render_state.h"
#include "render/texture_manager.h"
#include "scene/model_instance.h"
#include "scene/view_volume.h"

#include <cmath>

namespace {

constexpr GLint kBrushStencil = 100;
constexpr float kGlowHalfSize = 2.75f;
constexpr float kLayerScale = 1.15f;
constexpr float kGlowStartScale = 0.666f;
constexpr int kHaloLayers = 3;
constexpr int kGlowLayers = 4;
constexpr float kHaloAlpha = 0.0333f;
constexpr float kBodyTint = 0.1f;
constexpr float kBrushTint = 0.25f;

// The renderable drawn in its own frame.
void DrawInWorld(CRenderable& r, CRenderState& state) {
    glPushMatrix();
    glMultMatrixf(r.WorldMatrix().m);
    r.Draw(&state);
    glPopMatrix();
}

// The outline strokes with the given texture, the eye brought into r's frame.
void DrawOutlineInWorld(CRenderable& r, const char* texture, const Vec3& eye) {
    Vec3 local;
    TransformPoint(local, r.InverseWorldMatrix(), eye);
    BindTexture(GetTexture(texture));
    glPushMatrix();
    glMultMatrixf(r.WorldMatrix().m);
    r.DrawOutline(local.x, local.y, local.z);
    glPopMatrix();
}

// One camera-facing square of the glow sprite, after a further scale and a
// random turn about the viewing axis f.
void GlowLayer(const Vec3& up, const Vec3& right, const Vec3& f) {
    glScalef(kLayerScale, kLayerScale, kLayerScale);
    glRotatef(static_cast<float>(KestRand() % 120), f.x, f.y, f.z);
    const Vec3 u = up * kGlowHalfSize, r = right * kGlowHalfSize;
    const Vec3 corners[4] = {r - u, -u - r, u - r, u + r};
    static const float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(kTexCoords[k][0], kTexCoords[k][1]);
        glVertex3f(corners[k].x, corners[k].y, corners[k].z);
    }
    glEnd();
}

// The black pass's render state: no ambient term, the tint as diffuse
// colour, white emission.
CRenderState TintState(float alpha) {
    CRenderState state;
    state.ambientScale = -1.0f;
    state.overrideDiffuse = true;
    state.overrideEmission = true;
    state.diffuseColor.Set(0.0f, 0.0f, 0.0f, alpha);
    state.emissionColor.Set(1.0f, 1.0f, 1.0f, 1.0f);
    return state;
}

} // namespace

void CStrokeRenderer::Draw() {
    if (!brushModel) return;
    CRenderable& brush = *brushModel;

    // The eye and the camera's axes from the current matrices.
    Matrix4 projection, modelview;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    CConvexVolume volume;
    BuildViewVolume(volume, MultiplyMatrix4(projection, modelview));
    const Vec3 eye = ViewVolumeApex(volume);
    const float* m = modelview.m;
    const Vec3 right{m[0], m[4], m[8]};
    const Vec3 up{m[1], m[5], m[9]};
    const Vec3 forward{-m[2], -m[6], -m[10]};

    // The brush's silhouette into the stencil buffer.
    glStencilMask(~0u);
    glEnable(GL_STENCIL_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
    glStencilFunc(GL_NEVER, kBrushStencil, ~0u);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    CRenderState plain;
    DrawInWorld(brush, plain);

    // The glow, outside the silhouette, centred on the brush's world box.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, kBrushStencil, ~0u);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    const Vec3 centre = (brush.WorldBoxMin() + brush.WorldBoxMax()) * 0.5f;
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);

    // The sprite's corners run clockwise on the screen: with the scene's
    // counter-clockwise front faces they would be culled as back faces.
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    BindTexture(GetTexture(kStrokeGlowTexture));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, kHaloAlpha);
    for (int i = 0; i < kHaloLayers; ++i) GlowLayer(up, right, forward);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(strokeColour.r, strokeColour.g, strokeColour.b,
              strokeColour.a * (0.5f + 0.5f * std::fabs(pulseTimer)));
    glScalef(kGlowStartScale, kGlowStartScale, kGlowStartScale);
    for (int i = 0; i < kGlowLayers; ++i) GlowLayer(up, right, forward);
    glPopMatrix();

    glStencilFunc(GL_EQUAL, 0, ~0u);
    glDisable(GL_STENCIL_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The translucent black pass over body and brush.
    glColorMaterial(GL_FRONT, GL_AMBIENT);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    if (character) {
        CRenderState bodyState = TintState(kBodyTint);
        DrawInWorld(*character, bodyState);
    }
    CRenderState brushState = TintState(kBrushTint);
    DrawInWorld(brush, brushState);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);

    // The outlines, each with its own stroke.
    glEnable(GL_TEXTURE_2D);
    if (character) DrawOutlineInWorld(*character, kStrokeBodyTexture, eye);
    DrawOutlineInWorld(brush, kStrokeBrushTexture, eye);
    glEnable(GL_CULL_FACE);
}
