// The debug outlines of shapes and world objects.
#include "physics_fixtures.h"

#include "../common/gl_window.h"
#include "core/debug_draw.h"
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

// Without GL: what each kind hands to the sink the drawing side installed.
TEST(DebugDrawSink, ShapesHandTheirLinesToTheInstalledSink) {
    struct Recorder : CDebugDraw {
        void DrawLines(const Vec3* p, int n, const ColorRGBA& c) override { Keep(false, p, n, c); }
        void DrawLineStrip(const Vec3* p, int n, const ColorRGBA& c) override { Keep(true, p, n, c); }
        void Keep(bool strip, const Vec3* p, int n, const ColorRGBA& c) {
            this->strip = strip;
            points.assign(p, p + n);
            colour = c;
        }
        bool strip = false;
        std::vector<Vec3> points;
        ColorRGBA colour;
    } recorder;
    CDebugDraw* installed = GetDebugDraw();
    ASSERT_NE(installed, nullptr); // the GL sink registers itself before main
    SetDebugDraw(&recorder);

    auto seg = Segment(1, 2, 3, 4);
    seg->debugColor.Set(0, 1, 0, 0.5f);
    seg->Draw();
    EXPECT_FALSE(recorder.strip);
    EXPECT_EQ(recorder.points, (std::vector<Vec3>{{1, 2, 0}, {3, 4, 0}}));
    EXPECT_EQ(recorder.colour.a, 0.5f);

    auto circle = Circle(0, 0, 2);
    circle->Draw();
    EXPECT_TRUE(recorder.strip);
    ASSERT_EQ(recorder.points.size(), 16u);
    EXPECT_NEAR(recorder.points[0].y, 2.0f, 1e-5f);

    CWorldObject box; // a polygon's outline is opaque whatever its alpha
    box.MakePolygon({0, 0}, BoxPoints(0, 0, 1, 1));
    box.debugColor.Set(1, 0, 0, 0.25f);
    box.shape->Draw();
    EXPECT_FALSE(recorder.strip);
    EXPECT_EQ(recorder.points.size(), 8u);
    EXPECT_EQ(recorder.colour.a, 1.0f);

    SetDebugDraw(nullptr); // nothing installed: nothing drawn, nothing fails
    recorder.points.clear();
    seg->Draw();
    EXPECT_TRUE(recorder.points.empty());
    SetDebugDraw(installed);
}

} // namespace
