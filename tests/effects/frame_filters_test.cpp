// The five filters that rework the frame through textures (blur, break,
// heat, woozy, paint), drawn by a manager over known frames and read back:
// the images they carry from frame to frame, the opacities and stains their
// formulas give, and a saved effect that holds only the base record and
// comes back with new textures. Strength 0, GL errors and too few texture
// units are covered with the other five in screen_filters_test.cpp.
#include "effects/internal/screen_filter_draw.h"
#include "platform/random.h"
#include "tests/effects/screen_filter_fixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace screenfiltertest;

namespace {

const char* const kFrameFilters[] = {"blur", "break", "heat", "woozy", "paint"};

// Only paint has keys: its parameter text, none for the others.
std::string Keys(const std::string& filter, const char* paintKeys) { return filter == "paint" ? paintKeys : ""; }

std::string SavedFilters(const CScreenFXManager& m) {
    std::ostringstream out;
    EXPECT_TRUE(m.Save(out));
    return out.str();
}

// Pixels of the window (y from the top) whose colour differs from the
// frame's by more than tol in some channel.
int ChangedPixels(const Image& before, const Image& after, int tol = 3) {
    int changed = 0;
    for (std::size_t i = 0; i < before.bytes.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(before.bytes[i + c] - after.bytes[i + c]) > tol) {
                ++changed;
                break;
            }
    return changed;
}

} // namespace

TEST_F(ScreenFilterTest, BreakShowsTheLastCopyInPiecesAndAlwaysCopiesTheWindow) {
    // Too weak for a single piece: the frame stays, and is copied for the next draw.
    CScreenFX* fx = Make("break", "", 0.0005f);
    DrawPattern();
    const Image pattern = Screen(0, 0, kW, kH);
    manager.Draw();
    EXPECT_TRUE(Screen(0, 0, kW, kH) == pattern);
    const Image copy = Texels(fx->WorkTexture(0));
    // Texel (64, 400) lies over window pixel (100, 469 from the bottom).
    EXPECT_TRUE(Near(copy.At(64, 400), 20, 200, 90));
    EXPECT_TRUE(Near(copy.At(448, 100), 200, 40, 170));

    // At full strength pieces of the striped frame cover much of a blue one.
    KestSeedRandom(7);
    manager.SetFade("fx", 0.0f, 1.0f);
    DrawOver({0, 0, 255, 255});
    const Image broken = Screen(0, 0, kW, kH);
    int fromPattern = 0;
    for (std::size_t i = 0; i < broken.bytes.size(); i += 4) fromPattern += broken.bytes[i + 2] < 200;
    EXPECT_GT(fromPattern, kW * kH / 10);
    EXPECT_LT(fromPattern, kW * kH);
    // The same seed breaks the same way.
    KestSeedRandom(7);
    Make("break", "", 0.0005f);
    DrawPattern();
    manager.Draw();
    manager.SetFade("fx", 0.0f, 1.0f);
    DrawOver({0, 0, 255, 255});
    EXPECT_TRUE(Screen(0, 0, kW, kH) == broken);
}

TEST_F(ScreenFilterTest, BlurOfAUniformFrameStaysUniform) {
    const int frame[3] = {60, 90, 120};
    for (float s : {0.25f, 0.5f}) {
        SCOPED_TRACE(s);
        Make("blur", "", s);
        DrawOver({60, 90, 120, 255});
        // The glow of one frame: sixteen passes over a blank texture, every
        // third added, then added over the window at 2.75 s (held at 1).
        int expected[3];
        for (int c = 0; c < 3; ++c) {
            float glow = 0.0f;
            const float value = frame[c] / 255.0f;
            for (int i = 0; i < 16; ++i) {
                const float a = 0.3f / static_cast<float>(i + 1);
                glow = i % 3 == 0 ? std::min(1.0f, glow + a * value) : glow * (1.0f - a) + a * value;
            }
            expected[c] = static_cast<int>(std::lround(255 * std::min(1.0f, value + std::min(1.0f, 2.75f * s) * glow)));
        }
        // Inside the part every offset pass covers.
        for (int x : {300, 400, 600})
            for (int y : {220, 300, 480})
                EXPECT_TRUE(Near(At(x, y), expected[0], expected[1], expected[2], 4)) << x << ", " << y;
    }
}

TEST_F(ScreenFilterTest, WoozyBlendsItsWarpedCopyAtTheOpacityOfItsStrength) {
    // A new woozy's channels are white and unmoved: one draw over white
    // leaves white at 0.5 - 0.45 s over the blank image.
    for (auto [s, alpha] : {std::pair{1.0f, 0.05f}, {0.01f, 0.4955f}}) {
        SCOPED_TRACE(s);
        Make("woozy", "", s);
        DrawOver({255, 255, 255, 255});
        const int v = static_cast<int>(std::lround(255 * alpha));
        for (auto [x, y] : {std::pair{0, 0}, {400, 300}, {799, 599}}) EXPECT_TRUE(Near(At(x, y), v, v, v));
    }

    // The channels drift while the effect is invisible: tinted and moved.
    Make("woozy", "", 0.5f);
    DrawOver({255, 255, 255, 255});
    const Image fresh = Screen(0, 0, kW, kH);
    KestSeedRandom(3);
    Make("woozy", "", 0.0f);
    manager.Update(0.7f); // new targets
    manager.Update(0.3f); // part of the way there
    manager.FindEffect("fx")->strength = 0.5f;
    DrawOver({255, 255, 255, 255});
    EXPECT_GT(ChangedPixels(fresh, Screen(0, 0, kW, kH)), kW * kH / 4);
}

TEST_F(ScreenFilterTest, WoozyFadesItsOldImageAsFastInSecondsAtAnyFrameRate) {
    // The old image fades by the time the frames take: one frame of 0.05 s
    // over white leaves what three frames of a sixtieth leave, at a light
    // sway and a heavy one. (A frame of 0.05 s laying its copy at the
    // sixtieth's opacity kept the old image at 0.635 a frame at strength
    // 0.3: three sharp copies of a picture that moved.)
    for (float s : {0.3f, 1.0f}) {
        SCOPED_TRACE(s);
        Make("woozy", "", s);
        for (int i = 0; i < 3; ++i) {
            manager.Update(1.0f / 60.0f);
            DrawOver({255, 255, 255, 255});
        }
        const RGBA thirds = At(400, 300);
        Make("woozy", "", s);
        manager.Update(0.05f);
        DrawOver({255, 255, 255, 255});
        const float kept = 0.5f + 0.45f * s;
        const int v = static_cast<int>(std::lround(255 * (1.0f - kept * kept * kept)));
        for (auto [x, y] : {std::pair{0, 0}, {400, 300}, {799, 599}}) EXPECT_TRUE(Near(At(x, y), v, v, v, 3));
        EXPECT_TRUE(Near(thirds, v, v, v, 3));
    }
}

TEST_F(ScreenFilterTest, HeatCapturesAgainAfterFadingOutAndIn) {
    // Captured red, then shown over blue: the red trails on.
    Make("heat", "", 1.0f);
    DrawOver({255, 0, 0, 255});
    DrawOver({0, 0, 255, 255});
    EXPECT_GT(At(400, 300)[0], 50);

    // Faded out, then in again over blue: a blue background, no red left.
    manager.FindEffect("fx")->strength = 0.0f;
    DrawOver({0, 0, 255, 255});
    manager.FindEffect("fx")->strength = 1.0f;
    DrawOver({0, 0, 255, 255});
    for (auto [x, y] : {std::pair{0, 0}, {400, 300}, {799, 599}}) EXPECT_LE(At(x, y)[0], 2) << x << ", " << y;
    EXPECT_GT(At(400, 300)[2], 50);

    // Left visible it keeps trailing from its first capture.
    DrawOver({0, 255, 0, 255});
    EXPECT_GT(At(400, 300)[2], 20);
}

TEST_F(ScreenFilterTest, PaintStainFromTheContrastGrey) {
    ASSERT_TRUE(screenfx::TwoTextureUnits());
    // The frame (153, 76, 229) at contrast 1 and bias 0 (the keys start at
    // 0, held at 1 and 0): its grey is the mean of the channels.
    const int frame[3] = {153, 76, 229};
    const float g = (153 + 76 + 229) / 3.0f / 255.0f;
    struct Case {
        const char* parameters;
        int frames;
        float keep; // what the window keeps of the frame in the last draw
    };
    const Case cases[] = {
        {"", 1, 1.0f - g},
        {"*blurs = 0; *contrast = 1; *bias = 0;", 1, 1.0f - g},
        {"*blurs = -5;", 1, 1.0f - g},
        // The first blur takes the complements, the later ones add.
        {"*blurs = 1;", 1, 1.0f - std::min(1.0f, 2 * (1 - g))},
        {"*blurs = 2;", 1, 0.0f},
        {"*blurs = 2147483647;", 1, 0.0f}, // held at 16 passes
        // The stain rebuilt from each frame alone, or kept and added to.
        {"*postblend = 0;", 2, 1.0f - g},
        {"*postblend = 1;", 2, 1.0f - std::min(1.0f, 2 * g)},
        // Last frame's stain first darkens the frame the grey is taken of.
        {"*preblend = 1;", 2, (1.0f - g) * (1.0f - g * (1.0f - g))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        Make("paint", c.parameters, 0.3f);
        for (int i = 0; i < c.frames; ++i) DrawOver({153, 76, 229, 255});
        const auto want = [&](int channel) { return static_cast<int>(std::lround(frame[channel] * c.keep)); };
        for (auto [x, y] : {std::pair{10, 10}, {400, 300}, {780, 590}})
            EXPECT_TRUE(Near(At(x, y), want(0), want(1), want(2), 4)) << x << ", " << y;
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(ScreenFilterTest, SavedFrameFiltersHoldTheBaseRecordAndComeBackWithNewTextures) {
    for (const char* filter : kFrameFilters) {
        SCOPED_TRACE(filter);
        CScreenFX* fx = Make(filter, Keys(filter, "*contrast = 2; *blurs = 3; *preblend = 0.5;"), 1.0f);
        DrawOver({100, 150, 200, 255});
        ASSERT_NE(fx->WorkTexture(0), nullptr);
        const std::string bytes = SavedFilters(manager);
        const std::string expectedBase = std::string(filter) + '\0' + "fx" + '\0';
        ASSERT_EQ(bytes.size(), 4 + expectedBase.size() + 13);
        EXPECT_EQ(bytes.substr(4, expectedBase.size()), expectedBase);

        CScreenFXManager other;
        std::istringstream in(bytes);
        ASSERT_TRUE(other.Load(in));
        EXPECT_EQ(SavedFilters(other), bytes);
        EXPECT_EQ(other.FindEffect("fx")->WorkTexture(0), nullptr);

        // Its own Load drops the images it carried.
        std::istringstream empty;
        EXPECT_TRUE(fx->Load(empty));
        EXPECT_EQ(fx->WorkTexture(0), nullptr);
        DrawOver({100, 150, 200, 255});
        EXPECT_NE(fx->WorkTexture(0), nullptr);
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}
