// The ground's outline: only the triangles that can face away from the eye
// go to GL, and the rim is the one the whole ground drawn again as shifted
// back faces gives, pixel for pixel: over a ridge seen from low down (where
// the rim shows along its crest) and from high above (no rim) in the game's
// mirrored view, and in an unmirrored one, which turns every winding over.
#include "tests/terrain/paint_fixture.h"

#include "render/geometry.h"
#include "render/render_state.h"

#include <GL/glu.h>

namespace {

using readback::Image;
using Access = CTerrainTestAccess;
using GroundOutlineTest = PaintTest;

// The way the outline was drawn: every visible chunk again, untextured,
// shifted, with the front faces culled.
void OutlineAsTheWholeGround(CTerrain& t) {
    glPushAttrib(GL_CURRENT_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, -0.2f, 0.1f);
    CRenderState plain;
    plain.additive = false;
    plain.textured = false;
    plain.ambientScale = plain.diffuseScale = plain.emissionScale = -1.0f;
    plain.highlightTexture = nullptr;
    t.DrawGround(plain);
    glPopMatrix();
    glPopAttrib();
}

struct View {
    const char* name;
    Vec3 eye, target;
    bool mirrored;
    int leastBlack, mostBlack; // the rim's pixels
};

// The ground and then its outline, one way or the other, seen from the view.
Image Frame(CTerrain& t, const View& view, bool wholeGround) {
    readback::ResetScreen();
    glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 800.0 / 600.0, 0.5, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (view.mirrored) glScalef(-1.0f, 1.0f, 1.0f);
    gluLookAt(view.eye.x, view.eye.y, view.eye.z, view.target.x, view.target.y, view.target.z, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    t.MarkVisibleChunks(PlaneSet{});
    CRenderState ambient;
    t.DrawGround(ambient);
    if (wholeGround) OutlineAsTheWholeGround(t);
    else t.DrawGroundOutline();
    glDisable(GL_DEPTH_TEST);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return readback::Screen(0, 0, 800, 600);
}

int BlackPixels(const Image& image) {
    int black = 0;
    for (std::size_t i = 0; i + 3 < image.bytes.size(); i += 4)
        black += image.bytes[i] + image.bytes[i + 1] + image.bytes[i + 2] < 30;
    return black;
}

} // namespace

TEST_F(GroundOutlineTest, OnlyTheTrianglesFacingAwayDrawTheRimOfTheWholeGround) {
    // A ridge three units high across a pale field, along the rows.
    CLandType* pale = AddLandType(ColorRGBA(0.8f, 0.8f, 0.6f));
    CTerrain& t = MakeTerrain(24, 24, 1.0f, 0.0f, pale);
    for (int row = 0; row < 24; ++row) {
        const float rise = std::max(0.0f, 3.0f - 0.75f * std::abs(static_cast<float>(row) - 12.0f));
        for (int col = 0; col < 24; ++col) Access::SetGround(t, col, row, rise * kRawPerWorld);
    }
    t.RegenerateSplats();
    t.SetPaintTiles(255, 255, 256);

    // The game's view is mirrored left to right, where the ground's front
    // faces wind counter-clockwise in the window; unmirrored, every triangle
    // of the ground faces away and the outline blackens it all.
    const View views[] = {
        {"low, across the ridge", {12.0f, -4.0f, 2.5f}, {12.0f, 14.0f, 2.0f}, true, 200, 20000},
        {"high above", {12.0f, 11.0f, 40.0f}, {12.0f, 12.0f, 0.0f}, true, 0, 0},
        {"low, unmirrored", {5.0f, -4.0f, 2.5f}, {14.0f, 14.0f, 2.0f}, false, 50000, 800 * 600},
    };
    for (const View& view : views) {
        const Image whole = Frame(t, view, true);
        const Image facingAway = Frame(t, view, false);
        EXPECT_TRUE(facingAway.bytes == whole.bytes) << view.name;
        const int black = BlackPixels(whole);
        EXPECT_GE(black, view.leastBlack) << view.name;
        EXPECT_LE(black, view.mostBlack) << view.name;
    }
}
