#include "shell/font.h"

#include "platform/gl.h"
#include "platform/window.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <bitset>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kGlyphCount = 256;
constexpr int kFormatBufferSize = 512;
constexpr float kCell = 1.0f / 16.0f; // a glyph's side in texture space
constexpr float kAdvance = 9.0f;      // glyph units from one glyph to the next

// Where glyph g's cell starts: its left u and its top v. Row 0 of the grid
// is the top of the image, where v is 1.
struct GlyphCell {
    float u, v;
};
GlyphCell CellOf(int g) {
    return {static_cast<float>(g % 16) / 16.0f, 1.0f - static_cast<float>(g / 16) / 16.0f};
}

// The four corners of a glyph's 16 × 16 quad, in drawing order: the offset in
// glyph units, and whether u moves to the cell's right and v to its bottom.
struct GlyphCorner {
    float x, y;
    bool du, dv;
};
constexpr GlyphCorner kCorners[4] = {
    {0.0f, 16.0f, false, true}, {16.0f, 16.0f, true, true}, {16.0f, 0.0f, true, false}, {0.0f, 0.0f, false, false}};

// One corner of a drawn string: texture coordinate, then position.
struct GlyphVertex {
    float u, v, x, y;
};

GLuint g_firstList = 0;
CTexture* g_fontTexture = nullptr;
// The corners of the string being drawn, kept to spare an allocation a string.
std::vector<GlyphVertex> g_quads;

// The glyphs whose cells read no alpha in the font texture, worked out once
// for each texture made (a load, a new context's remake); none without the
// texture or its cover.
const std::bitset<kGlyphCount>& ClearGlyphs() {
    struct Made {
        const CTexture* texture = nullptr;
        std::uint32_t generation = 0;
        int width = 0, height = 0;
        bool known = false;
        bool operator==(const Made&) const = default;
    };
    static std::bitset<kGlyphCount> clear;
    static Made madeFor;
    Made now;
    if (g_fontTexture) now = {g_fontTexture, g_fontTexture->generation, g_fontTexture->width, g_fontTexture->height,
                              g_fontTexture->cover.Known()};
    if (!(now == madeFor)) {
        madeFor = now;
        const CTexture* of = now.texture;
        const bool known = now.known;
        clear.reset();
        for (int g = 0; known && g < kGlyphCount; ++g) {
            const GlyphCell cell = CellOf(g);
            clear[static_cast<std::size_t>(g)] =
                of->cover.ClearWithin({cell.u, cell.v - kCell}, {cell.u + kCell, cell.v});
        }
    }
    return clear;
}

// DrawString's draw, leaving out the clear glyphs when asked.
void DrawGlyphs(float x, float y, int set, const char* text, bool leaveClear) {
    if (!text) return;
    if (set > 1) set = 1;
    glEnable(GL_TEXTURE_2D);
    BindTexture(g_fontTexture);
    // The glyph lists' quads, each placed here where the lists' own moves
    // would have put it, so the whole string is one draw.
    const float scaleX = set == 0 ? 1.5f : 1.0f;
    const float scaleY = set == 0 ? 2.0f : 1.0f;
    const std::bitset<kGlyphCount>* clear = leaveClear ? &ClearGlyphs() : nullptr;
    std::vector<GlyphVertex>& quads = g_quads;
    quads.clear();
    int column = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Bytes outside the set's glyphs are dropped.
        const int glyph = static_cast<int>(*p) + set * 128 - 32;
        if (*p < 32 || glyph < 0 || glyph >= kGlyphCount) continue;
        const float left = kAdvance * static_cast<float>(column++);
        if (clear && (*clear)[static_cast<std::size_t>(glyph)]) continue;
        const GlyphCell cell = CellOf(glyph);
        for (const GlyphCorner& c : kCorners) {
            quads.push_back({c.du ? cell.u + kCell : cell.u, c.dv ? cell.v - kCell : cell.v,
                             x + scaleX * (left + c.x), y + scaleY * c.y});
        }
    }
    // Nothing is drawn while the font is not built.
    if (!quads.empty() && g_firstList != 0) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(GlyphVertex), &quads[0].u);
        glVertexPointer(2, GL_FLOAT, sizeof(GlyphVertex), &quads[0].x);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glDisable(GL_TEXTURE_2D);
}

void DrawFormatted(float x, float y, int set, const char* format, std::va_list args) {
    char buffer[kFormatBufferSize];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    DrawString(x, y, set, buffer);
}

} // namespace

bool LoadFontTexture() {
    CTextureManager& library = TheTextureManager();
    if (library.DetailLevel() == 3) {
        // A quarter-size font is unreadable; the font never goes below half.
        library.PushDetailLevel(2);
        g_fontTexture = GetTexture(kFontTexturePath);
        library.PopDetailLevel();
    } else {
        g_fontTexture = GetTexture(kFontTexturePath);
    }
    return true;
}

void ReleaseFontTexture() {
    g_fontTexture = nullptr;
    ReleaseTexture(kFontTexturePath);
}

void BuildFont() {
    g_firstList = glGenLists(kGlyphCount);
    if (g_firstList == 0) return;
    for (int g = 0; g < kGlyphCount; ++g) {
        const GlyphCell cell = CellOf(g);
        glNewList(g_firstList + static_cast<GLuint>(g), GL_COMPILE);
        glBegin(GL_QUADS);
        for (const GlyphCorner& c : kCorners) {
            glTexCoord2f(c.du ? cell.u + kCell : cell.u, c.dv ? cell.v - kCell : cell.v);
            glVertex2f(c.x, c.y);
        }
        glEnd();
        glTranslatef(kAdvance, 0.0f, 0.0f);
        glEndList();
    }
}

void DeleteFont() {
    if (g_firstList == 0) return;
    // After the context is gone the lists have died with it, and the names
    // may belong to other owners in the next context.
    if (PlatformHasWindow()) glDeleteLists(g_firstList, kGlyphCount);
    g_firstList = 0;
}

unsigned FontFirstList() { return g_firstList; }

void DrawString(float x, float y, int set, const char* text) { DrawGlyphs(x, y, set, text, false); }

void DrawBlendedString(float x, float y, int set, const char* text) { DrawGlyphs(x, y, set, text, true); }

void DrawTextF(float x, float y, int set, const char* format, ...) {
    if (!format) return;
    std::va_list args;
    va_start(args, format);
    DrawFormatted(x, y, set, format, args);
    va_end(args);
}

void DrawTextAt(int x, int y, int set, const char* format, ...) {
    if (!format) return;
    std::va_list args;
    va_start(args, format);
    DrawFormatted(static_cast<float>(x), static_cast<float>(y), set, format, args);
    va_end(args);
}
