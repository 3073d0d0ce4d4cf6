// Read-back helpers of the scene tests: a texture's level 0 and a rectangle
// of the back buffer, both as tight RGBA rows, the first row at the bottom.
#pragma once

#include "platform/gl.h"
#include "render/texture.h"
#include "shell/screen.h"
#include "tests/common/gl_window.h"

#include <array>
#include <cstdint>
#include <vector>

namespace readback {

using RGBA = std::array<std::uint8_t, 4>;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
    RGBA At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    }
    bool operator==(const Image&) const = default;
};

inline Image Texels(const CTexture* t) {
    Image img;
    glBindTexture(GL_TEXTURE_2D, t->glName);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &img.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &img.height);
    img.bytes.resize(static_cast<std::size_t>(img.width) * img.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.bytes.data());
    return img;
}

// y counts from the bottom row of the window.
inline Image Screen(int x, int y, int w, int h) {
    Image img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.bytes.data());
    return img;
}

// Fills the window rectangle (x0, y0)-(x1, y1), y counted from the bottom,
// with one opaque colour, in the pixel projection of testgl::ResetForPixels.
inline void Fill(int x0, int y0, int x1, int y1, RGBA c) {
    glDisable(GL_TEXTURE_2D);
    glColor4ub(c[0], c[1], c[2], c[3]);
    glRecti(x0, 600 - y0, x1, 600 - y1);
}

// The pixel-test state with the window size the screen queries report.
inline void ResetScreen() {
    if (!ScreenLockReady()) InitScreenLock();
    SetScreenSize(800, 600);
    testgl::ResetForPixels();
}

} // namespace readback
