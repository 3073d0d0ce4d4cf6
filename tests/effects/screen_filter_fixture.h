// The fixture of the screen-filter tests: a GL window with the extensions
// loaded, a manager, a "path_texture" folder holding a small green picture,
// frames to draw over (one colour, or four stripes whose halves differ) and
// read-back comparisons with a tolerance.
#pragma once

#include "effects/screen_fx_manager.h"
#include "platform/msgbox.h"
#include "render/texture_manager.h"
#include "script/global_var.h"
#include "shell/gl_extensions.h"
#include "tests/common/temp_dir.h"
#include "tests/render/image_fixtures.h"
#include "tests/scene/gl_readback.h"

#include <cstdlib>
#include <string>

namespace screenfiltertest {

using namespace readback;

constexpr int kW = 800, kH = 600;

// Within tol of each channel's expected value (alpha not compared).
inline ::testing::AssertionResult Near(const RGBA& got, int r, int g, int b, int tol = 2) {
    if (std::abs(got[0] - r) <= tol && std::abs(got[1] - g) <= tol && std::abs(got[2] - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(got[0]) << ", " << int(got[1]) << ", " << int(got[2])
                                         << ") is not near (" << r << ", " << g << ", " << b << ")";
}

inline RGBA At(int x, int yFromTop) { return testgl::ReadPixel(x, yFromTop); }

class ScreenFilterTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        ResetScreen();
        LoadGLExtensions();
        SetMessageBoxLogMode(true);
        ClearMessageBoxJournal();
        AddGlobalVar("path_texture", GVT_STRING, false);
        *GetGlobalVarString("path_texture") = dir.Path() + "textures/";
        dir.Write("textures/green.tga", fixture::Tga(4, 4, 24, [](int, int) { return fixture::RGBA{0, 255, 0, 255}; }));
    }
    void TearDown() override {
        manager.Clear();
        GlobalVars().Remove("path_texture");
    }

    // Makes the effect and sets its strength at once.
    CScreenFX* Make(const char* filter, const std::string& parameters, float s) {
        manager.Clear();
        EXPECT_TRUE(manager.MakeEffect("fx", filter, parameters));
        manager.SetFade("fx", 0.0f, s);
        manager.FindEffect("fx")->strength = s; // below 0 too
        return manager.FindEffect("fx");
    }
    // The pixel-test frame filled with one colour, then the manager's draw.
    void DrawOver(RGBA background) {
        testgl::ResetForPixels();
        Fill(0, 0, kW, kH, background);
        manager.Draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    TempDir dir;
    CScreenFXManager manager;
};

// A frame with something in every part: four stripes, their halves differing.
inline void DrawPattern() {
    testgl::ResetForPixels();
    for (int s = 0; s < 4; ++s) {
        Fill(200 * s, 0, 200 * (s + 1), 300, {static_cast<std::uint8_t>(60 * s + 20), 40, 170, 255});
        Fill(200 * s, 300, 200 * (s + 1), 600, {static_cast<std::uint8_t>(60 * s + 20), 200, 90, 255});
    }
}

} // namespace screenfiltertest
