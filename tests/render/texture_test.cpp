/*
 * Exercises the texture library against a live GL context: image files are built in memory,
 * written to a temporary folder and loaded, and the texels are read back from GL and compared with
 * the pattern that made them. The fixture's helpers share the folder, the library and the
 * message-box journal: Write yields a path, the library turns it into a record or null,
 * ExpectTexels checks a record, and ExpectOneBox checks a failure and empties the journal for the
 * next one. One test calls the TGA decoder directly, without GL. The later tests follow records
 * through sharing by name, release, detail levels, a recreated window and the reuse of scratch
 * textures.
 */
#include "render/texture_manager.h"

#include "platform/gl.h"
#include "platform/msgbox.h"
#include "render/tga_reader.h"
#include "tests/common/gl_window.h"
#include "tests/common/temp_dir.h"
#include "tests/render/image_fixtures.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace fixture;

namespace {

class TextureTest : public GLTest {
protected:
    // The base class goes first, then the journal is emptied: ExpectOneBox demands exactly one
    // entry, so a message left from earlier would make the first check fail.
    void SetUp() override {
        GLTest::SetUp();
        ClearMessageBoxJournal();
    }

    // The name may hold a folder, as "sub/two.tga" does; the path returned is also the name under
    // which the library files the record.
    std::string Write(const std::string& name, const std::string& bytes) {
        return dir.Write(name, bytes);
    }

    // The texture's level 0 as the GL holds it, read back in its own format.
    static std::vector<std::uint8_t> Texels(const CTexture* t, int& w, int& h) {
        // The texture stays bound afterwards, so a test that depends on the current binding has to
        // bind again after calling this or ExpectTexels.
        glBindTexture(GL_TEXTURE_2D, t->glName);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        // Any format other than GL_RGB counts as four channels. The buffer is sized from the same
        // glFormat that glGetTexImage is given, so the two have to agree.
        const std::size_t channels = t->glFormat == GL_RGB ? 3 : 4;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h) * channels);
        GLint pack = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        // With an alignment of 4, GL would pad each row: 30 RGB pixels take 90 bytes, the next row
        // would start at byte 92, and five rows would run past the 450 bytes allocated here. The
        // old value is put back below because a test checks that the alignment is unchanged after
        // loads and readbacks.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, t->glFormat, GL_UNSIGNED_BYTE, out.data());
        glPixelStorei(GL_PACK_ALIGNMENT, pack);
        return out;
    }

    // Compares the texture texel by texel with colour(x, y) (row 0 = the
    // first row stored in the file).
    template <typename F>
    static void ExpectTexels(const CTexture* t, int width, int height, F colour, int slack = 0) {
        // A fatal assertion leaves only this helper, not the calling test, so tests that go on to
        // use the pointer themselves need their own null check.
        ASSERT_NE(t, nullptr);
        int w = 0, h = 0;
        const std::vector<std::uint8_t> texels = Texels(t, w, h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        const int channels = t->glFormat == GL_RGB ? 3 : 4;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are tightly packed, so texel (2, 1) of a 30-wide RGB image starts at byte
                // (1 * 30 + 2) * 3 = 96.
                const std::uint8_t* p = &texels[static_cast<std::size_t>((y * w + x) * channels)];
                const RGBA want = colour(x, y);
                const std::uint8_t expect[4] = {want.r, want.g, want.b, want.a};
                // For an RGB texture the loop stops after three channels, so the alpha in the
                // expected colour is then not compared.
                for (int c = 0; c < channels; ++c)
                    ASSERT_NEAR(p[c], expect[c], slack) << "texel " << x << "," << y << " channel " << c;
            }
    }

    // Expects the failure just provoked to have shown one box and no more. The journal is emptied
    // only at the end, so a wrong count leaves its entries there and the next call fails as well.
    void ExpectOneBox(const std::string& text, const std::string& caption) {
        const auto& journal = MessageBoxJournal();
        // The last text is printed to show what came up unexpectedly; the test for empty keeps
        // back() from being called on an empty journal.
        ASSERT_EQ(journal.size(), 1u) << (journal.empty() ? "" : journal.back().text);
        EXPECT_EQ(journal[0].text, text);
        EXPECT_EQ(journal[0].caption, caption);
        EXPECT_EQ(journal[0].flags, static_cast<unsigned>(MB_OK));
        ClearMessageBoxJournal();
    }

    TempDir dir;
    // GoogleTest builds a new fixture object for each test, so each one starts with a newly
    // constructed library. Being declared after dir, it is destroyed before the folder.
    CTextureManager library;
};

// Replaces the pattern's alpha with 255, since a 24-bit file has nowhere to store it.
RGBA OpaqueTexel(RGBA c) { return {c.r, c.g, c.b, 255}; }

// 2x2 (or 4x4) blocks of one colour, so a halved (quartered) image is exact.
RGBA Blocks2(int x, int y) { return Pattern(x / 2, y / 2); }
// At a quarter of the size, texel (1, 0) covers source pixels 4 to 7 across and 0 to 3 down, and
// all sixteen are Pattern(1, 0), so averaging them cannot change the colour.
RGBA Blocks4(int x, int y) { return Pattern(x / 4, y / 4); }

} // namespace

TEST_F(TextureTest, TgaAndBmpUploadPixelForPixel) {
    // The caller's alignments, as GL starts with them (pixel reads of other
    // tests in the process may have changed them).
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // 30 pixels of 3 bytes make 90-byte rows, which four-byte alignment shears.
    CTexture* rgb = library.Load(Write("wide.tga", Tga(30, 5, 24, Pattern)));
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(rgb->glFormat, static_cast<GLenum>(GL_RGB));
    EXPECT_EQ(rgb->bitsPerPixel, 24);
    EXPECT_TRUE(rgb->fromFile);
    ExpectTexels(rgb, 30, 5, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });

    // An extension all in capitals is accepted; the failure cases further down show that a mixed
    // one such as ".Tga" is not.
    CTexture* rgba = library.Load(Write("alpha.TGA", Tga(7, 3, 32, Pattern)));
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->glFormat, static_cast<GLenum>(GL_RGBA));
    ExpectTexels(rgba, 7, 3, Pattern);

    CTexture* bmp = library.Load(Write("wide.bmp", Bmp24(30, 5, Pattern)));
    ASSERT_NE(bmp, nullptr);
    // The bitmap path does not fill in the depth, so 0 here marks a record whose format fields do
    // not describe its pixels.
    EXPECT_EQ(bmp->bitsPerPixel, 0);
    EXPECT_EQ(bmp->glFormat, static_cast<GLenum>(GL_RGBA)); // bitmaps leave it as it was
    glBindTexture(GL_TEXTURE_2D, bmp->glName);
    GLint internal = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
    // A driver may report the same three-channel storage as the old component count 3, as the
    // unsized GL_RGB or as the sized GL_RGB8.
    EXPECT_TRUE(internal == 3 || internal == GL_RGB || internal == GL_RGB8) << internal;
    // This changes only the record, not the GL texture; Texels takes its channel count and read
    // format from it.
    bmp->glFormat = GL_RGB; // read it back as the RGB it was uploaded as
    ExpectTexels(bmp, 30, 5, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });
    bmp->glFormat = GL_RGBA;

    // The caller's row alignment is left as it was.
    GLint unpack = 0, pack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    EXPECT_EQ(unpack, 4);
    EXPECT_EQ(pack, 4);
}

TEST_F(TextureTest, RunLengthPacketsOfEveryKind) {
    // 300 pixels of a 20x15 image: a run of 1 (0x80), a run of 128 (0xFF),
    // a raw packet of 1 (0x00), a raw packet of 128 (0x7F), then a run of 42.
    std::vector<RGBA> expect;
    std::string file = TgaHeader(10, 20, 15, 24);
    // Each helper appends a packet to the file and the pixels it stands for to expect, so the two
    // cannot drift apart. count must lie between 1 and 128.
    auto run = [&](int count, RGBA c) {
        // A run header has the top bit set and count - 1 in the lower seven: 1 gives 128 (0x80),
        // 128 gives 255 (0xFF) and 42 gives 169 (0xA9).
        file += static_cast<char>(127 + count);
        file += TgaPixel(c, 24);
        for (int i = 0; i < count; ++i) expect.push_back(OpaqueTexel(c));
    };
    auto raw = [&](int count, int seed) {
        // A raw header has the top bit clear and holds count - 1, so 128 gives 127 (0x7F),
        // followed by that many separate pixels.
        file += static_cast<char>(count - 1);
        for (int i = 0; i < count; ++i) {
            const RGBA c = Pattern(seed + i, i);
            file += TgaPixel(c, 24);
            expect.push_back(OpaqueTexel(c));
        }
    };
    run(1, {1, 2, 3, 255});
    // This run covers pixels 1 to 128 of a 20-wide image, from row 0 into row 6, so packets have
    // to continue across row ends.
    run(128, {200, 100, 50, 255});
    raw(1, 9);
    raw(128, 0);
    run(42, {7, 8, 9, 255});
    ASSERT_EQ(expect.size(), 300u);
    CTexture* t = library.Load(Write("packed.tga", file));
    ExpectTexels(t, 20, 15, [&](int x, int y) { return expect[static_cast<std::size_t>(y * 20 + x)]; });

    // 32-bit runs keep their alpha.
    std::string alpha = TgaHeader(10, 2, 2, 32);
    // 0x83 is a run of 3 + 1 = 4 pixels, which fills the 2x2 image with one packet.
    alpha += '\x83';
    alpha += TgaPixel({10, 20, 30, 40}, 32);
    ExpectTexels(library.Load(Write("alpha_run.tga", alpha)), 2, 2,
                 [](int, int) { return RGBA{10, 20, 30, 40}; });
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(TextureTest, DrawnTextureShowsOnScreen) {
    CTexture* t = library.Load(Write("wide.tga", Tga(30, 4, 24, Pattern)));
    ASSERT_NE(t, nullptr);
    testgl::ResetForPixels();
    glEnable(GL_TEXTURE_2D);
    BindTexture(t);
    // Replace mode shows the texel alone; the default mode would multiply it by the current
    // colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The quad is as large as the texture, 30 by 4, so each pixel centre falls on a texel centre:
    // pixel 0 reads at 0.5 / 30. Filtering then mixes in no neighbour and the colours can be
    // compared directly.
    glBegin(GL_QUADS); // texel row 0 at the top of the screen
    glTexCoord2f(0, 0); glVertex2f(0, 0);
    glTexCoord2f(1, 0); glVertex2f(30, 0);
    glTexCoord2f(1, 1); glVertex2f(30, 4);
    glTexCoord2f(0, 1); glVertex2f(0, 4);
    glEnd();
    BindTexture(nullptr);
    glDisable(GL_TEXTURE_2D);
    // Starts at -1 so that a query that writes nothing is not taken for the expected 0.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 30; ++x) {
            const auto px = testgl::ReadPixel(x, y);
            const RGBA want = Pattern(x, y);
            ASSERT_NEAR(px[0], want.r, 1) << x << "," << y;
            ASSERT_NEAR(px[1], want.g, 1) << x << "," << y;
            ASSERT_NEAR(px[2], want.b, 1) << x << "," << y;
        }
}

TEST_F(TextureTest, EveryLoaderMessageFailsTheLoadAndLeavesNothing) {
    const std::string tga = Tga(4, 4, 24, Pattern);
    std::string rleOneTooMany = TgaHeader(10, 2, 2, 24);
    // 0x84 is a run of 4 + 1 = 5 pixels.
    rleOneTooMany += '\x84'; // five pixels into four
    rleOneTooMany += TgaPixel({1, 2, 3, 4}, 24);
    std::string rawOneTooMany = TgaHeader(10, 2, 2, 24);
    // A raw packet of three fits into the four pixels and the next one, of two, does not, so the
    // count has to be kept across packets.
    rawOneTooMany += '\x02';
    for (int i = 0; i < 3; ++i) rawOneTooMany += TgaPixel({1, 2, 3, 4}, 24);
    rawOneTooMany += '\x01';
    for (int i = 0; i < 2; ++i) rawOneTooMany += TgaPixel({1, 2, 3, 4}, 24);
    std::string imageId = tga;
    // In a TGA header byte 0 is the length of an image ID and byte 8 belongs to the horizontal
    // origin. The rest of both files is valid, yet they are refused with the message for a wrong
    // type.
    imageId[0] = 5;
    std::string origin = tga;
    origin[8] = 1;
    // 4 x 4 pixels of 2 bytes are 32 bytes, so the data is complete and only the depth can be the
    // reason for refusal.
    std::string sixteen = TgaHeader(2, 4, 4, 16) + std::string(32, '\0');

    const std::string gone = dir.File("missing.tga");
    struct Case {
        const char* what;
        std::string path; // empty: written from bytes
        std::string bytes;
        std::string text, caption;
    } cases[] = {
        {"mixed-case extension", "x.Tga", "", "Unkown Image File Extension.", "Texture Loading Error"},
        {"no extension", "texture", "", "Unkown Image File Extension.", "Texture Loading Error"},
        {"missing file", gone, "", "Could not open texture file " + gone, "Texture Loading Error"},
        {"empty file", "", "", "Could not read file header", "Texture Loading Error"},
        {"image ID", "", imageId, "TGA file must be type 2 or type 10.", "Invalid Image"},
        {"origin", "", origin, "TGA file must be type 2 or type 10.", "Invalid Image"},
        {"colour-mapped", "", TgaHeader(1, 4, 4, 24), "TGA file must be type 2 or type 10.", "Invalid Image"},
        {"no info header", "", tga.substr(0, 14), "Could not read info header", "TGA Loading Error"},
        {"16 bits", "", sixteen, "Invalid texture information", "TGA Loading Error"},
        {"zero width", "", TgaHeader(2, 0, 4, 24), "Invalid texture information", "TGA Loading Error"},
        {"too wide", "", TgaHeader(2, 9000, 4, 24), "Invalid texture information", "TGA Loading Error"},
        {"short pixels", "", tga.substr(0, tga.size() - 1), "Could not read image data", "TGA Loading Error"},
        {"huge claim", "", TgaHeader(2, 8192, 8192, 32) + "tiny", "Could not read image data", "TGA Loading Error"},
        {"rle no packet", "", TgaHeader(10, 2, 2, 24), "Could not read RLE header", "RLE TGA Decompression Error"},
        {"rle run cut", "", TgaHeader(10, 2, 2, 24) + "\x81\x01", "Could not read from file", "RLE TGA Decompression Error"},
        {"rle raw cut", "", TgaHeader(10, 2, 2, 24) + std::string("\x01\x01\x02\x03\x04", 5), "Could not read image data", "RLE TGA Decompression Error"},
        {"rle run too long", "", rleOneTooMany, "Too many pixels read", "RLE TGA Decompression Error"},
        {"rle raw too long", "", rawOneTooMany, "Too many pixels read", "RLE TGA Decompression Error"},
        {"rle huge claim", "", TgaHeader(10, 8192, 8192, 24) + "\xFF", "Could not read from file", "RLE TGA Decompression Error"},
        {"rle huge claim of runs", "", TgaHeader(10, 8192, 8192, 32) + std::string("\xFF\x01\x02\x03\x04", 5),
         "Could not read RLE header", "RLE TGA Decompression Error"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each written case gets a file name of its own, so neither its result nor the Find below
        // can concern an earlier case.
        const std::string path = c.path.empty() ? Write("bad" + std::to_string(n++) + ".tga", c.bytes)
                                                : c.path;
        EXPECT_EQ(library.Load(path), nullptr);
        ExpectOneBox(c.text, c.caption);
        EXPECT_EQ(library.Find(path), nullptr);
    }

    const std::string noBmp = dir.File("none.bmp");
    EXPECT_EQ(library.Load(noBmp), nullptr);
    ExpectOneBox("Could not open texture file " + noBmp, "Texture Loading Error");
    // A name that leads to a folder is a file that does not open.
    for (const char* name : {"folder.tga", "folder.bmp"}) {
        std::filesystem::create_directory(dir.File(name));
        EXPECT_EQ(library.Load(dir.File(name)), nullptr);
        ExpectOneBox("Could not open texture file " + dir.File(name), "Texture Loading Error");
    }
    // The capital extension is accepted and the file opens, so the message has to come from
    // reading the contents.
    const std::string badBmp = Write("bad.BMP", "BM not really a bitmap");
    EXPECT_EQ(library.Load(badBmp), nullptr);
    ExpectOneBox("Could not read bitmap file " + badBmp, "Texture Loading Error");

    EXPECT_EQ(library.CreateBlank("blank", -4, 16), nullptr);
    ExpectOneBox("Invalid texture information", "Texture Loading Error");
    EXPECT_EQ(library.Find("blank"), nullptr);

    // After a failure the next request tries the file again.
    const std::string later = dir.File("later.tga");
    EXPECT_EQ(library.Load(later), nullptr);
    // The box for the absent file is dropped unchecked, so that the empty journal at the end
    // speaks for the second attempt alone.
    ClearMessageBoxJournal();
    Write("later.tga", tga);
    EXPECT_NE(library.Load(later), nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST(TgaReader, AFileThatDeclaresMoreThanItHoldsGetsNoPixelBuffer) {
    // A 23-byte run-length file declaring 8192 x 8192 pixels once made a
    // 256 MB buffer before its first packet was read.
    using namespace fixture;
    const std::string cases[] = {
        TgaHeader(10, 8192, 8192, 32) + std::string("\xFF\x01\x02\x03\x04", 5),
        TgaHeader(10, 8192, 8192, 24) + "\x7F" + std::string(300, 'x'),
        TgaHeader(2, 8192, 8192, 32) + "tiny",
    };
    for (const std::string& bytes : cases) {
        TgaImage image;
        // The decoder returns null on success and a message otherwise. 8192 is within the
        // permitted side, so the refusal is due to the data: in the second case a raw packet
        // promises 128 * 3 = 384 bytes and only 300 follow.
        EXPECT_NE(DecodeTGA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), kMaxTextureSide, image),
                  nullptr);
        EXPECT_EQ(image.pixels, nullptr) << bytes.size();
    }
}

TEST_F(TextureTest, NamesAreSharedUntilReleased) {
    const std::string path = Write("one.tga", Tga(4, 4, 24, Pattern));
    CTexture* first = library.Load(path);
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(path); // a second request must not read the file
    EXPECT_EQ(library.Load(path), first);
    EXPECT_TRUE(MessageBoxJournal().empty());

    // A different colour under the same name tells a fresh read from the pixels loaded before.
    Write("one.tga", Tga(4, 4, 24, [](int, int) { return RGBA{9, 9, 9, 255}; }));
    // The name was requested twice, yet one Release removes it: requests are not counted, so
    // whoever releases a name ends it for every holder.
    library.Release(path);
    EXPECT_EQ(library.Find(path), nullptr);
    library.Release(path); // nothing left of that name: nothing happens
    CTexture* again = library.Load(path);
    ExpectTexels(again, 4, 4, [](int, int) { return RGBA{9, 9, 9, 255}; });

    // Backslashes from data name the same file; the name is kept as given.
    const std::string windows = dir.Path() + "sub\\two.tga";
    Write("sub/two.tga", Tga(4, 4, 32, Pattern));
    CTexture* slashed = library.Load(windows);
    ASSERT_NE(slashed, nullptr);
    EXPECT_EQ(slashed->name, windows);
    EXPECT_EQ(library.Find(dir.Path() + "sub/two.tga"), nullptr); // names compare exactly

    CTexture* blank = library.CreateBlank("canvas", 16, 8);
    ASSERT_NE(blank, nullptr);
    EXPECT_FALSE(blank->fromFile);
    // An existing name wins over the size asked for, so callers have to read the real size from
    // the record.
    EXPECT_EQ(library.CreateBlank("canvas", 64, 64), blank); // whatever its size
    EXPECT_EQ(blank->width, 16);
    ExpectTexels(blank, 16, 8, [](int, int) { return RGBA{0, 0, 0, 0}; });

    CTexture* a0 = library.CreateAnonymous(4, 4);
    CTexture* a1 = library.CreateAnonymous(4, 4);
    ASSERT_NE(a0, nullptr);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a0->name, "__an_tex$0");
    EXPECT_EQ(a1->name, "__an_tex$1");
}

TEST_F(TextureTest, DataNamesGoThroughThePathResolver) {
    Write("textures/rock.tga", Tga(4, 4, 24, Pattern));
    // Folder and name are joined with a slash, and the joined path becomes the record's name, by
    // which GetTexture then finds the same record.
    CTexture* t = GetTextureFromData(dir.Path() + "textures", "rock.tga");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, dir.Path() + "textures/rock.tga");
    EXPECT_EQ(GetTexture(dir.Path() + "textures/rock.tga"), t);
    ReleaseTexture(t->name);

    // The first name leads back to the file that was loaded above, so its failure shows that the
    // parent step itself is refused, not that a file is absent.
    for (const char* name : {"../textures/rock.tga", "/etc/passwd.tga", "..\\rock.tga"}) {
        EXPECT_EQ(GetTextureFromData(dir.Path() + "textures", name), nullptr);
        // The message quotes the name as the data gave it, without the folder.
        ExpectOneBox(std::string("Could not open texture file ") + name, "Texture Loading Error");
    }
}

TEST_F(TextureTest, DetailLevelsShrinkLoadsAndBlanks) {
    EXPECT_EQ(library.DetailLevel(), 1);
    library.PopDetailLevel(); // the initial level stays
    EXPECT_EQ(library.DetailLevel(), 1);
    EXPECT_EQ(library.DetailDepth(), 1);

    library.PushDetailLevel(2);
    CTexture* big = library.Load(Write("big.tga", Tga(256, 256, 24, Blocks2)));
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->detailLevel, 2);
    ExpectTexels(big, 128, 128, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });
    // A side of 2 is too small to be halved here, and the long side is then left alone too: the
    // image stays 2 x 256.
    CTexture* thin = library.Load(Write("thin.tga", Tga(2, 256, 24, Pattern)));
    ExpectTexels(thin, 2, 256, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });
    // An odd row length after halving: 15 pixels of 3 bytes.
    CTexture* wide = library.Load(Write("wide.tga", Tga(30, 8, 24, Blocks2)));
    ExpectTexels(wide, 15, 4, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });
    CTexture* bmp = library.Load(Write("wide.bmp", Bmp24(30, 8, Blocks2)));
    ASSERT_NE(bmp, nullptr);
    bmp->glFormat = GL_RGB;
    ExpectTexels(bmp, 15, 4, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });
    // The size asked for is the full one; the record holds the reduced one, 64 x 32 becoming 32 x
    // 16.
    CTexture* blank = library.CreateBlank("half", 64, 32);
    EXPECT_EQ(blank->width, 32);
    EXPECT_EQ(blank->height, 16);

    // Level 3 divides each side by four, so 512 x 4 becomes 128 x 1 and 16 x 16 becomes 4 x 4. The
    // slack of 1 allows for rounding on the way.
    library.PushDetailLevel(3);
    CTexture* strip = library.Load(Write("strip.tga", Tga(512, 4, 32, Blocks4)));
    ExpectTexels(strip, 128, 1, [](int x, int) { return Pattern(x, 0); }, 1);
    CTexture* quarter = library.Load(Write("quarter.tga", Tga(16, 16, 32, Blocks4)));
    ExpectTexels(quarter, 4, 4, Pattern, 1);
    // One pop for each of the two pushes, which brings back level 1 for the full-size load.
    library.PopDetailLevel();
    library.PopDetailLevel();
    EXPECT_EQ(library.DetailLevel(), 1);
    CTexture* full = library.Load(Write("full.tga", Tga(8, 8, 24, Pattern)));
    EXPECT_EQ(full->detailLevel, 1);
    ExpectTexels(full, 8, 8, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });
}

TEST_F(TextureTest, ReloadAllRemakesEveryTextureInTheNewContext) {
    const std::string tgaPath = Write("keep.tga", Tga(30, 5, 24, Pattern));
    const std::string bmpPath = Write("keep.bmp", Bmp24(6, 3, Pattern));
    const std::string doomed = Write("doomed.tga", Tga(4, 4, 24, Pattern));
    CTexture* lost = library.Load(doomed); // loaded first, reloaded last
    library.PushDetailLevel(2);
    CTexture* half = library.Load(Write("half.tga", Tga(8, 8, 32, Blocks2)));
    library.PopDetailLevel();
    CTexture* tga = library.Load(tgaPath);
    CTexture* bmp = library.Load(bmpPath);
    CTexture* blank = library.CreateBlank("blank", 8, 4);
    ASSERT_TRUE(lost && half && tga && bmp && blank);

    ASSERT_TRUE(testgl::RecreateWindow());
    // Checked before ReloadAll, while the new context has no textures from the library; afterwards
    // the same number could be in use again.
    EXPECT_FALSE(glIsTexture(tga->glName)); // gone with the old context
    // With its file gone this record cannot be remade, while the others must still be.
    std::filesystem::remove(doomed);
    library.ReloadAll();
    ExpectOneBox("Could not open texture file " + doomed, "Texture Loading Error");

    ExpectTexels(tga, 30, 5, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });
    bmp->glFormat = GL_RGB;
    ExpectTexels(bmp, 6, 3, [](int x, int y) { return OpaqueTexel(Pattern(x, y)); });
    // The level was popped long before the reload, so 4 x 4 shows that the record's own level is
    // used and not the current one.
    ExpectTexels(half, 4, 4, Pattern); // still at its own detail level
    ExpectTexels(blank, 8, 4, [](int, int) { return RGBA{0, 0, 0, 0}; });

    // The failed record stays, without a name that may now be another's.
    EXPECT_EQ(library.Find(doomed), lost);
    EXPECT_EQ(lost->glName, 0u);
    // Had the record kept its old number, releasing it could delete a texture that received that
    // number in the new context; the loop below checks that the other four survive.
    library.Release(doomed);
    for (const CTexture* t : {half, tga, bmp, blank}) EXPECT_TRUE(glIsTexture(t->glName));
}

TEST_F(TextureTest, ReleasedScratchTexturesServeTheNextRequestOfTheirSize) {
    CTexture* a = library.CreateScratch(16, 8);
    ASSERT_NE(a, nullptr);
    const std::string first = a->name;
    const GLuint aName = a->glName;
    // The record loses its name at once but its GL texture is kept waiting, as the two checks
    // below show.
    library.ReleaseScratch(a);
    EXPECT_EQ(library.Find(first), nullptr);
    EXPECT_TRUE(glIsTexture(aName));

    // Another size, or the same size at another detail level, is made anew.
    CTexture* other = library.CreateScratch(8, 8);
    library.PushDetailLevel(2);
    // At level 2 a request for 16 x 8 yields a width of 8, so the waiting texture made at level 1
    // would be too large.
    CTexture* half = library.CreateScratch(16, 8);
    library.PopDetailLevel();
    EXPECT_NE(other, a);
    EXPECT_NE(half, a);
    EXPECT_EQ(half->width, 8);

    // Record and GL texture are the same as before, but the name is new, so a holder of the old
    // name cannot reach the new owner's texture.
    CTexture* again = library.CreateScratch(16, 8);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->glName, aName);
    EXPECT_NE(again->name, first);
    EXPECT_EQ(library.Find(again->name), again);

    CTexture outside; // not the library's: left alone
    library.ReleaseScratch(&outside);

    // At most kScratchKept wait; the oldest goes with its GL name.
    std::vector<GLuint> names;
    std::vector<CTexture*> made;
    // Running to i <= kScratchKept makes one more than may wait. All are made before any is
    // released, since otherwise each request would be served by the one just given back.
    for (std::size_t i = 0; i <= CTextureManager::kScratchKept; ++i) made.push_back(library.CreateScratch(4, 4));
    for (CTexture* t : made) names.push_back(t->glName);
    // Released in the order they were made, so the first is the oldest and the one to be dropped.
    // Nothing else is waiting, as the 16 x 8 texture was taken out again above.
    for (CTexture* t : made) library.ReleaseScratch(t);
    EXPECT_FALSE(glIsTexture(names.front()));
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_TRUE(glIsTexture(names[i])) << i;
}

TEST_F(TextureTest, ScratchKeptUnderAGoneWindowIsNeitherHandedOutNorDeletedFromTheNewOne) {
    // The stale texture has to be recognised on both roads: when the library is told of the new
    // window by ReloadAll, and when a request simply arrives.
    for (const bool reload : {false, true}) {
        CTexture* kept = library.CreateScratch(16, 8);
        const GLuint oldName = kept->glName;
        library.ReleaseScratch(kept);
        ASSERT_TRUE(testgl::RecreateWindow());
        if (reload) library.ReloadAll();
        // Textures of the new window until one has the kept one's old name.
        CTexture* heir = nullptr;
        for (int i = 0; i < 1000 && !heir; ++i) {
            // The round is part of the name because CreateBlank returns an existing record for a
            // known name; without it the second round would get the first round's textures back.
            CTexture* t = library.CreateBlank("heir" + std::to_string(reload) + "_" + std::to_string(i), 16, 8);
            if (t->glName == oldName) heir = t;
        }
        // Without a new texture that carries the old number, the checks below would prove nothing.
        ASSERT_NE(heir, nullptr) << reload;
        CTexture* fresh = library.CreateScratch(16, 8);
        // The old number now belongs to heir: handing out the kept record would give two owners
        // one texture, and deleting it by number would destroy heir's.
        EXPECT_NE(fresh->glName, oldName) << reload;
        EXPECT_TRUE(glIsTexture(heir->glName)) << reload;
        EXPECT_TRUE(glIsTexture(fresh->glName)) << reload;
    }
}
