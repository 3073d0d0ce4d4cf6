// The drawing conventions every screen filter (effects/screen_filters/)
// shares: screen space (the window spans 0..1 on both axes, y down) and pixel
// space, the full-screen quad whose texture rows run bottom up as a screen
// copy's do, quads over a texture's area for renders into it, window copies
// through the program's CTexFX with the options set before each copy, the
// alpha fill, and the two-unit combine stages with their restoration to
// plain modulation. Only drawing files include it. Window thread, inside
// the screen-effect manager's draw.
#pragma once

#include "platform/gl.h"

class CTexture;

namespace screenfx {

// The window's size in pixels.
int WindowWidth();
int WindowHeight();

// Projection and an identity modelview.
void ScreenSpace();
void PixelSpace();
// Blending on with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), or with
// (GL_SRC_ALPHA, GL_ONE) when additive.
void NormalBlending();
void AdditiveBlending();

// The screen-space quad (0, 1), (1, 1), (1, 0), (0, 0) with texture
// coordinates (0, 0), (s1, 0), (s1, t1), (0, t1).
void FullScreenQuad(float s1 = 1.0f, float t1 = 1.0f);
// Inside a render into texture: the quad over its whole area with texture
// coordinates (0, 0)..(1, 1), given to unit 1 as well when bothUnits.
void TextureAreaQuad(const CTexture* texture, bool bothUnits = false);
// The same quad with texture coordinates (s0, t0), (s1, t0), (s1, t1), (s0, t1).
void TextureAreaQuad(const CTexture* texture, float s0, float t0, float s1, float t1);
// count quads in one draw: four corners (x, y) and four texture coordinates
// (s, t) each, and four RGBA colours each when colours is given (the
// current colour is undefined afterwards then); the coordinates go to unit 1
// as well when bothUnits.
void Quads(const float* corners, const float* coords, int count, const float* colours = nullptr,
           bool bothUnits = false);
// The bound texture's coordinates held to its edge texels on both axes.
void ClampToEdge();

// Sets the copy options every filter sets before a copy: source and target
// in pixels, no smooth scaling, and the filter's own preload and preserve.
void SetCopyOptions(bool preloadTarget, bool preserveScreen);
// Copies the whole window into the texture's rectangle (0, 0)-(w, h),
// scaled when the sizes differ.
void CopyWindow(CTexture* texture, int w, int h);
// Inside a render into texture: every alpha set to 1, the colours kept.
void AlphaFill(const CTexture* texture);

// True when two texture units with the combine and dot3 stages are there.
bool TwoTextureUnits();
// Makes unit (0 or 1) the active one.
void ActiveUnit(int unit);
// One argument of a combine stage.
struct CombineArg {
    GLenum source;
    GLenum operand = GL_SRC_COLOR;
};
// The active unit's combine stage for colour, with its arguments in order.
void CombineRGB(GLenum mode, CombineArg arg0, CombineArg arg1 = {GL_PREVIOUS_ARB}, CombineArg arg2 = {GL_CONSTANT_ARB});
// The terms of the contrast grey: contrast held at 1..3 and bias at -1..1
// (stored back), k1 = bias / 2 + 1 / (2 contrast), k2 = contrast / 6 + 0.5.
struct ContrastTerms {
    float k1, k2;
};
ContrastTerms HoldContrast(float& contrast, float& bias);
// The active unit's colour k1 + (1 - k1) × texel: an interpolation from
// the environment colour (1, 1, 1, k1) by its alpha.
void InterpolateFromConstant(float k1);
// The active unit's combine stage for alpha, replacing it by one source.
void ReplaceAlpha(GLenum source);
// Unit 1 textured with texture, its colour the combine stage (mode, arg0,
// arg1), its alpha the primary colour's; unit 0 is active afterwards.
void SecondUnitStage(const CTexture* texture, GLenum mode, CombineArg arg0, CombineArg arg1);
// Both units back to plain modulation, unit 1's texturing off, unit 0
// active with the environment colour (1, 1, 1, 1).
void RestoreUnits();

} // namespace screenfx
