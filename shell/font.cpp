#include "shell/font.h"

#include "platform/gl.h"
#include "platform/window.h"
#include "render/texture_manager.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kGlyphCount = 256;
constexpr int kFormatBufferSize = 512;

GLuint g_firstList = 0;
CTexture* g_fontTexture = nullptr;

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

void BuildFont() {
    g_firstList = glGenLists(kGlyphCount);
    if (g_firstList == 0) return;
    const float cell = 1.0f / 16.0f;
    for (int g = 0; g < kGlyphCount; ++g) {
        // Row 0 of the grid is the top of the image, where v is 1.
        const float u = static_cast<float>(g % 16) / 16.0f;
        const float v = 1.0f - static_cast<float>(g / 16) / 16.0f;
        glNewList(g_firstList + static_cast<GLuint>(g), GL_COMPILE);
        glBegin(GL_QUADS);
        glTexCoord2f(u, v - cell);
        glVertex2f(0.0f, 16.0f);
        glTexCoord2f(u + cell, v - cell);
        glVertex2f(16.0f, 16.0f);
        glTexCoord2f(u + cell, v);
        glVertex2f(16.0f, 0.0f);
        glTexCoord2f(u, v);
        glVertex2f(0.0f, 0.0f);
        glEnd();
        glTranslatef(9.0f, 0.0f, 0.0f);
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

void DrawString(float x, float y, int set, const char* text) {
    if (!text) return;
    if (set > 1) set = 1;
    glEnable(GL_TEXTURE_2D);
    BindTexture(g_fontTexture);
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    if (set == 0) glScalef(1.5f, 2.0f, 1.0f);
    if (g_firstList != 0) {
        // Each byte becomes its glyph number, called relative to the font's
        // first list; bytes outside the set's glyphs are dropped so no list
        // of another owner is ever called.
        glPushAttrib(GL_LIST_BIT);
        glListBase(g_firstList);
        unsigned char glyphs[256];
        int n = 0;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
            const int glyph = static_cast<int>(*p) + set * 128 - 32;
            if (*p < 32 || glyph < 0 || glyph >= kGlyphCount) continue;
            glyphs[n++] = static_cast<unsigned char>(glyph);
            if (n == static_cast<int>(sizeof glyphs)) {
                glCallLists(n, GL_UNSIGNED_BYTE, glyphs);
                n = 0;
            }
        }
        if (n > 0) glCallLists(n, GL_UNSIGNED_BYTE, glyphs);
        glPopAttrib();
    }
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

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
