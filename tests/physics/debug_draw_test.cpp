// The debug outlines of shapes and world objects.
#include "physics_fixtures.h"

#include "../common/gl_window.h"
#include "physics/world_object.h"
#include "platform/gl.h"

using namespace phys;

namespace {

class DebugDrawTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        testgl::ResetForPixels();
    }
    static bool Is(const std::array<std::uint8_t, 4>& px, int r, int g, int b) {
        return px[0] == r && px[1] == g && px[2] == b;
    }
};

TEST_F(DebugDrawTest, OutlinesInTheirColoursWithTexturingBackOn) {
    // A world object's box draws in the object's colour through its shape.
    CWorldObject box;
    box.MakePolygon({200, 150}, BoxPoints(100.5f, 100.5f, 300.5f, 200.5f));
    box.debugColor.Set(1, 0, 0, 1);
    box.shape->Draw(); // the shape hands drawing to its owner
    auto seg = Segment(100, 400.5f, 700, 400.5f);
    seg->debugColor.Set(0, 1, 0, 1);
    seg->Draw();
    auto circle = Circle(500.5f, 200.5f, 50);
    circle->debugColor.Set(0, 0, 1, 1);
    circle->Draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_TEXTURE_2D);

    EXPECT_TRUE(Is(testgl::ReadPixel(200, 100), 255, 0, 0));
    EXPECT_TRUE(Is(testgl::ReadPixel(100, 150), 255, 0, 0));
    EXPECT_TRUE(Is(testgl::ReadPixel(200, 150), 0, 0, 0));
    EXPECT_EQ(box.shape->debugColor.r, 1.0f);
    EXPECT_TRUE(Is(testgl::ReadPixel(400, 400), 0, 255, 0));
    bool ring = false;
    for (int y = 246; y <= 254 && !ring; ++y) ring = Is(testgl::ReadPixel(500, y), 0, 0, 255);
    EXPECT_TRUE(ring);
    EXPECT_TRUE(Is(testgl::ReadPixel(500, 200), 0, 0, 0));
}

} // namespace
