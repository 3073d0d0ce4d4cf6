// The bitmap font, the program's only text renderer: 256 display lists over
// one texture of 16 × 16 glyph cells, made again with every window. A string
// is drawn as the same quads in one vertex array and one draw, since a draw
// per glyph costs Mesa's software renderer a copy of its state each. Set 0
// draws character c with glyph c − 32 at 1.5 × 2 scale (advance 13.5); set 1
// draws c with glyph c + 96 at natural size (16 × 16 glyphs, advance 9).
// Text is drawn with its top left at (x, y) in the current modelview space,
// in the current colour.
//
// Text that comes from data files, saves or the player goes to DrawString;
// only the program's own literal formats go to DrawTextF and DrawTextAt.
#pragma once

// The font texture, "Data/textures/font.tga" under the current folder.
constexpr const char* kFontTexturePath = "Data/textures/font.tga";

// Set 0's glyphs at their native size: 24 wide, 32 high, 13.5 apart.
constexpr float kGlyphWidth = 24.0f;
constexpr float kGlyphHeight = 32.0f;
constexpr float kGlyphAdvance = 13.5f;

// Loads the font texture (at detail level 2 when the library is at 3). A
// missing file leaves text untextured; the library shows its own message and
// this still reports success.
bool LoadFontTexture();
// Releases the font texture from the texture library and forgets it: text
// draws untextured until LoadFontTexture runs again (a texture the library
// no longer holds is never bound).
void ReleaseFontTexture();
// Generates the 256 glyph lists in the current context.
void BuildFont();
// Deletes the glyph lists (nothing when there are none or the context is gone).
void DeleteFont();

// Draws text literally. A set above 1 counts as 1; bytes without a glyph of
// the set (below 32, and above 159 in set 1) are skipped.
void DrawString(float x, float y, int set, const char* text);
// The same text for a caller whose blend leaves a pixel of alpha 0 as it was
// ((source alpha, one minus source alpha) or (source alpha, one), blending
// on): the glyphs whose cells read no texel holding alpha (the space) are
// left out, as they would change no pixel, and the others drawn where
// DrawString draws them.
void DrawBlendedString(float x, float y, int set, const char* text);
// printf-formats into 511 characters at most, then DrawString. A null format
// draws nothing.
void DrawTextF(float x, float y, int set, const char* format, ...) __attribute__((format(printf, 4, 5)));
void DrawTextAt(int x, int y, int set, const char* format, ...) __attribute__((format(printf, 4, 5)));

// The first glyph list, 0 while the font is not built.
unsigned FontFirstList();
