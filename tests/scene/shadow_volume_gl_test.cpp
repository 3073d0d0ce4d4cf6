// Shadow volumes counted in the stencil buffer under the game's mirrored
// camera with the scene draw's infinite projection: a cube over a ground
// plane, lit from above, by the depth-pass and the depth-fail method, drawn
// directly and from the record's display list.
#include "scene/silhouette.h"

#include "platform/gl.h"
#include "shell/camera.h"
#include "tests/scene/gl_readback.h"
#include "tests/scene/mesh_fixtures.h"

#include <gtest/gtest.h>

namespace {

class ShadowVolumeGL : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        readback::ResetScreen();
    }

    // The game's camera, then the scene draw's projection without a far plane.
    static void LookFrom(const Vec3& eye, const Vec3& at, const Vec3& up) {
        CCamera3D camera;
        camera.eye = eye;
        camera.target = at;
        camera.targetAbsolute = 1;
        camera.up = up;
        camera.fov = 60.0;
        camera.Apply();
        GLfloat p[16];
        glGetFloatv(GL_PROJECTION_MATRIX, p);
        p[10] = -0.999998f;
        p[14] = -1.999998f;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(p);
        glMatrixMode(GL_MODELVIEW);
    }

    // Lays the ground z = 0 into the depth buffer and clears the stencil.
    static void DrawGround() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glStencilMask(0xFF);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glColor3f(0.5f, 0.5f, 0.5f);
        glBegin(GL_QUADS);
        glVertex3f(-100, -100, 0);
        glVertex3f(100, -100, 0);
        glVertex3f(100, 100, 0);
        glVertex3f(-100, 100, 0);
        glEnd();
    }

    // The state the stencil shadow pass gives the casters.
    static void BeginShadowPass() {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LESS);
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilMask(0xFF);
    }

    static void EndShadowPass() {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
    }

    // The stencil count at the pixel showing the ground point (x, y, 0).
    static int StencilAt(float x, float y) {
        GLdouble model[16], proj[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(x, y, 0.0, model, proj, viewport, &wx, &wy, &wz);
        EXPECT_TRUE(wx >= 0 && wx < 800 && wy >= 0 && wy < 600) << x << ", " << y << " off screen";
        GLubyte s = 0;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(static_cast<GLint>(wx), static_cast<GLint>(wy), 1, 1, GL_STENCIL_INDEX,
                     GL_UNSIGNED_BYTE, &s);
        return s;
    }

    // The volume of a 2-unit cube centred 5 above the ground, lit from 20 up
    // (its shadow on the ground is the square of half-width 10/7).
    static ShadowVolumeRecord CubeVolume(bool noCaps) {
        const meshfx::Mesh cube = meshfx::Cube(1.0f, {0, 0, 5});
        ShadowVolumeRecord record;
        record.lightPosition = {0, 0, 20};
        record.noCapsNeeded = noCaps;
        std::vector<float> facing, weights;
        std::vector<std::uint32_t> edges;
        FindMeshSilhouette(cube.indices, cube.neighbours, cube.positions, record.lightPosition, facing,
                           edges, weights, 0.0f);
        BuildShadowVolumeFromSilhouette(cube.indices, cube.positions, facing, edges, record);
        return record;
    }

    struct Probe {
        float x, y;
        int count;
    };

    static void ExpectCounts(const std::vector<Probe>& probes) {
        for (const Probe& p : probes) EXPECT_EQ(StencilAt(p.x, p.y), p.count) << p.x << ", " << p.y;
    }
};

const Vec3 kUp{0, 0, 1};

} // namespace

TEST_F(ShadowVolumeGL, BothMethodsCountTheShadowSeenFromOutside) {
    const std::vector<Probe> probes{{0, 0, 1}, {0, 1.3f, 1}, {-1.3f, -1.3f, 1}, {1.6f, 0, 0},
                                    {0, -2.5f, 0}, {3, 3, 0}};
    for (const bool noCaps : {true, false}) {
        SCOPED_TRACE(noCaps ? "depth pass" : "depth fail");
        LookFrom({4, -25, 20}, {0, 0, 0}, kUp);
        DrawGround();
        BeginShadowPass();
        DrawShadowVolumeGeometry(CubeVolume(noCaps));
        EndShadowPass();
        GLint front = 0;
        glGetIntegerv(GL_FRONT_FACE, &front);
        EXPECT_EQ(front, GL_CCW);
        ExpectCounts(probes);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(ShadowVolumeGL, DepthFailCountsWithTheEyeInsideTheVolume) {
    // Below the cube, inside its shadow, looking out over the ground.
    const std::vector<Probe> inside{{1.0f, 0, 1}, {1.3f, 0.5f, 1}, {2.5f, 0, 0}, {4, -1, 0}};
    LookFrom({-0.5f, 0, 3}, {3, 0, 0}, kUp);
    DrawGround();
    BeginShadowPass();
    DrawShadowVolumeGeometry(CubeVolume(false));
    EndShadowPass();
    ExpectCounts(inside);

    // The depth-pass method cannot see that the eye is inside: no count.
    DrawGround();
    BeginShadowPass();
    DrawShadowVolumeGeometry(CubeVolume(true));
    EndShadowPass();
    EXPECT_EQ(StencilAt(1.0f, 0), 0);
}

TEST_F(ShadowVolumeGL, DisplayListCountsTheSameAndIsRebuiltWithTheWindow) {
    ShadowVolumeRecord record = CubeVolume(false);
    g_DisplayListRegistry.Add(&record);
    record.Rebuild(record.firstList, record.listCount);
    ASSERT_NE(record.firstList, 0u);
    ASSERT_EQ(record.listCount, 1);

    const std::vector<Probe> probes{{0, 0, 1}, {1.6f, 0, 0}};
    auto drawList = [&] {
        LookFrom({4, -25, 20}, {0, 0, 0}, kUp);
        DrawGround();
        BeginShadowPass();
        glCallList(record.firstList);
        EndShadowPass();
        ExpectCounts(probes);
    };
    drawList();

    g_DisplayListRegistry.DeleteAll();
    ASSERT_TRUE(testgl::RecreateWindow());
    readback::ResetScreen();
    g_DisplayListRegistry.RebuildAll();
    ASSERT_NE(record.firstList, 0u);
    EXPECT_TRUE(glIsList(record.firstList));
    drawList();
    record.DeleteLists();
}
