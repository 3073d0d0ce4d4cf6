/*
 * Shared fixed-function OpenGL helpers for the screen filters: coordinate set-up, textured quads,
 * window copies through g_TexFX and texture-combiner stages. A filter typically copies the window
 * into a work texture, draws quads into textures or over the window, and sets blending and colour
 * itself. The helpers change global GL state and mostly leave it changed, so the order of calls
 * matters. Code that uses the second texture unit must check TwoTextureUnits first and call
 * RestoreUnits afterwards.
 */
#include "effects/internal/screen_filter_draw.h"

#include "render/texture.h"
#include "render/texture_manager.h"
#include "scene/tex_fx.h"
#include "shell/gl_extensions.h"
#include "shell/screen.h"

#include <algorithm>

namespace screenfx {

// Takes eight floats per quad in corners and in coords, and sixteen in colours, which may be null.
// With bothUnits the same coords feed both units. After a draw with a colour array the current GL
// colour is undefined, so set it again before relying on it.
void Quads(const float* corners, const float* coords, int count, const float* colours, bool bothUnits) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, colours);
    }
    const int units = bothUnits ? 2 : 1;
    // Counts down so that unit 0 is the active client unit when the loop ends; the loop after the
    // draw does the same.
    for (int unit = units - 1; unit >= 0; --unit) {
        if (bothUnits) ClientActiveTextureARB()(GL_TEXTURE0_ARB + unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, coords);
    }
    glDrawArrays(GL_QUADS, 0, 4 * count);
    for (int unit = units - 1; unit >= 0; --unit) {
        if (bothUnits) ClientActiveTextureARB()(GL_TEXTURE0_ARB + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (colours) glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

int WindowWidth() { return GetScreenWidth(); }
int WindowHeight() { return GetScreenHeight(); }

// Makes 0 to 1 span the window on both axes, which FullScreenQuad's corners rely on.
void ScreenSpace() {
    SetOrtho2D(1.0f / static_cast<float>(WindowWidth()), 1.0f / static_cast<float>(WindowHeight()));
    glLoadIdentity();
}

void PixelSpace() {
    SetOrtho2D(1.0f, 1.0f);
    glLoadIdentity();
}

void NormalBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void AdditiveBlending() {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// The t coordinate runs against y: t = 0 sits at y = 1. Values of s1 and t1 below 1 show just the
// filled part of a texture, such as 800/1024 = 0.78125 for a copy 800 texels wide.
void FullScreenQuad(float s1, float t1) {
    const float corners[] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    const float coords[] = {0.0f, 0.0f, s1, 0.0f, s1, t1, 0.0f, t1};
    Quads(corners, coords, 1);
}

// Corners are in the texture's own pixels, to cover it while it is the render target. A request
// for both units drops to one when two are not available.
void TextureAreaQuad(const CTexture* texture, bool bothUnits) {
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    const float corners[] = {0.0f, h, w, h, w, 0.0f, 0.0f, 0.0f};
    const float coords[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    Quads(corners, coords, 1, nullptr, bothUnits && TwoTextureUnits());
}

void TextureAreaQuad(const CTexture* texture, float s0, float t0, float s1, float t1) {
    const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
    const float corners[] = {0.0f, h, w, h, w, 0.0f, 0.0f, 0.0f};
    const float coords[] = {s0, t0, s1, t0, s1, t1, s0, t1};
    Quads(corners, coords, 1);
}

// Changes the texture bound at the time of the call, so bind first.
void ClampToEdge() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void SetCopyOptions(bool preloadTarget, bool preserveScreen) {
    g_TexFX.SetSourceInPixels(true);
    g_TexFX.SetTargetInPixels(true);
    g_TexFX.SetLinearFilter(false);
    g_TexFX.SetDrawTargetFirst(preloadTarget);
    g_TexFX.SetPreserveScreen(preserveScreen);
}

// Scales the whole window into a w by h area at the texture's origin. Call SetCopyOptions first,
// since the region sizes are given in pixels.
void CopyWindow(CTexture* texture, int w, int h) {
    g_TexFX.CopyRegion(0.0, 0.0, WindowWidth(), WindowHeight(), texture, 0.0, 0.0, w, h);
}

// Sets alpha to 1 and keeps the colours: the black source adds nothing to RGB, while alpha gains 1
// and clamps. Texturing stays off and this blend function stays set afterwards, so callers must
// choose their own again.
void AlphaFill(const CTexture* texture) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    TextureAreaQuad(texture);
}

bool TwoTextureUnits() {
    return TextureUnitCount() >= 2 && ActiveTextureARB() && ClientActiveTextureARB();
}

void ActiveUnit(int unit) { ActiveTextureARB()(GL_TEXTURE0_ARB + unit); }

// Works on the active unit and leaves its alpha combiner alone. The source and operand enums are
// consecutive, hence the + i; two-argument modes ignore the third entry.
void CombineRGB(GLenum mode, CombineArg arg0, CombineArg arg1, CombineArg arg2) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, mode);
    const CombineArg args[] = {arg0, arg1, arg2};
    for (int i = 0; i < 3; ++i) {
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB_ARB + i, args[i].source);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB_ARB + i, args[i].operand);
    }
}

// Writes the clamped values back to the caller. Contrast 1 with bias 0 gives k1 = 0.5 and k2 =
// 0.667; contrast 3 gives 0.167 and 1, so k2 never exceeds the colour limit.
ContrastTerms HoldContrast(float& contrast, float& bias) {
    contrast = std::clamp(contrast, 1.0f, 3.0f);
    bias = std::clamp(bias, -1.0f, 1.0f);
    return {0.5f * bias + 0.5f / contrast, contrast / 6.0f + 0.5f};
}

// The constant is white with k1 as its alpha, and that alpha is the weight: k1 + (1 - k1) × texel.
// With k1 0.5 a texel of 0.2 becomes 0.6.
void InterpolateFromConstant(float k1) {
    const float env[] = {1.0f, 1.0f, 1.0f, k1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
    CombineRGB(GL_INTERPOLATE_ARB, {GL_CONSTANT_ARB}, {GL_TEXTURE}, {GL_CONSTANT_ARB, GL_SRC_ALPHA});
}

void ReplaceAlpha(GLenum source) {
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA_ARB, GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA_ARB, source);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA_ARB, GL_SRC_ALPHA);
}

void SecondUnitStage(const CTexture* texture, GLenum mode, CombineArg arg0, CombineArg arg1) {
    ActiveUnit(1);
    glEnable(GL_TEXTURE_2D);
    BindTexture(texture);
    CombineRGB(mode, arg0, arg1);
    // Alpha comes from glColor, so the caller's colour alpha sets the opacity whatever the
    // textures hold.
    ReplaceAlpha(GL_PRIMARY_COLOR_ARB);
    ActiveUnit(0);
}

// Without this, later draws would still pass through the combiners and unit 1's texture. Unit 0 is
// handled last so that it stays active.
void RestoreUnits() {
    static const float kWhite[] = {1.0f, 1.0f, 1.0f, 1.0f};
    ActiveUnit(1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    ActiveUnit(0);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kWhite);
}

} // namespace screenfx
