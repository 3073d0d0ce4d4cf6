// The paint items read back from the tiles they paint: the swirl's capture
// and warped disc, the imprint's print (colour only) and bounds, the decal's
// bounds, colour and shine passes, and decal_texture_make.
#include "tests/terrain/paint_fixture.h"

#include "core/math_constants.h"
#include "platform/msgbox.h"
#include "scene/model_desc.h"
#include "shell/gl_extensions.h"
#include "terrain/paint_items.h"
#include "tests/scene/mesh_fixtures.h"
#include "tests/scene/model_fixtures.h"
#include "tests/script/command_fixtures.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

using readback::RGBA;


// A model description read from the bytes of a fixture model.
class LoadedModel {
public:
    // The fixture is turned into bytes and read back through CModelDesc::Read, so tests use a
    // description parsed as a file would be. Instances attached to desc point at this member, so
    // the object has to outlive them.
    explicit LoadedModel(const DamFile& file) {
        std::istringstream in(modelfx::Bytes(file));
        loaded = desc.Read(in);
    }
    CModelDesc desc;
    bool loaded = false;
};

// The unit cube [-0.5, 0.5]² × [0, 1], ambient red, dull.
DamFile RedCube() {
    // The centre at z 0.5 puts the cube's base on z = 0. With diffuse and specular black, lights
    // add nothing and the printed colour comes from the ambient term alone, which makes plain red
    // the exact expectation.
    DamFile f = meshfx::ModelOf(meshfx::Cube(0.5f, {0.0f, 0.0f, 0.5f}));
    f.materials[0].ambient = ColorRGBA(1.0f, 0.0f, 0.0f);
    f.materials[0].diffuse = ColorRGBA(0.0f, 0.0f, 0.0f);
    f.materials[0].specular = ColorRGBA(0.0f, 0.0f, 0.0f);
    return f;
}

// A 64 × 64 texture, white; opaque left of the middle, clear right of it
// unless opaque everywhere.
CTexture* WhiteTexture(bool opaqueEverywhere) {
    CTexture* t = CreateAnonymousTexture(64, 64);
    std::vector<std::uint8_t> pixels(64 * 64 * 4, 255);
    // Only the fourth byte of each texel, the alpha, is cleared; the colour stays white in both
    // halves. Texel (32, 0) has its alpha at byte 32 * 4 + 3 = 131.
    if (!opaqueEverywhere)
        for (int y = 0; y < 64; ++y)
            for (int x = 32; x < 64; ++x) pixels[(y * 64 + x) * 4 + 3] = 0;
    // glTexSubImage2D writes to whichever texture is bound, so the bind has to come first. The
    // caller gives the texture back with ReleaseTexture by its name.
    BindTexture(t);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return t;
}

// Bounds of a point, yet a square of the given half side drawn about it,
// white.
class SpillItem : public CPaintItem {
public:
    SpillItem(Vec2 at, float half) : m_at(at), m_half(half) {}
    // Both corners are the same point, so the bounds have no area while Draw covers a square. The
    // class leaves DrawsWithinBounds to its base, and the off-screen test needs that: it expects
    // paint beyond the bounds to appear.
    void GetBounds(Vec2* min, Vec2* max) override { *min = *max = m_at; }
    void Draw() override {
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glRectf(m_at.x - m_half, m_at.y - m_half, m_at.x + m_half, m_at.y + m_half);
        // Texturing goes back on for the items drawn after this one in the same flush.
        glEnable(GL_TEXTURE_2D);
    }

private:
    Vec2 m_at;
    float m_half;
};

// A 64 × 64 texture whose every texel differs from its neighbours in colour
// and alpha, so a texture coordinate a rounding apart shows.
CTexture* RampTexture() {
    CTexture* t = CreateAnonymousTexture(64, 64);
    std::vector<std::uint8_t> pixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &pixels[static_cast<std::size_t>(y * 64 + x) * 4];
            // Red and green rise by 4 a texel and stay within a byte: at 63 they are 4 * 63 + 1 =
            // 253 and 254. Blue may pass 255 and is wrapped by the mask.
            p[0] = static_cast<std::uint8_t>(4 * x + 1);
            p[1] = static_cast<std::uint8_t>(4 * y + 2);
            p[2] = static_cast<std::uint8_t>((7 * x + 13 * y) & 255);
            // Alpha falls by 2 along x and 1 along y, from 255 at the first texel to 255 - 126 -
            // 63 = 66 at the last, so no texel is fully clear.
            p[3] = static_cast<std::uint8_t>(255 - 2 * x - y);
        }
    }
    BindTexture(t);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return t;
}

// Asks the item for its bounds and compares each side with a tolerance of 1e-4, wide enough for
// the rounding of sines and cosines. The text in what names the failing case.
void ExpectBounds(CPaintItem& item, Vec2 wantMin, Vec2 wantMax, const char* what) {
    Vec2 min, max;
    item.GetBounds(&min, &max);
    EXPECT_NEAR(min.x, wantMin.x, 1e-4f) << what;
    EXPECT_NEAR(min.y, wantMin.y, 1e-4f) << what;
    EXPECT_NEAR(max.x, wantMax.x, 1e-4f) << what;
    EXPECT_NEAR(max.y, wantMax.y, 1e-4f) << what;
}

// A one-chunk terrain of 4 × 4 cells (64 tile pixels a cell), its tile
// built blank.
class PaintItemTest : public PaintTest {
protected:
    // Each call makes a new terrain through the fixture, with one chunk covering world 0 to 4 on
    // both axes. A test calling it again starts from a blank tile.
    CTerrain& OneTile() {
        CTerrain& t = MakeTerrain(4, 4);
        t.SetPaintTiles(255, 255, 256);
        t.BuildChunks();
        return t;
    }
    // Needs OneTile first, as it reads tile 0 of the fixture's current terrain. World (2, 2) gives
    // 1 + 2 / 4 * 254 = 128 on both axes, hence texel (128, 128). The whole tile is read back on
    // every call, so tests looking at many texels fetch it once themselves.
    RGBA At(float x, float y) { return TileTexel(Tile(*terrain, 0), x, y, 4.0f); }
};

} // namespace

// ------------------------------------------------------------------ swirl

TEST(PaintSwirl, CaptureSidesStepAtStrictBounds) {
    // The side follows from radius * 75: 0.2 gives 15 and side 32, 1.0 gives 75 and side 256, 2.0
    // gives 150 and side 512. The last two cases show the limits, 32 at the bottom and 512 at the
    // top.
    const struct {
        float radius;
        int side;
    } cases[] = {{0.2f, 32}, {1.0f, 256}, {2.0f, 512}, {0.0f, 32}, {100.0f, 512}};
    for (const auto& c : cases) EXPECT_EQ(CPaintSwirl::CaptureSide(c.radius), c.side) << c.radius;
    // At each bound the smaller side; just above it the larger.
    const struct {
        float bound;
        int below, above;
    } bounds[] = {{128.0f, 256, 512}, {64.0f, 128, 256}, {32.0f, 64, 128}, {16.0f, 32, 64}};
    for (const auto& b : bounds) {
        // The division may round either way, so r is only a first guess. The two loops then move
        // it to the largest float whose product with 75 does not pass the bound; the very next
        // float must then take the larger side.
        float r = b.bound / 75.0f;
        while (r * 75.0f > b.bound) r = std::nextafter(r, 0.0f);
        while (std::nextafter(r, 1000.0f) * 75.0f <= b.bound) r = std::nextafter(r, 1000.0f);
        EXPECT_EQ(CPaintSwirl::CaptureSide(r), b.below) << b.bound;
        EXPECT_EQ(CPaintSwirl::CaptureSide(std::nextafter(r, 1000.0f)), b.above) << b.bound;
    }
}

TEST_F(PaintItemTest, SwirlCapturesThenReleasesItsTexture) {
    CTerrain& t = OneTile();
    {
        CPaintSwirl never; // goes without releasing anything
    }
    auto swirl = std::make_unique<CPaintSwirl>();
    swirl->centre = {2.0f, 2.0f};
    swirl->radius = 1.0f;
    swirl->CaptureFromTerrain(t);
    ASSERT_NE(swirl->texture, nullptr);
    EXPECT_EQ(swirl->texture->width, 256);
    // The name is copied as a string because the texture is looked up by it after the next capture
    // has let it go.
    const std::string first = swirl->texture->name;
    swirl->radius = 0.2f;
    swirl->CaptureFromTerrain(t); // the first capture goes
    ASSERT_NE(swirl->texture, nullptr);
    // The radius of 0.2 asks for a side of 32, so the 256 texture of the first capture cannot
    // simply be filled again.
    EXPECT_EQ(swirl->texture->width, 32);
    EXPECT_EQ(TheTextureManager().Find(first), nullptr);
    const std::string second = swirl->texture->name;
    EXPECT_NE(TheTextureManager().Find(second), nullptr);
    ExpectBounds(*swirl, {1.8f, 1.8f}, {2.2f, 2.2f}, "swirl");
    // The queue takes over the swirl, and the flush that draws it also ends it. That is why the
    // second name can no longer be found afterwards, though nothing here releases it.
    t.QueuePaint(std::move(swirl));
    t.FlushPaintQueue();
    EXPECT_EQ(TheTextureManager().Find(second), nullptr);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_FALSE);
}

TEST_F(PaintItemTest, AKeptCaptureTextureHoldsOnlyTheNewCapture) {
    CTerrain& t = OneTile();
    const auto paint = [&](RGBA colour) {
        // The rectangle covers the whole tile and is written exactly, alpha included, so nothing
        // of the earlier paint is left to mix into the next capture.
        t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{4, 4}, colour, nullptr, true));
        t.FlushPaintQueue();
    };
    // Each capture of a disc of paint of one colour is that colour all over.
    const auto captured = [&](const CPaintSwirl& s, RGBA colour) {
        // Reading the texture first gives an image of the right size; its bytes are then
        // overwritten with the colour, four to a texel. The comparison therefore covers every
        // texel of the capture, corners outside the disc included.
        readback::Image want = readback::Texels(s.texture);
        for (std::size_t i = 0; i < want.bytes.size(); ++i) want.bytes[i] = colour[i % 4];
        return readback::Texels(s.texture) == want;
    };
    const RGBA red{255, 0, 0, 255}, green{0, 255, 0, 128};
    paint(red);
    // These pointers outlive the swirls that held the textures. They are only compared with later
    // captures' pointers and not followed.
    CTexture* kept = nullptr;
    CTexture* keptSmall = nullptr;
    {
        CPaintSwirl big, small;
        big.centre = small.centre = {2.0f, 2.0f};
        big.radius = 1.0f;
        small.radius = 0.2f;
        big.CaptureFromTerrain(t);
        small.CaptureFromTerrain(t);
        ASSERT_TRUE(captured(big, red));
        ASSERT_TRUE(captured(small, red));
        kept = big.texture;
        keptSmall = small.texture;
    }
    // Green differs from red in colour and alpha alike, so any texel left over in the reused
    // texture would show in the next comparison.
    paint(green);
    CPaintSwirl again;
    again.centre = {2.0f, 2.0f};
    again.radius = 1.0f;
    again.CaptureFromTerrain(t);
    EXPECT_EQ(again.texture, kept);
    EXPECT_TRUE(captured(again, green));

    // A disc without area copies nothing: its texture is blank, not a kept one.
    CPaintSwirl flat;
    flat.centre = {2.0f, 2.0f};
    // Radius 0 takes side 32, the same as the small capture's, so the kept small texture would fit
    // by size. It holds red, and handing it out without a copy would show old paint.
    flat.radius = 0.0f;
    flat.CaptureFromTerrain(t);
    EXPECT_NE(flat.texture, keptSmall);
    EXPECT_TRUE(captured(flat, RGBA{0, 0, 0, 0}));
}

TEST_F(PaintItemTest, UnwarpedSwirlRedrawsTheDiscAsCaptured) {
    CTerrain& t = OneTile();
    // Four quadrants about (2, 2), alpha differing too.
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{2, 2}, RGBA{255, 0, 0, 255}, nullptr, true));
    t.QueuePaint(std::make_unique<RectItem>(Vec2{2, 0}, Vec2{4, 2}, RGBA{0, 255, 0, 128}, nullptr, true));
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 2}, Vec2{2, 4}, RGBA{0, 0, 255, 64}, nullptr, true));
    t.QueuePaint(std::make_unique<RectItem>(Vec2{2, 2}, Vec2{4, 4}, RGBA{255, 255, 0, 200}, nullptr, true));
    t.FlushPaintQueue();
    // Taken after the quadrants are flushed and before the swirl is queued, so the only difference
    // between the two pictures is the swirl's own drawing.
    const readback::Image before = Tile(t, 0);

    auto swirl = std::make_unique<CPaintSwirl>();
    swirl->centre = {2.0f, 2.0f};
    swirl->radius = 1.5f;
    swirl->CaptureFromTerrain(t);
    t.QueuePaint(std::move(swirl));
    t.FlushPaintQueue();
    const readback::Image after = Tile(t, 0);
    // Inside the disc, away from the quadrants' edges, and at the rim.
    for (float d : {0.2f, 0.6f, 1.0f, 1.4f}) {
        for (Vec2 dir : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
            // 0.7071 brings the diagonal direction to length 1, so d is the distance from the
            // centre. At d = 1.4 the offset is 0.99 on each axis, just inside the radius of 1.5
            // and well away from the edges at x = 2 and y = 2.
            const float x = 2.0f + dir.x * d * 0.7071f, y = 2.0f + dir.y * d * 0.7071f;
            ExpectNear(TileTexel(after, x, y, 4.0f), TileTexel(before, x, y, 4.0f));
        }
    }
    // Outside the disc nothing changed.
    EXPECT_EQ(TileTexel(after, 0.2f, 0.2f, 4.0f), TileTexel(before, 0.2f, 0.2f, 4.0f));
    // Both corner points lie 1.8 * 1.414 = 2.55 from the centre, beyond the radius of 1.5. No
    // drawing reaches them, so they are compared exactly and not with ExpectNear's tolerance.
    EXPECT_EQ(TileTexel(after, 3.8f, 3.8f, 4.0f), TileTexel(before, 3.8f, 3.8f, 4.0f));
}

// A capture drawn straight into its texture through a framebuffer object
// holds the texels of one made in the screen's corner, discs off the middle
// and over the tile's edge included, and leaves the screen alone.
TEST_F(PaintItemTest, ACaptureThroughAFramebufferHoldsTheCornersPixels) {
    CTerrain& t = OneTile();
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{2, 2}, RGBA{255, 0, 0, 255}, nullptr, true));
    t.QueuePaint(std::make_unique<RectItem>(Vec2{2, 0}, Vec2{4, 2}, RGBA{0, 255, 0, 128}, nullptr, true));
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 2}, Vec2{2, 4}, RGBA{0, 0, 255, 64}, nullptr, true));
    // This rectangle crosses the edges at x = 2 and y = 2 and sits unevenly about the centre, so a
    // capture that was shifted or flipped would not match by symmetry.
    t.QueuePaint(std::make_unique<RectItem>(Vec2{1.3f, 1.7f}, Vec2{2.9f, 2.1f}, RGBA{9, 99, 199, 200}, nullptr, true));
    t.FlushPaintQueue();
    // The radii times 75 are 112.5, 67.5, 52.5 and 15, giving sides of 256, 256, 128 and 32. The
    // third disc reaches x = 4.3 and y = -0.4, past the tile's edges.
    struct Disc {
        Vec2 centre;
        float radius;
    } discs[] = {{{2.0f, 2.0f}, 1.5f}, {{1.37f, 2.61f}, 0.9f}, {{3.6f, 0.3f}, 0.7f}, {{2.2f, 1.9f}, 0.2f}};
    struct Reset {
        // Done in a destructor because a failed ASSERT leaves the test at once; the extensions are
        // reset on that path too, and later tests do not inherit them.
        ~Reset() { ResetGLExtensions(); }
    } reset;
    readback::ResetScreen();
    readback::Fill(0, 0, 600, 500, RGBA{17, 34, 51, 255});
    // Taken after the fill, so the picture holds a known colour where captures in the corner would
    // draw. Both ways of capturing must leave it unchanged.
    const readback::Image screen = readback::Screen(0, 0, 800, 600);
    for (const Disc& d : discs) {
        readback::Image through[2];
        for (int direct = 0; direct < 2; ++direct) {
            // The corner way runs first and the framebuffer way last, so the extensions are still
            // loaded when the assertion after the loop looks for them.
            if (direct) LoadGLExtensions();
            else ResetGLExtensions();
            CPaintSwirl swirl;
            swirl.centre = d.centre;
            swirl.radius = d.radius;
            swirl.CaptureFromTerrain(t);
            // The texels are read while the swirl is alive, since its texture is released when it
            // goes at the end of the pass.
            through[direct] = readback::Texels(swirl.texture);
        }
        ASSERT_NE(FramebufferObjects().gen, nullptr) << "the test context offers framebuffer objects";
        EXPECT_TRUE(through[0] == through[1]) << d.centre.x << "," << d.centre.y;
        EXPECT_TRUE(readback::Screen(0, 0, 800, 600) == screen);
    }
}

// Tiles painted in the off-screen corner hold the texels of tiles painted in
// the screen's corner, every one: splats repainted with their shine across
// two tiles; decals blended and added, shine laid on and wiped, whose
// corners, outer edges and diagonals lie exactly on texel centres (where
// the rasteriser breaks ties), and a scatter turned and sized at random over
// a ramp (where it rounds texture coordinates); a twisted swirl; a model's
// imprint, whose top hides its underside; then decals and a swirl that keep
// within their rectangles, where only those parts are drawn again; then an
// item drawing past its rectangle. The screen is left alone.
TEST_F(PaintItemTest, TilesPaintedOffTheScreenHoldTheCornersTexels) {
    struct Reset {
        ~Reset() { ResetGLExtensions(); }
    } reset;
    LoadedModel cube(RedCube());
    ASSERT_TRUE(cube.loaded);
    CModelInstance source;
    ASSERT_TRUE(cube.desc.Attach(&source));
    CLandType* violet = AddLandType(ColorRGBA(0.4f, 0.2f, 0.8f), 0.5f);
    CTexture* half = WhiteTexture(false);
    CTexture* whole = WhiteTexture(true);
    CTexture* ramp = RampTexture();
    // Tile 0's texel centres: pixel k + 0.5 shows world (k - 0.5) / 63.5.
    const auto world = [](float pixel) { return (pixel - 1.0f) / 63.5f; };
    struct Decal {
        CTexture* texture;
        CTexture* mask;
        bool additive;
        ColorRGBA colour;
        float shine, rotation;
        Vec2 position, size;
    };
    std::vector<Decal> decals;
    // Centres on texel centres, half sides whole texels: 1 by 1, 2 by 1, 1 by 2.
    const struct {
        float halfX, halfY, rotation;
    } aligned[] = {{10, 10, 0.0f}, {12, 6, 0.0f}, {6, 12, 0.0f}, {9, 9, kPiF / 2}, {14, 7, kPiF}};
    float x = 20.5f;
    for (const auto& a : aligned) {
        // The size is the full width in world units: a half side of 10 pixels is 20 / 63.5, the
        // same as 10 / 31.75. Around pixel 20.5 the corners then fall on 10.5 and 30.5, both texel
        // centres.
        decals.push_back({ramp, nullptr, false, ColorRGBA(1, 1, 1), 0.0f, a.rotation, {world(x), world(60.5f)},
                          {a.halfX / 31.75f, a.halfY / 31.75f}});
        decals.push_back({half, whole, true, ColorRGBA(0.2f, 0.9f, 0.4f), 0.5f, a.rotation,
                          {world(x + 1.0f), world(100.5f)}, {a.halfX / 31.75f, a.halfY / 31.75f}});
        // Steps of 34 whole pixels keep the centres on texel centres and the rectangles apart; the
        // widest is 28 pixels across. The last one sits at pixel 156.5, still within tile 0.
        x += 34.0f;
    }
    std::uint32_t seed = 96;
    const auto next = [&seed](float low, float high) {
        // The multiplication wraps at 32 bits, which unsigned arithmetic allows. The top 24 bits
        // fit a float exactly, and divided by 2^24 they give a fraction from 0 up to but not
        // including 1.
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // The remainders by 5, 7, 4 and 3 share no factor, so texture, mask, adding and shine meet in
    // changing combinations. For k = 9 the decal takes the opaque texture, no mask, is added and
    // has a random shine. Positions run over both tiles, so some decals hang over their edges.
    for (int k = 0; k < 40; ++k)
        decals.push_back({k % 5 == 4 ? whole : ramp, k % 7 == 3 ? half : nullptr, k % 4 == 1,
                          ColorRGBA(next(0, 1), next(0, 1), next(0, 1)), k % 3 == 0 ? next(-1, 1) : 0.0f,
                          next(0, 2 * kPiF), {next(0, 8), next(0, 4)}, {next(0.1f, 1.2f), next(0.1f, 1.2f)}});
    // Three large decals end the list so that each kind of shine shows on top: added at 0.25,
    // wiped at -1, and reduced through a mask alone. The second reaches from about 3.2 to 5.4 in x
    // and so crosses the border between the tiles at 4.
    decals.push_back({half, nullptr, false, ColorRGBA(1, 0, 0), 0.25f, 0.3f, {2.5f, 2.0f}, {2.0f, 1.5f}});
    decals.push_back({whole, nullptr, false, ColorRGBA(0.1f, 0.2f, 0.9f), -1.0f, 2.0f, {4.3f, 2.0f}, {2.0f, 1.5f}});
    decals.push_back({nullptr, whole, false, ColorRGBA(1, 1, 1), -0.5f, 0.7f, {5.2f, 2.0f}, {2.0f, 1.5f}});

    // The first index is the pass, corner or off-screen. The second holds pairs of tile 0 and tile
    // 1: blank, after the mixed paint, after the paint kept within its bounds, and after the item
    // that spills.
    readback::Image tiles[2][8];
    for (int offscreen = 0; offscreen < 2; ++offscreen) {
        if (offscreen) LoadGLExtensions();
        else ResetGLExtensions();
        readback::ResetScreen();
        readback::Fill(0, 0, 600, 500, RGBA{17, 34, 51, 255});
        const readback::Image screen = readback::Screen(0, 0, 800, 600);
        // A new terrain in each pass makes both start from the same blank tiles; otherwise the
        // second pass would paint over the results of the first.
        CTerrain& t = MakeTerrain(8, 4, 1.0f, 0.0f, violet);
        t.SetPaintTiles(510, 255, 256); // 2 × 1 chunks of 4
        t.BuildChunks();
        tiles[offscreen][0] = Tile(t, 0);
        tiles[offscreen][1] = Tile(t, 1);
        t.QueuePaint(std::make_unique<RectItem>(Vec2{3, 1}, Vec2{5, 3}, RGBA{200, 100, 50, 70}, nullptr, true));
        for (const Decal& d : decals) {
            // The queue takes ownership of each item, so the decals are made anew from the
            // descriptions in each pass. The list itself was filled once before the loop, which
            // gives both passes the same random values.
            auto decal = std::make_unique<CGroundDecal>();
            decal->texture = d.texture;
            decal->maskTexture = d.mask;
            decal->additive = d.additive;
            decal->color = d.colour;
            decal->color.a = 0.8f;
            decal->shine = d.shine;
            decal->rotation = d.rotation;
            decal->position = d.position;
            decal->size = d.size;
            t.QueuePaint(std::move(decal));
        }
        auto swirl = std::make_unique<CPaintSwirl>();
        // With radius 1.3 the swirl covers x from 2.9 to 5.5, so it takes paint from both tiles
        // and is drawn into both.
        swirl->centre = {4.2f, 1.8f};
        swirl->radius = 1.3f;
        swirl->twist = 30.0f;
        swirl->swell = 0.1f;
        swirl->CaptureFromTerrain(t);
        t.QueuePaint(std::move(swirl));
        auto imprint = std::make_unique<CModelImprint>();
        imprint->CopyPose(source);
        imprint->position = {3.9f, 3.1f};
        imprint->rotation = {0.0f, 0.0f, 0.4f};
        t.QueuePaint(std::move(imprint));
        t.FlushPaintQueue();
        // The tiles are read after the flush, since queued items leave no paint until then.
        tiles[offscreen][2] = Tile(t, 0);
        tiles[offscreen][3] = Tile(t, 1);
        // Decals and a swirl alone keep within their rectangles, so only
        // those parts of the tiles are drawn again, one across their edge.
        for (int k = 0; k < 6; ++k) {
            auto decal = std::make_unique<CGroundDecal>();
            decal->texture = ramp;
            decal->color = ColorRGBA(0.9f, 0.5f, 0.1f);
            decal->color.a = 0.6f;
            decal->shine = k % 2 ? 0.3f : 0.0f;
            decal->rotation = 0.7f * static_cast<float>(k);
            // The six decals step from (3.3, 0.7) to (4.85, 2.7), passing the tiles' border at x =
            // 4 between the third and the fourth.
            decal->position = {3.3f + 0.31f * static_cast<float>(k), 0.7f + 0.4f * static_cast<float>(k)};
            decal->size = {0.9f, 0.5f};
            t.QueuePaint(std::move(decal));
        }
        auto kept = std::make_unique<CPaintSwirl>();
        kept->centre = {1.4f, 2.3f};
        kept->radius = 0.8f;
        kept->twist = 50.0f;
        kept->swell = 0.2f;
        kept->offset = {0.3f, -0.4f};
        // Guards what this stage rests on. If a swirl with these settings did not promise to stay
        // within its bounds, the tiles would be redrawn whole and redrawing in parts would go
        // untested.
        ASSERT_TRUE(kept->DrawsWithinBounds());
        kept->CaptureFromTerrain(t);
        t.QueuePaint(std::move(kept));
        t.FlushPaintQueue();
        tiles[offscreen][4] = Tile(t, 0);
        tiles[offscreen][5] = Tile(t, 1);
        // An item that makes no such promise, here one drawing well past its
        // rectangle, has the whole tile drawn again.
        t.QueuePaint(std::make_unique<SpillItem>(Vec2{6.0f, 2.0f}, 1.5f));
        // This decal does keep its promise and lies inside the square the other item spills, x 4.5
        // to 7.5 and y 0.5 to 3.5. One item without the promise must be enough to have tile 1
        // redrawn whole, even beside one that has it.
        auto beside = std::make_unique<CGroundDecal>();
        beside->texture = whole;
        beside->position = {5.0f, 1.0f};
        beside->size = {0.5f, 0.5f};
        t.QueuePaint(std::move(beside));
        t.FlushPaintQueue();
        tiles[offscreen][6] = Tile(t, 0);
        tiles[offscreen][7] = Tile(t, 1);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_TRUE(readback::Screen(0, 0, 800, 600) == screen) << "offscreen " << offscreen;
        // Makes sure the two passes really took different ways. If the functions were absent in
        // both, the comparison below would pass without testing anything.
        ASSERT_EQ(FramebufferObjects().parameter != nullptr, offscreen == 1)
            << "the test context offers framebuffer objects laid out as the window";
    }
    // Each picture is compared with the earlier one of the same tile, two places back. Picture 6
    // is left out because the last two items lie wholly in tile 1, from x = 4.5 to 7.5, and leave
    // tile 0 as it was.
    for (int k : {2, 3, 4, 5, 7}) EXPECT_NE(tiles[0][k - 2], tiles[0][k]) << k; // the paint showed
    for (int k = 0; k < 8; ++k) {
        const readback::Image& a = tiles[0][k];
        const readback::Image& b = tiles[1][k];
        int differing = 0, first = -1;
        // Walks whole texels of four bytes, counting those that differ and keeping the first. The
        // index turns into a position by the tile's width: texel 515 is (3, 2).
        for (std::size_t i = 0; i < a.bytes.size(); i += 4) {
            if (std::equal(&a.bytes[i], &a.bytes[i] + 4, &b.bytes[i])) continue;
            if (differing++ == 0) first = static_cast<int>(i / 4);
        }
        EXPECT_EQ(differing, 0) << "tile picture " << k << ", the first at texel (" << first % 256 << ", "
                                << first / 256 << ")";
    }
    // Released only after both passes, because the decals of each pass point at these same three
    // textures.
    ReleaseTexture(half->name);
    ReleaseTexture(whole->name);
    ReleaseTexture(ramp->name);
}

TEST_F(PaintItemTest, TwistTurnsRingFiveBySixtyTwoAndAHalfDegrees) {
    CTerrain& t = OneTile();
    // A red spot on ring 5 of segment 0 (a sixth of the radius above the
    // centre), on green.
    const Vec2 centre{2.0f, 2.0f};
    // The ring's radius is 1.8 / 6 = 0.3, so the red spot painted below, from 2.25 to 2.35 in y,
    // is centred on it at (2, 2.3).
    const float radius = 1.8f, ring5 = radius / 6.0f;
    t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{4, 4}, RGBA{0, 255, 0, 255}));
    t.QueuePaint(std::make_unique<RectItem>(Vec2{1.95f, 2.25f}, Vec2{2.05f, 2.35f}, RGBA{255, 0, 0, 255}));
    t.FlushPaintQueue();
    ASSERT_EQ(At(2.0f, 2.0f + ring5), (RGBA{255, 0, 0, 255}));

    auto swirl = std::make_unique<CPaintSwirl>();
    swirl->centre = centre;
    swirl->radius = radius;
    swirl->twist = 90.0f;
    swirl->CaptureFromTerrain(t);
    t.QueuePaint(std::move(swirl));
    t.FlushPaintQueue();
    // Turned as Vec2::Rotate turns: (0, r) by a to (r sin a, r cos a).
    auto turned = [&](float degrees) {
        const float a = degrees * kPiF / 180.0f;
        return Vec2{centre.x + ring5 * std::sin(a), centre.y + ring5 * std::cos(a)};
    };
    // The two points are about (2.27, 2.14) and (2.30, 2.00), some 0.14 apart. The spot is only
    // 0.1 wide, so red at the first and green at the second tells a turn of 62.5 degrees from the
    // full 90.
    const Vec2 at = turned(62.5f), full = turned(90.0f);
    EXPECT_EQ(At(at.x, at.y)[0], 255);
    EXPECT_EQ(At(full.x, full.y), (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(At(2.0f, 2.0f + ring5), (RGBA{0, 255, 0, 255}));
}

// ---------------------------------------------------------------- imprint

TEST_F(PaintItemTest, ImprintBoundsFollowPositionAndRotation) {
    LoadedModel tetra(modelfx::Tetra());
    ASSERT_TRUE(tetra.loaded);
    CModelInstance source;
    ASSERT_TRUE(tetra.desc.Attach(&source));
    // Unrotated, the model spans 0 to 1 in x and y from its position. The quarter turn about z
    // sends y to -x, giving x from 4 to 5; the half turn about x mirrors y, giving 5 to 6.
    const struct {
        Vec3 rotation;
        Vec2 min, max;
        const char* what;
    } cases[] = {
        {{0, 0, 0}, {5, 6}, {6, 7}, "no rotation"},
        {{0, 0, kPiF / 2}, {4, 6}, {5, 7}, "a quarter turn about z"},
        {{0, 0, 0.00005f}, {5, 6}, {6, 7}, "too short to turn"},
        {{kPiF, 0, 0}, {5, 5}, {6, 6}, "a half turn about x"},
    };
    for (const auto& c : cases) {
        CModelImprint imprint;
        imprint.CopyPose(source);
        imprint.position = {5.0f, 6.0f};
        imprint.rotation = c.rotation;
        ExpectBounds(imprint, c.min, c.max, c.what);
        // Moved afterwards: the next query sees it.
        imprint.position = {0.0f, 0.0f};
        Vec2 min, max;
        imprint.GetBounds(&min, &max);
        // The position moved by -5 in x, so the lower bound must follow: 4 becomes -1 for the
        // quarter turn. Bounds remembered from the first query would fail here.
        EXPECT_NEAR(min.x, c.min.x - 5.0f, 1e-4f) << c.what;
    }
}

TEST_F(PaintItemTest, ImprintCopiesThePoseOnlyWhenTheVertexCountsAgree) {
    LoadedModel tetra(modelfx::Tetra());
    LoadedModel cube(RedCube());
    ASSERT_TRUE(tetra.loaded && cube.loaded);
    CModelInstance source;
    ASSERT_TRUE(tetra.desc.Attach(&source));
    // Changed after Attach, so the source no longer has the description's own vertices. Finding
    // the 7 in the imprint proves the pose was copied from the instance and not built again from
    // the description.
    source.vertices.positions[3] = {0.0f, 0.0f, 7.0f}; // a pose of its own
    CModelImprint imprint;
    imprint.CopyPose(source);
    EXPECT_EQ(imprint.model.desc, &tetra.desc);
    EXPECT_EQ(imprint.model.vertices.positions[3], (Vec3{0.0f, 0.0f, 7.0f}));
    EXPECT_EQ(imprint.model.owner, &imprint);

    // A description-less source of another size leaves the model as it was.
    CModelInstance bare;
    // Two vertices cannot match the tetrahedron's count, so CopyPose has to refuse before touching
    // either the description or the positions.
    bare.vertices.positions.resize(2);
    imprint.CopyPose(bare);
    EXPECT_EQ(imprint.model.desc, &tetra.desc);
    EXPECT_EQ(imprint.model.vertices.positions[3], (Vec3{0.0f, 0.0f, 7.0f}));
}

TEST_F(PaintItemTest, ImprintPrintsColourWhereTheModelLiesAndKeepsAlpha) {
    CTerrain& t = OneTile();
    LoadedModel cube(RedCube());
    ASSERT_TRUE(cube.loaded);
    CModelInstance source;
    ASSERT_TRUE(cube.desc.Attach(&source));
    readback::Image prints[2];
    // The parts differ from one another and sum to 0.9, while GL's default ambient sums to 0.6.
    // The check after the flush can therefore tell restored lighting from lighting put back to its
    // defaults.
    const GLfloat sceneAmbient[4] = {0.2f, 0.3f, 0.4f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, sceneAmbient);
    for (bool outline : {false, true}) {
        // Painting the ground again in each pass covers the print of the pass before, so the two
        // pictures differ only through the outline. The alpha of 90 is the value the print has to
        // keep.
        t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{4, 4}, RGBA{0, 0, 255, 90}, nullptr, true));
        auto imprint = std::make_unique<CModelImprint>();
        imprint->CopyPose(source);
        imprint->position = {2.0f, 2.0f};
        imprint->rotation = {0.0f, 0.0f, kPiF / 4.0f};
        imprint->drawOutline = outline;
        t.QueuePaint(std::move(imprint));
        t.FlushPaintQueue();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // The scene's lighting is as it was.
        GLfloat ambient[4] = {};
        glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
        EXPECT_FLOAT_EQ(ambient[0] + ambient[1] + ambient[2], 0.9f);
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
        // The turned square reaches 0.7 from the centre along the axes.
        ExpectNear(At(2.0f, 2.0f), {255, 0, 0, 90}, 3);
        // An unturned cube would end at x = 2.5, so red at 2.55 shows that the rotation was
        // applied; the turned corner reaches 2.707.
        ExpectNear(At(2.55f, 2.0f), {255, 0, 0, 90}, 3);
        ExpectNear(At(2.6f, 2.6f), {0, 0, 255, 90});
        ExpectNear(At(1.0f, 1.0f), {0, 0, 255, 90});
        const readback::Image tile = Tile(t, 0);
        for (int y = 2; y < 254; y += 3) // the world's pixels, inside the tile's rim
            for (int x = 2; x < 254; x += 3) ASSERT_EQ(tile.At(x, y)[3], 90) << x << ", " << y << " " << outline;
        prints[outline ? 1 : 0] = tile;
    }
    EXPECT_NE(prints[0], prints[1]); // the outline's ink
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// The print shows the model's top: its underside, drawn after it, stays
// hidden behind it, with framebuffer objects on offer or not.
TEST_F(PaintItemTest, AnImprintHidesItsUnderside) {
    struct Reset {
        ~Reset() { ResetGLExtensions(); }
    } reset;
    meshfx::Mesh box = meshfx::Cube(0.5f, {0.0f, 0.0f, 0.5f});
    // The bottom face's two triangles (-z, the fifth face) go last, green.
    std::rotate(box.indices.begin() + 24, box.indices.begin() + 30, box.indices.end());
    // Each face has six indices, so the rotation moved the bottom from places 24 to 29 to the last
    // six, making it triangles 10 and 11. The neighbours are worked out again because they follow
    // the triangles' order.
    box.neighbours = meshfx::Neighbours(box.indices);
    DamFile file = meshfx::ModelOf(box);
    file.materials = RedCube().materials;
    file.materials.push_back(file.materials[0]);
    file.materials[1].ambient = ColorRGBA(0.0f, 1.0f, 0.0f);
    // Gives the two bottom triangles the second, green material, while the others keep the red
    // one. Green in the print would mean the underside had been drawn over the top.
    file.skins[0][10] = file.skins[0][11] = 1;
    LoadedModel model(file);
    ASSERT_TRUE(model.loaded);
    CModelInstance source;
    ASSERT_TRUE(model.desc.Attach(&source));
    for (int extensions = 0; extensions < 2; ++extensions) {
        if (extensions) LoadGLExtensions();
        else ResetGLExtensions();
        CTerrain& t = OneTile();
        auto imprint = std::make_unique<CModelImprint>();
        imprint->CopyPose(source);
        imprint->position = {2.0f, 2.0f};
        imprint->drawOutline = false;
        t.QueuePaint(std::move(imprint));
        t.FlushPaintQueue();
        // The tile was built blank and the print writes colour only, so the expected alpha is 0
        // although the model is opaque.
        ExpectNear(At(2.0f, 2.0f), {255, 0, 0, 0}, 3);
        ExpectNear(At(2.3f, 1.7f), {255, 0, 0, 0}, 3);
        // ExpectNear does not say which pass it ran in, so the first pass to fail stops here and
        // names it.
        if (HasFailure()) FAIL() << "extensions " << extensions;
    }
}

// ------------------------------------------------------------------ decal

TEST(GroundDecal, BoundsHoldTheRotatedRectangle) {
    // The half sides are 1 and 0.5. Turned by 45 degrees, each axis reaches (1 + 0.5) * 0.7071 =
    // 1.06 from the centre, and a half turn gives the same box as none.
    const struct {
        float rotation;
        Vec2 min, max;
    } cases[] = {
        {0.0f, {9, 9.5f}, {11, 10.5f}},
        {kPiF / 2, {9.5f, 9}, {10.5f, 11}},
        {kPiF / 4, {10 - 1.5f * 0.70710678f, 10 - 1.5f * 0.70710678f}, {10 + 1.5f * 0.70710678f, 10 + 1.5f * 0.70710678f}},
        {-kPiF, {9, 9.5f}, {11, 10.5f}},
    };
    for (const auto& c : cases) {
        CGroundDecal decal;
        decal.position = {10.0f, 10.0f};
        decal.size = {2.0f, 1.0f};
        decal.rotation = c.rotation;
        ExpectBounds(decal, c.min, c.max, "decal");
    }
}

TEST_F(PaintItemTest, DecalColourAndShinePasses) {
    CTerrain& t = OneTile();
    CTexture* half = WhiteTexture(false);
    CTexture* whole = WhiteTexture(true);
    const RGBA ground{0, 0, 255, 128};
    // The expected alphas show two rules for shine. Above zero it is added: 128 + 0.25 * 255 gives
    // 192. Below zero it scales what is there by 1 + shine: -0.5 leaves 64 and -1 leaves 0. With
    // neither texture nor mask nothing is drawn, even at shine 1.
    const struct {
        const char* what;
        bool texture, mask, additive;
        ColorRGBA colour;
        float shine;
        RGBA opaque, clear; // under the texture's opaque left and clear right
    } cases[] = {
        {"blended red", true, false, false, ColorRGBA(1, 0, 0), 0.0f, {255, 0, 0, 128}, ground},
        {"black stays opaque", true, false, false, ColorRGBA(0, 0, 0), 0.0f, {0, 0, 0, 128}, ground},
        {"added green", true, false, true, ColorRGBA(0, 1, 0), 0.0f, {0, 255, 255, 128}, ground},
        {"shine added", true, false, false, ColorRGBA(1, 0, 0), 0.25f, {255, 0, 0, 192}, ground},
        {"shine wiped by the texture", true, false, false, ColorRGBA(1, 0, 0), -1.0f, {255, 0, 0, 0}, ground},
        {"shine scaled by the mask alone", false, true, false, ColorRGBA(1, 1, 1), -0.5f, {0, 0, 255, 64}, {0, 0, 255, 64}},
        {"no texture at all", false, false, false, ColorRGBA(1, 1, 1), 1.0f, ground, ground},
    };
    for (const auto& c : cases) {
        // The ground is laid again for each case, as the decal of the case before has changed both
        // colour and alpha.
        t.QueuePaint(std::make_unique<RectItem>(Vec2{0, 0}, Vec2{4, 4}, ground, nullptr, true));
        auto decal = std::make_unique<CGroundDecal>();
        decal->texture = c.texture ? half : nullptr;
        decal->maskTexture = c.mask ? whole : nullptr;
        decal->position = {2.0f, 2.0f};
        decal->size = {2.0f, 2.0f};
        decal->additive = c.additive;
        decal->color = c.colour;
        decal->shine = c.shine;
        t.QueuePaint(std::move(decal));
        t.FlushPaintQueue();
        // The decal covers 1 to 3 on both axes and the texture's middle falls at x = 2, so 1.5
        // lies under the opaque half and 2.5 under the clear one.
        ExpectNear(At(1.5f, 2.0f), c.opaque);
        ExpectNear(At(2.5f, 2.0f), c.clear);
        ExpectNear(At(0.5f, 0.5f), ground); // outside
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what;
        if (HasFailure()) FAIL() << c.what;
    }
    ReleaseTexture(half->name);
    ReleaseTexture(whole->name);
}

// ------------------------------------------------------- decal_texture_make

namespace {

using cmdtest::RunForOut;

// The terrain source set in SetUp is a lambda that captures nothing, so it finds the test's
// terrain through this variable.
CTerrain* g_scriptTerrain = nullptr;

class DecalCommandTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        // Message boxes are logged to a journal, where the tests read their text, so a reported
        // fault does not wait for someone to close it.
        SetMessageBoxLogMode(true);
        g_scriptTerrain = &MakeTerrain(4, 4);
        SetPaintTerrainSource([](CScriptWorld*) { return g_scriptTerrain; });
    }
    void TearDown() override {
        // The source goes before the base class tears down, so no script call can be given a
        // terrain that is already gone.
        SetPaintTerrainSource(nullptr);
        g_scriptTerrain = nullptr;
        TerrainTest::TearDown();
    }
    // Returns the newest queued item if it is a decal, and null if the queue is empty or ends in
    // something else. The queue still owns it. These tests do not flush, since flushing would use
    // up the items they want to look at.
    const CGroundDecal* Last() const {
        const auto& pending = terrain->PendingPaint();
        return pending.empty() ? nullptr : dynamic_cast<const CGroundDecal*>(pending.back().get());
    }
    static std::string FirstBox() {
        const std::vector<std::string> boxes = cmdtest::Boxes();
        return boxes.empty() ? std::string() : boxes.front();
    }
};

} // namespace

TEST_F(DecalCommandTest, MakesTheDecalItsArgumentsDescribe) {
    EXPECT_EQ(RunForOut("*out = decal_texture_make(\"splat_round.tga\", 10, 11, 2, 1);"), 1.0);
    const CGroundDecal* d = Last();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->texture, nullptr);
    EXPECT_EQ(d->maskTexture, nullptr);
    EXPECT_EQ(d->position, (Vec2{10.0f, 11.0f}));
    EXPECT_EQ(d->size, (Vec2{2.0f, 1.0f}));
    EXPECT_EQ(d->rotation, 0.0f);
    EXPECT_EQ(d->shine, 0.0f);
    EXPECT_FALSE(d->additive);
    // Without a colour argument the decal is white and opaque, four parts of 1.
    EXPECT_EQ(d->color.r + d->color.g + d->color.b + d->color.a, 4.0f);

    // The optional arguments follow in order: rotation in degrees, colour, adding, shine and mask.
    // The 90 arrives as pi / 2, since the decal keeps radians.
    EXPECT_EQ(RunForOut("*out = decal_texture_make(\"splat_round.tga\", 1, 2, 3, 4, 90, colorRGB(1, 0, 0), 1, -0.5, "
                      "\"splat_shine.tga\");"),
              1.0);
    // Fetched again because the second command queued a decal of its own; the earlier pointer
    // still means the first one.
    d = Last();
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->rotation, kPiF / 2, 1e-6f);
    EXPECT_EQ(d->color.r, 1.0f);
    EXPECT_EQ(d->color.g + d->color.b, 0.0f);
    EXPECT_EQ(d->color.a, 1.0f);
    EXPECT_TRUE(d->additive);
    EXPECT_EQ(d->shine, -0.5f);
    EXPECT_NE(d->maskTexture, nullptr);
    EXPECT_NE(d->maskTexture, d->texture);
    EXPECT_TRUE(MessageBoxJournal().empty()) << FirstBox();
}

TEST_F(DecalCommandTest, ColourTakesTheLowThreeBytesWithinRange) {
    // Red is the lowest byte, then green, then blue: 65280 is 255 * 256 and 16711680 is 255 *
    // 65536. In two's complement -1 has every bit set and gives white, and 128.9 loses its
    // fraction before the bytes are taken.
    const struct {
        const char* colour;
        float r, g, b;
    } cases[] = {
        {"0", 0, 0, 0},
        {"255", 1, 0, 0},
        {"65280", 0, 1, 0},
        {"16711680", 0, 0, 1},
        {"4278190335", 1, 0, 0}, // the top byte ignored
        {"-1", 1, 1, 1},
        {"128.9", 128.0f / 255.0f, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunForOut(std::string("*out = decal_texture_make(\"splat_round.tga\", 1, 1, 1, 1, 0, ") + c.colour + ");"),
                  1.0)
            << c.colour;
        const CGroundDecal* d = Last();
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(d->color.r, c.r) << c.colour;
        EXPECT_FLOAT_EQ(d->color.g, c.g) << c.colour;
        EXPECT_FLOAT_EQ(d->color.b, c.b) << c.colour;
        EXPECT_EQ(d->color.a, 1.0f) << c.colour;
    }
    // Beyond 32 bits the number is refused, nothing made.
    const std::size_t queued = terrain->PendingPaint().size();
    // Cleared so that the first box read below belongs to this call and not to an earlier one.
    ClearMessageBoxJournal();
    EXPECT_EQ(RunForOut("*out = decal_texture_make(\"splat_round.tga\", 1, 1, 1, 1, 0, 1e12);"), 99.0);
    EXPECT_EQ(FirstBox(), "QEL Parsing Error|QEL decal_texture_make: Colour Out Of Range.");
    EXPECT_EQ(terrain->PendingPaint().size(), queued);
}

TEST_F(DecalCommandTest, FaultsAreReported) {
    // A wrong count or type of arguments stops the command before it queues anything. A texture
    // that cannot be loaded is reported too, but the decal is still queued, with a null texture.
    const struct {
        const char* call;
        const char* box;
        bool queued;
    } cases[] = {
        {"decal_texture_make(\"splat_round.tga\", 1, 1, 1)", "QEL decal_texture_make: Requires 5 To 10 Args.", false},
        {"decal_texture_make(1, 1, 1, 1, 1)", "QEL decal_texture_make", false},
        {"decal_texture_make(\"splat_round.tga\", 1, 1, 1, 1, 0, 0, 0, 0, 5)", "QEL decal_texture_make", false},
        {"decal_texture_make(\"missing.tga\", 1, 1, 1, 1)", "Texture Loading Error|", true},
        {"decal_texture_make(\"../../etc/passwd\", 1, 1, 1, 1)", "Texture Loading Error|Could not open texture file",
         true},
    };
    for (const auto& c : cases) {
        ClearMessageBoxJournal();
        // Counted anew for each case, because decals from earlier cases stay in the queue.
        const std::size_t before = terrain->PendingPaint().size();
        RunForOut(std::string("*out = ") + c.call + ";");
        EXPECT_NE(FirstBox().find(c.box), std::string::npos) << c.call << " gave " << FirstBox();
        EXPECT_EQ(terrain->PendingPaint().size(), before + (c.queued ? 1 : 0)) << c.call;
        if (c.queued) {
            ASSERT_NE(Last(), nullptr);
            EXPECT_EQ(Last()->texture, nullptr) << c.call;
        }
    }
    // No action world: the command's message, nothing made.
    SetPaintTerrainSource(nullptr);
    ClearMessageBoxJournal();
    EXPECT_EQ(RunForOut("*out = decal_texture_make(\"splat_round.tga\", 1, 1, 1, 1);"), 99.0);
    EXPECT_EQ(FirstBox(), "QEL Parsing Error|QEL decal_texture_make: No Action World Specified.");
}
