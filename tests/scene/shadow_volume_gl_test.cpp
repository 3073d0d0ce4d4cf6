// Shadow volumes counted in the stencil buffer under the game's mirrored
// camera with the scene draw's infinite projection: a cube over a ground
// plane, lit from above, by the depth-pass and the depth-fail method, in one
// two-sided draw and in two culled draws, drawn directly and from the
// record's display list; and a model instance's cache of volumes, with
// volumes built ahead on the outline worker.
#include "scene/silhouette.h"

#include "platform/gl.h"
#include "render/texture_manager.h"
#include "scene/internal/outline_worker.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "shell/camera.h"
#include "tests/scene/gl_readback.h"
#include "tests/scene/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <utility>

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
        const auto [wx, fromTop] = testgl::ToWindow(x, y, 0.0);
        const double wy = 600.0 - fromTop;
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
    // Two overlapping cubes' shadows, counted in one two-sided draw each and
    // in two culled draws each.
    ShadowVolumeRecord second[2];
    for (const bool noCaps : {true, false}) {
        const meshfx::Mesh cube = meshfx::Cube(1.0f, {1.5f, 0.5f, 4});
        ShadowVolumeRecord& record = second[noCaps];
        record.lightPosition = {0, 0, 20};
        record.noCapsNeeded = noCaps;
        std::vector<float> facing, weights;
        std::vector<std::uint32_t> edges;
        FindMeshSilhouette(cube.indices, cube.neighbours, cube.positions, record.lightPosition, facing, edges,
                           weights, 0.0f);
        BuildShadowVolumeFromSilhouette(cube.indices, cube.positions, facing, edges, record);
    }
    const std::vector<Probe> probes{{0, 0, 1},      {0, 1.3f, 1}, {-1.3f, -1.3f, 1}, {1.2f, 0.5f, 2},
                                    {2.6f, 0.6f, 1}, {0, -2.5f, 0}, {3.5f, 3.5f, 0}};
    for (const bool twoSided : {true, false}) {
        AllowTwoSidedStencil(twoSided);
        for (const bool noCaps : {true, false}) {
            SCOPED_TRACE(std::string(twoSided ? "two-sided, " : "two draws, ") + (noCaps ? "depth pass" : "depth fail"));
            LookFrom({4, -25, 20}, {0, 0, 0}, kUp);
            DrawGround();
            BeginShadowPass();
            DrawShadowVolumeGeometry(CubeVolume(noCaps));
            DrawShadowVolumeGeometry(second[noCaps]);
            GLint front = 0;
            glGetIntegerv(GL_FRONT_FACE, &front);
            EXPECT_EQ(front, GL_CCW);
            EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
            EndShadowPass();
            ExpectCounts(probes);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
    AllowTwoSidedStencil(true);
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

    // The depth-pass method cannot see that the eye is inside: the shadow
    // under it is missed, and ground seen through a side beyond it is one
    // decrement short, which wraps in one two-sided draw and stops at 0 in
    // two draws. The scene draw counts depth-fail wherever the eye may be
    // inside a volume.
    for (const auto& [twoSided, beyond] : {std::pair{true, 255}, std::pair{false, 0}}) {
        SCOPED_TRACE(twoSided ? "two-sided" : "two draws");
        AllowTwoSidedStencil(twoSided);
        DrawGround();
        BeginShadowPass();
        DrawShadowVolumeGeometry(CubeVolume(true));
        EndShadowPass();
        ExpectCounts({{1.0f, 0, 0}, {2.5f, 0, beyond}, {4, -1, beyond}});
    }
    AllowTwoSidedStencil(true);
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
    TheTextureManager().ReloadAll(); // as the game's new window does
    readback::ResetScreen();
    g_DisplayListRegistry.RebuildAll();
    ASSERT_NE(record.firstList, 0u);
    EXPECT_TRUE(glIsList(record.firstList));
    drawList();
    record.DeleteLists();
}

namespace {

// A model of the same cube, attached to one instance.
class ModelShadowCache : public ShadowVolumeGL {
protected:
    void SetUp() override {
        ShadowVolumeGL::SetUp();
        std::ostringstream out;
        ASSERT_TRUE(WriteDamFile(out, meshfx::ModelOf(meshfx::Cube(1.0f, {0, 0, 5}))));
        std::istringstream in(out.str());
        ASSERT_TRUE(desc.Read(in));
        ASSERT_TRUE(desc.Attach(&instance));
        instance.Update(0.0f); // the first sweep, after construction's drawn flag
    }

    // One shadow pass over the ground with the instance's volume for light.
    void ShadowFrame(const Vec3& light, bool noCaps) {
        LookFrom({4, -25, 20}, {0, 0, 0}, kUp);
        DrawGround();
        BeginShadowPass();
        instance.DrawShadowVolume(light.x, light.y, light.z, noCaps);
        EndShadowPass();
    }

    ShadowVolumeRecord& Record(std::size_t i) { return *instance.shadowCache.at(i); }

    CModelDesc desc;
    CModelInstance instance;
};

const Vec3 kLight{0, 0, 20};

} // namespace

TEST_F(ModelShadowCache, OneRecordPerLightAndCapsModeCompiledOnItsSecondUse) {
    const std::vector<Probe> probes{{0, 0, 1}, {0, 1.3f, 1}, {1.6f, 0, 0}};
    instance.animateFrames = 0;
    ShadowFrame(kLight, false);
    EXPECT_EQ(instance.animateFrames, 2);
    ASSERT_EQ(instance.shadowCache.size(), 1u);
    EXPECT_EQ(Record(0).firstList, 0u); // the first use draws without a list
    EXPECT_EQ(Record(0).owner, nullptr);
    EXPECT_TRUE(Record(0).used);
    EXPECT_EQ(Record(0).instance, &instance);
    EXPECT_EQ(Record(0).caps.size(), 36u);
    ExpectCounts(probes);

    ShadowFrame(kLight + Vec3{0.000005f, 0, 0}, false); // within the tolerance
    ASSERT_EQ(instance.shadowCache.size(), 1u);
    EXPECT_NE(Record(0).firstList, 0u);
    EXPECT_EQ(Record(0).owner, &g_DisplayListRegistry);
    ExpectCounts(probes);

    ShadowFrame(kLight + Vec3{0.001f, 0, 0}, false);
    ASSERT_EQ(instance.shadowCache.size(), 2u);
    EXPECT_EQ(Record(0).lightPosition, kLight + Vec3(0.001f, 0, 0)); // new records go first
    ShadowFrame(kLight, true);
    ASSERT_EQ(instance.shadowCache.size(), 3u);
    EXPECT_TRUE(Record(0).noCapsNeeded);
    EXPECT_TRUE(Record(0).caps.empty());
    ExpectCounts(probes);

    // A new window: the compiled record's list is built again.
    ShadowVolumeRecord* compiled = instance.shadowCache.back().get();
    g_DisplayListRegistry.DeleteAll();
    ASSERT_TRUE(testgl::RecreateWindow());
    TheTextureManager().ReloadAll(); // as the game's new window does
    readback::ResetScreen();
    g_DisplayListRegistry.RebuildAll();
    ASSERT_NE(compiled->firstList, 0u);
    EXPECT_TRUE(glIsList(compiled->firstList));
    ShadowFrame(kLight, false);
    EXPECT_EQ(instance.shadowCache.size(), 3u);
    ExpectCounts(probes);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A volume queued with the worker is the record the draw would have built,
// bit for bit, taken by the draw for its light and caps mode and kept from
// then on; one for a light or caps mode no draw asks for is dropped when
// the worker finishes, and a draw for another light builds its own, whose
// shadow follows that light.
TEST_F(ModelShadowCache, VolumesBuiltAheadAreThoseTheDrawBuilds) {
    const Vec3 moved{5, 0, 20};
    instance.PrepareShadowVolume(kLight, true);
    instance.PrepareShadowVolume(kLight, false);
    instance.PrepareShadowVolume(moved, true);
    OutlineWorker().Start();
    ShadowFrame(kLight, true);
    ASSERT_EQ(instance.shadowCache.size(), 1u);
    EXPECT_TRUE(Record(0).used);
    EXPECT_EQ(Record(0).instance, &instance);
    ExpectCounts({{0, 0, 1}, {0, 1.3f, 1}, {1.6f, 0, 0}, {-2.5f, 0, 0}});
    ShadowVolumeRecord reference;
    reference.lightPosition = kLight;
    reference.noCapsNeeded = true;
    desc.BuildShadowVolume(&instance, reference);
    ASSERT_EQ(Record(0).sides.size(), reference.sides.size());
    EXPECT_EQ(std::memcmp(Record(0).sides.data(), reference.sides.data(), reference.sides.size() * sizeof(Vec4)), 0);
    ShadowFrame(moved, false); // neither queued: built in the draw
    ASSERT_EQ(instance.shadowCache.size(), 2u);
    EXPECT_FALSE(Record(0).noCapsNeeded);
    ExpectCounts({{-2.5f, 0, 1}, {1.0f, 0, 0}});
    OutlineWorker().Finish();
    ASSERT_EQ(instance.shadowCache.size(), 2u);

    // Kept records serve: nothing is queued, and the second use compiles.
    instance.PrepareShadowVolume(kLight, true);
    OutlineWorker().Start();
    ShadowFrame(kLight, true);
    OutlineWorker().Finish();
    ASSERT_EQ(instance.shadowCache.size(), 2u);
    EXPECT_NE(Record(1).firstList, 0u);
    ExpectCounts({{0, 0, 1}, {1.6f, 0, 0}});
}

TEST_F(ModelShadowCache, RecordsNoLightAskedForInADrawnFrameAreDropped) {
    ShadowFrame(kLight, false);
    ShadowFrame({5, 0, 20}, false);
    ASSERT_EQ(instance.shadowCache.size(), 2u);

    instance.drawn = false; // not drawn: no sweep
    instance.Update(0.0f);
    EXPECT_EQ(instance.shadowCache.size(), 2u);

    instance.drawn = true; // drawn, both asked for: both stay, unmarked
    instance.Update(0.0f);
    ASSERT_EQ(instance.shadowCache.size(), 2u);
    EXPECT_FALSE(Record(0).used);
    EXPECT_FALSE(Record(1).used);

    ShadowFrame(kLight, false); // only the first light this frame
    instance.drawn = true;
    instance.Update(0.0f);
    ASSERT_EQ(instance.shadowCache.size(), 1u);
    EXPECT_EQ(Record(0).lightPosition, kLight);

    instance.drawn = true; // a drawn frame without shadows
    instance.Update(0.0f);
    EXPECT_TRUE(instance.shadowCache.empty());
}

TEST_F(ModelShadowCache, AnAnimationStepDropsEveryRecord) {
    ShadowFrame(kLight, false);
    ShadowFrame(kLight, false);
    ASSERT_EQ(instance.shadowCache.size(), 1u);
    ASSERT_TRUE(instance.SetAnimationByName("bob", 1.0f, 0.0f));
    EXPECT_EQ(StencilAt(1.62f, 0), 0);
    instance.Update(1.0f); // half way: frame 1, the cube 3 higher
    EXPECT_TRUE(instance.shadowCache.empty());

    // The next call builds from the moved vertices: the shadow has grown.
    ShadowFrame(kLight, false);
    ASSERT_EQ(instance.shadowCache.size(), 1u);
    EXPECT_EQ(Record(0).firstList, 0u);
    EXPECT_EQ(StencilAt(1.62f, 0), 1);
}

TEST_F(ModelShadowCache, NothingWithoutADescription) {
    CModelInstance loose;
    loose.animateFrames = 0;
    loose.DrawShadowVolume(0, 0, 20, false);
    EXPECT_TRUE(loose.shadowCache.empty());
    EXPECT_EQ(loose.animateFrames, 0);
}
