// Makes the bitmap font texture Data/textures/font.tga from two TrueType
// faces (DejaVu Sans Mono from Debian's fonts-dejavu-core by default).
//
// The texture is a 16 x 16 grid of 16 x 16 pixel cells, 256 x 256 pixels,
// white with the glyph's coverage in alpha, so the font takes the colour it
// is drawn in. Row 0 of the grid is the top of the image. Cells 0..127 hold
// the characters 32..159 of the first face (the large set, drawn stretched
// 1.5 x 2), cells 128..255 the same characters of the second face (the small
// set, drawn at natural size). The font advances 9 pixels a character, so
// each glyph sits left-aligned in the first 9 columns of its cell.
// Characters without a printable form (127..159) leave their cells empty.
//
// Build and run with tools/make_font.sh.
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/atomic_save.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCell = 16;
constexpr int kGrid = 16;
constexpr int kSide = kCell * kGrid;
constexpr int kBaseline = 12; // pixels from the top of a cell
constexpr int kAdvance = 9;   // the font's fixed advance in cell pixels

struct Face {
    const char* path;
    int pixelSize;
    int firstCell;
};

// Alpha of the whole sheet, row 0 at the top.
std::vector<std::uint8_t> g_alpha(kSide * kSide, 0);

bool DrawFace(FT_Library library, const Face& face) {
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face.path, 0, &ft) != 0) {
        std::fprintf(stderr, "make_font: cannot open %s\n", face.path);
        return false;
    }
    FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(face.pixelSize));
    for (int c = 32; c < 160; ++c) {
        if (c >= 127) continue; // no printable glyph
        if (FT_Load_Char(ft, static_cast<FT_ULong>(c), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        const FT_GlyphSlot g = ft->glyph;
        const int cell = face.firstCell + (c - 32);
        const int cellX = (cell % kGrid) * kCell;
        const int cellY = (cell / kGrid) * kCell;
        // Centre the glyph's advance box in the font's advance.
        const int advance = static_cast<int>(g->advance.x >> 6);
        const int left = (kAdvance - advance) / 2 + g->bitmap_left;
        const int top = kBaseline - g->bitmap_top;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                const int x = left + static_cast<int>(col);
                const int y = top + static_cast<int>(row);
                if (x < 0 || x >= kCell || y < 0 || y >= kCell) continue; // stay inside the cell
                const std::uint8_t a = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col];
                std::uint8_t& dst = g_alpha[static_cast<size_t>(cellY + y) * kSide + cellX + x];
                if (a > dst) dst = a;
            }
        }
    }
    FT_Done_Face(ft);
    return true;
}

// An uncompressed 32-bit TGA, rows stored bottom-up as the texture loader
// expects (the first stored row becomes the bottom of the texture). The font
// in the data folder is only replaced once the whole new one is written.
bool WriteTGA(const char* path) {
    const char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             kSide & 0xFF, kSide >> 8, kSide & 0xFF, kSide >> 8, 32, 8};
    std::string tga(header, sizeof header);
    tga.reserve(tga.size() + static_cast<size_t>(kSide) * kSide * 4);
    for (int y = kSide - 1; y >= 0; --y) {
        for (int x = 0; x < kSide; ++x) {
            tga.append(3, static_cast<char>(255)); // blue, green, red
            tga += static_cast<char>(g_alpha[static_cast<size_t>(y) * kSide + x]);
        }
    }
    if (AtomicSaveBytes(path, tga)) return true;
    std::fprintf(stderr, "make_font: write to %s failed\n", path);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const char* large = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    const char* small = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    const char* output = "Data/textures/font.tga";
    if (argc > 1) output = argv[1];
    if (argc > 2) large = argv[2];
    if (argc > 3) small = argv[3];
    if (argc > 4) {
        std::fprintf(stderr, "usage: make_font [out.tga [large.ttf [small.ttf]]]\n");
        return 2;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "make_font: FreeType did not start\n");
        return 1;
    }
    const bool ok = DrawFace(library, {large, 13, 0}) && DrawFace(library, {small, 13, 128}) && WriteTGA(output);
    FT_Done_FreeType(library);
    return ok ? 0 : 1;
}
