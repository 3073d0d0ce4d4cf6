// Widgets drawn into the test window and read back: the GUI's own 2D
// projection over a cleared 800x600 screen, with or without the font.
#pragma once

#include "platform/gl.h"
#include "shell/font.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"

class GuiPixelTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        testgl::ResetForPixels();
        SetScreenSize(800, 600);
        SetOrtho2D(1.0f, 1.0f);
        glLoadIdentity();
    }
};

// The same with the bitmap font built: without its texture each glyph is a
// solid block, so letters count as pixels of the text's colour.
class GuiTextPixelTest : public GuiPixelTest {
protected:
    void SetUp() override {
        GuiPixelTest::SetUp();
        BuildFont();
    }
    void TearDown() override { DeleteFont(); }
};
