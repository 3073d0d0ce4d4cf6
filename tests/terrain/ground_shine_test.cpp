// The ground's shine as a light pass draws it: in the tile's own draw (a
// fragment program on a second texture unit) where the context allows, with
// a second draw of the ground otherwise, and the same picture either way.
#include "tests/terrain/paint_fixture.h"

#include "render/geometry.h"
#include "render/render_state.h"
#include "render/texture_manager.h"
#include "shell/gl_extensions.h"

#include <vector>

namespace {

using readback::Image;
using Access = CTerrainTestAccess;
using GroundShineTest = PaintTest;

// The frame of a light pass over the ground: an ambient pass that lays the
// depth and the tile's alpha, then the light's pass adding the lit tile and,
// with a highlight map, its shine. alphaAfterAmbient, when 0 or more,
// overwrites the frame's alpha between the two.
Image LightPass(CTerrain& t, CTexture* highlight, int alphaAfterAmbient = -1) {
    readback::ResetScreen();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 4.0, 0.0, 4.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat up[4] = {0.3f, 0.2f, 1.0f, 0.0f}, grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, up);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, grey);
    glEnable(GL_LIGHT0);
    t.MarkVisibleChunks(PlaneSet{});

    CRenderState ambient;
    t.DrawGround(ambient);
    if (alphaAfterAmbient >= 0) {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0, 0, 0, static_cast<float>(alphaAfterAmbient) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
    }
    CRenderState light;
    light.additive = true;
    light.highlightTexture = highlight;
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_EQUAL);
    t.DrawGround(light);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return readback::Screen(0, 0, 800, 600);
}

// The largest difference of a colour channel between two frames.
int Worst(const Image& a, const Image& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.bytes.size(); ++i)
        if (i % 4 != 3) worst = std::max(worst, std::abs(int(a.bytes[i]) - int(b.bytes[i])));
    return worst;
}

} // namespace

TEST_F(GroundShineTest, OneDrawLooksAsTwo) {
    // Shining red ground on the left, dull blue on the right.
    CLandType* red = AddLandType(ColorRGBA(0.8f, 0.3f, 0.2f), 0.5f);
    CLandType* blue = AddLandType(ColorRGBA(0.2f, 0.2f, 0.8f));
    CTerrain& t = MakeTerrain(4, 4, 1.0f, 0.0f, red);
    for (int row = 0; row < 4; ++row)
        for (int col = 2; col < 4; ++col) Access::SetLandType(t, col, row, static_cast<std::uint16_t>(blue->index));
    t.RegenerateSplats();
    t.SetPaintTiles(255, 255, 256);
    // A highlight map bright everywhere, so the shine shows wherever the
    // sphere map looks.
    CTexture* highlight = CreateAnonymousTexture(64, 64);
    const std::vector<std::uint8_t> glow(64 * 64 * 4, 200);
    BindTexture(highlight);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, glow.data());

    ResetGLExtensions(); // fixed function: the shine as a second draw
    const Image dull = LightPass(t, nullptr);
    const Image twoDraws = LightPass(t, highlight);
    LoadGLExtensions();
    const Image oneDraw = LightPass(t, highlight);

    // The shine adds on the shining ground only.
    EXPECT_GT(twoDraws.At(200, 300)[1], dull.At(200, 300)[1] + 20);
    EXPECT_EQ(twoDraws.At(600, 300), dull.At(600, 300));
    // One rounding instead of two.
    EXPECT_LE(Worst(oneDraw, twoDraws), 2);
    // The one draw weighs the shine by the tile itself, not by the frame's
    // alpha as the second draw does: with that alpha cleared it still shines.
    const Image cleared = LightPass(t, highlight, 0);
    EXPECT_LE(Worst(cleared, twoDraws), 2);
    ResetGLExtensions();
    EXPECT_LE(Worst(LightPass(t, highlight, 0), dull), 2);
    ReleaseTexture(highlight->name);
}
