#include "shell/display_list.h"
#include "shell/font.h"
#include "shell/screen.h"

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "render/texture_manager.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The window's top 80 rows, where the strings are drawn.
std::vector<std::uint8_t> ReadBand() { return testgl::ReadRect(0, 0, 800, 80); }

// The colour every texel of glyph g's cell has in the generated font.
std::array<std::uint8_t, 3> GlyphColour(int g) {
    return {static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(255 - g), 77};
}

// A 256 × 256, 32-bit TGA (rows bottom-up) of 16 × 16 cells, each cell one
// colour that names its glyph, its alpha alpha(glyph, x, y) (x, y within the
// cell from its top left).
template <typename Alpha>
std::string FontTga(Alpha alpha) {
    std::string tga(18, '\0');
    tga[2] = 2;                        // uncompressed true colour
    tga[12] = 0; tga[13] = 1;          // width 256
    tga[14] = 0; tga[15] = 1;          // height 256
    tga[16] = 32;
    tga[17] = 8;                       // 8 alpha bits, bottom-left origin
    for (int fileRow = 0; fileRow < 256; ++fileRow) {
        const int rowFromTop = 255 - fileRow;
        for (int x = 0; x < 256; ++x) {
            const auto c = GlyphColour((rowFromTop / 16) * 16 + x / 16);
            tga += static_cast<char>(c[2]); // BGRA
            tga += static_cast<char>(c[1]);
            tga += static_cast<char>(c[0]);
            tga += static_cast<char>(alpha((rowFromTop / 16) * 16 + x / 16, x % 16, rowFromTop % 16));
        }
    }
    return tga;
}
std::string FontTga() {
    return FontTga([](int, int, int) { return 255; });
}

// Runs the test in a folder holding Data/textures/font.tga, with the font
// built and a 2D projection over the 800 × 600 window.
class FontTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        m_oldDir = get_current_dir_name();
        dir.Write("Data/textures/font.tga", FontTga());
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        // The library keeps textures by path: one that an earlier test of the
        // process loaded from the bundled font would be taken instead.
        ReleaseFontTexture();
        ASSERT_TRUE(LoadFontTexture());
        BuildFont();
        ASSERT_NE(FontFirstList(), 0u);
        Prepare();
    }
    void TearDown() override {
        DeleteFont();
        ReleaseFontTexture();
        if (m_oldDir) {
            EXPECT_EQ(chdir(m_oldDir), 0);
            free(m_oldDir);
        }
    }

    static void Prepare() {
        SetScreenSize(800, 600);
        glViewport(0, 0, 800, 600);
        SetOrtho2D(1.0f, 1.0f);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
    }

    // The glyph whose colour the pixel has, or -1 for the background or a mix.
    static int GlyphAt(int x, int y) {
        auto px = testgl::ReadPixel(x, y);
        if (px[0] + px[1] != 255 || px[2] != 77) return -1;
        return px[0];
    }

    TempDir dir;

private:
    char* m_oldDir = nullptr;
};

} // namespace

TEST_F(FontTest, SetOneDrawsNaturalSizeGlyphsNineUnitsApart) {
    DrawString(10, 20, 1, "AB");
    EXPECT_EQ(GlyphAt(10, 20), 161);
    EXPECT_EQ(GlyphAt(18, 35), 161);
    EXPECT_EQ(GlyphAt(19, 20), 162); // the second glyph covers the first from x 19
    EXPECT_EQ(GlyphAt(34, 35), 162);
    EXPECT_EQ(GlyphAt(35, 28), -1);
    EXPECT_EQ(GlyphAt(20, 36), -1);
    EXPECT_EQ(GlyphAt(9, 28), -1);
    EXPECT_EQ(GlyphAt(14, 19), -1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(FontTest, SetZeroDrawsGlyphsOneAndAHalfWideAndTwiceAsTall) {
    DrawString(10, 20, 0, "AB");
    EXPECT_EQ(GlyphAt(16, 36), 33);
    EXPECT_EQ(GlyphAt(16, 50), 33);
    EXPECT_EQ(GlyphAt(16, 53), -1); // 32 units tall
    EXPECT_EQ(GlyphAt(28, 36), 34); // starts 13.5 units on
    EXPECT_EQ(GlyphAt(46, 36), 34);
    EXPECT_EQ(GlyphAt(48, 36), -1); // 24 units wide
    // Sets above 1 count as 1.
    Prepare();
    DrawString(10, 20, 7, "A");
    EXPECT_EQ(GlyphAt(14, 28), 161);
}

TEST_F(FontTest, DrawsOnlyTheFontsOwnListsForEveryByte) {
    // Another owner's lists take the low names, so the font sits above them.
    DeleteFont();
    const GLuint low = glGenLists(40);
    BuildFont();
    const GLuint first = FontFirstList();
    ASSERT_GT(first, 32u);
    // Every list name next to the font's 256 that a byte could reach paints
    // the whole window magenta.
    auto compileMagenta = [](GLuint list) {
        glNewList(list, GL_COMPILE);
        glDisable(GL_TEXTURE_2D);
        glColor3f(1, 0, 1);
        glRectf(-5000, -5000, 5000, 5000);
        glEndList();
    };
    for (GLuint name = first - 32; name < first; ++name) compileMagenta(name);
    for (GLuint name = first + 256; name < first + 384; ++name) compileMagenta(name);

    std::string every;
    for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
    for (int set : {0, 1}) {
        Prepare();
        DrawString(0, 0, set, every.c_str());
        auto px = testgl::ReadPixel(700, 500); // no glyph reaches there
        EXPECT_FALSE(px[0] == 255 && px[1] == 0 && px[2] == 255) << "set " << set;
    }
    // Control bytes and the bytes above 159 of set 1 are skipped, so the
    // glyphs around them sit side by side.
    Prepare();
    DrawString(10, 20, 1, "A\x01\n\xA0\xFF" "B");
    EXPECT_EQ(GlyphAt(18, 28), 161);
    EXPECT_EQ(GlyphAt(19, 28), 162);
    glDeleteLists(first - 32, 32);
    glDeleteLists(first + 256, 128);
    glDeleteLists(low, 40);
}

TEST_F(FontTest, StringsPaintWhatTheGlyphListsPaint) {
    // The glyph lists, called one after another from the string's origin,
    // are the reference each string is drawn against.
    const std::string text = "Az{ 09~";
    for (int set : {0, 1})
        for (float x : {3.0f, 10.5f, 0.2f}) {
            Prepare();
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, TheTextureManager().Find(kFontTexturePath)->glName);
            glPushMatrix();
            glTranslatef(x, 7.5f, 0.0f);
            if (set == 0) glScalef(1.5f, 2.0f, 1.0f);
            for (unsigned char c : text) glCallList(FontFirstList() + c + set * 128 - 32);
            glPopMatrix();
            glDisable(GL_TEXTURE_2D);
            const auto lists = ReadBand();
            Prepare();
            DrawString(x, 7.5f, set, text.c_str());
            EXPECT_TRUE(ReadBand() == lists) << "set " << set << " at x " << x;
        }
    // The arrays the string was drawn from are switched off again.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

TEST_F(FontTest, FormattedTextIsCutAtFiveHundredElevenCharacters) {
    // 510 skipped bytes, then "AB": only the A is within the first 511.
    const std::string text = std::string(510, '\x01') + "AB";
    DrawTextF(10.0f, 20.0f, 1, "%s", text.c_str());
    EXPECT_EQ(GlyphAt(14, 28), 161);
    EXPECT_EQ(GlyphAt(30, 28), -1);

    Prepare();
    DrawTextAt(10, 20, 1, "%c%d", 'A', 1);
    EXPECT_EQ(GlyphAt(14, 28), 161);
    EXPECT_EQ(GlyphAt(22, 28), 145); // '1' is glyph 49 + 96

    Prepare();
    const char* none = nullptr;
    DrawTextF(10.0f, 20.0f, 1, none);
    DrawTextAt(10, 20, 1, none);
    EXPECT_EQ(testgl::ReadPixel(14, 28)[0], 0);
}

TEST_F(FontTest, TheFontIsMadeAgainWithTheWindow) {
    // DestroyMainWindow and CreateMainWindow, in their order.
    testgl::DestroyWindow();
    DeleteFont();
    g_DisplayListRegistry.DeleteAll();
    EXPECT_EQ(FontFirstList(), 0u);
    ASSERT_TRUE(testgl::EnsureWindow());
    ASSERT_TRUE(LoadFontTexture());
    BuildFont();
    TheTextureManager().ReloadAll();
    g_DisplayListRegistry.RebuildAll();
    Prepare();
    DrawString(10, 20, 1, "A");
    EXPECT_EQ(GlyphAt(14, 28), 161);
}

TEST_F(FontTest, LoadsAtHalfSizeWhenTheLibraryIsAtQuarterSize) {
    ReleaseFontTexture();
    TheTextureManager().PushDetailLevel(3);
    ASSERT_TRUE(LoadFontTexture());
    EXPECT_EQ(TheTextureManager().DetailLevel(), 3);
    CTexture* font = TheTextureManager().Find(kFontTexturePath);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->detailLevel, 2);
    EXPECT_EQ(font->width, 128);
    TheTextureManager().PopDetailLevel();
}

TEST_F(FontTest, AMissingFontFileStillSucceedsAndDrawsPlainQuads) {
    ReleaseFontTexture();
    ASSERT_EQ(chdir("/"), 0);
    ClearMessageBoxJournal();
    EXPECT_TRUE(LoadFontTexture());
    EXPECT_FALSE(MessageBoxJournal().empty()) << "the library reports the missing file";
    Prepare();
    DrawString(10, 20, 1, "A");
    auto px = testgl::ReadPixel(14, 28);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 255);
}

TEST_F(FontTest, BlendedStringsLeaveOutClearGlyphsAndPaintTheSamePixels) {
    // A font whose space and '!' cells hold no alpha, and whose other cells
    // hold their glyph's alpha inside a clear border of two texels, but for
    // '"', whose alpha reaches its edges: the filter reads it from the edge
    // of the '!' cell beside it, whose quad must then be drawn.
    DeleteFont();
    ReleaseFontTexture();
    dir.Write("Data/textures/font.tga", FontTga([](int glyph, int x, int y) {
        if (glyph <= 1 || (glyph != 2 && (x < 2 || y < 2 || x > 13 || y > 13))) return 0;
        return (glyph * 37 + x * 11 + y * 5) % 255 + 1;
    }));
    ASSERT_TRUE(LoadFontTexture());
    BuildFont();
    // A backdrop of every colour under the text, and the text over it.
    auto draw = [](void (*drawText)(float, float, int, const char*), int set, float x, GLenum destination,
                   bool blend) {
        Prepare();
        glBegin(GL_QUADS);
        glColor4f(0.9f, 0.2f, 0.6f, 0.5f);
        glVertex2f(0, 0);
        glColor4f(0.1f, 0.8f, 0.3f, 1.0f);
        glVertex2f(800, 0);
        glColor4f(0.4f, 0.4f, 1.0f, 0.2f);
        glVertex2f(800, 80);
        glColor4f(1.0f, 1.0f, 0.0f, 0.7f);
        glVertex2f(0, 80);
        glEnd();
        if (blend) glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, destination);
        glColor4f(0.8f, 0.7f, 0.9f, 0.85f);
        drawText(x, 7.5f, set, "A! b  c!d ! e!");
        glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    };
    for (int set : {0, 1})
        for (float x : {3.0f, 10.5f})
            for (GLenum destination : {GL_ONE_MINUS_SRC_ALPHA, GL_ONE}) {
                draw(DrawString, set, x, destination, true);
                const auto whole = ReadBand();
                draw(DrawBlendedString, set, x, destination, true);
                EXPECT_TRUE(ReadBand() == whole) << "set " << set << " at x " << x;
            }
    // Unblended, the clear glyphs' quads would paint: they were left out.
    draw(DrawString, 0, 3.0f, GL_ONE_MINUS_SRC_ALPHA, false);
    const auto painted = ReadBand();
    draw(DrawBlendedString, 0, 3.0f, GL_ONE_MINUS_SRC_ALPHA, false);
    EXPECT_FALSE(ReadBand() == painted);
}
