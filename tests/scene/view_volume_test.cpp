// The view volume and its apex against GLU's matrices, the spot scissor
// rectangle, and the billboard's geometry and colours as numbers.
#include "scene/view_volume.h"

#include "platform/gl.h"
#include "render/render_state.h"
#include "scene/internal/spot_scissor.h"
#include "scene/renderable.h"
#include "tests/common/gl_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z, float tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// gluPerspective times gluLookAt as GL forms them.
Matrix4 GluView(double fovy, double aspect, double zNear, double zFar, Vec3 eye, Vec3 at, Vec3 up) {
    Matrix4 p, v;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovy, aspect, zNear, zFar);
    glGetFloatv(GL_PROJECTION_MATRIX, p.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, at.x, at.y, at.z, up.x, up.y, up.z);
    glGetFloatv(GL_MODELVIEW_MATRIX, v.m);
    return MultiplyMatrix4(p, v);
}

class ViewVolumeTest : public GLTest {};

} // namespace

TEST_F(ViewVolumeTest, PlanesCornersFacesAndApexOfAPerspectiveView) {
    struct Case {
        double aspect;
        Vec3 eye, at, up;
    } cases[] = {
        {4.0 / 3.0, {3, 4, 5}, {0, 0, 0}, {0, 0, 1}},
        {-4.0 / 3.0, {0, -12, 10}, {0, 0, 0}, {0, 0, 1}}, // the game's mirrored camera
        {1.0, {-2, 1, 0}, {5, 1, 0}, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.aspect);
        const double zNear = 1.0, zFar = 100.0;
        const Matrix4 c = GluView(60.0, k.aspect, zNear, zFar, k.eye, k.at, k.up);
        CConvexVolume volume;
        volume.corners.assign(3, Vec3{}); // replaced, not appended to
        BuildViewVolume(volume, c);

        ASSERT_EQ(volume.normals.size(), 6u);
        ASSERT_EQ(volume.corners.size(), 8u);
        FaceList box;
        CConvexVolume::MakeBoxFaces(box);
        EXPECT_EQ(volume.faces, box);
        for (const Vec3& n : volume.normals) EXPECT_NEAR(n.Dot(n), 1.0f, 1e-5f);

        // Corner k lands on the clip-space corner its bits name, and lies on
        // its three planes.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = volume.corners[static_cast<std::size_t>(corner)];
            const float* m = c.m;
            const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
            const float x = (m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12]) / w;
            const float y = (m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13]) / w;
            const float z = (m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) / w;
            EXPECT_NEAR(y, (corner & 1) ? 1.0f : -1.0f, 1e-3f) << corner;
            EXPECT_NEAR(x, (corner & 2) ? 1.0f : -1.0f, 1e-3f) << corner;
            EXPECT_NEAR(z, (corner & 4) ? 1.0f : -1.0f, 1e-3f) << corner;
            const int planes[3] = {(corner & 1) ? 1 : 0, (corner & 2) ? 3 : 2, (corner & 4) ? 5 : 4};
            for (int i : planes)
                EXPECT_NEAR(volume.normals[static_cast<std::size_t>(i)].Dot(p) + volume.distances[static_cast<std::size_t>(i)],
                            0.0f, 2e-3f)
                    << corner << " plane " << i;
        }
        // Near corners lie one near distance ahead of the eye; the normals
        // point inside.
        const Vec3 apex = ViewVolumeApex(volume);
        ExpectVec(apex, k.eye.x, k.eye.y, k.eye.z, 1e-3f);
        Vec3 ahead = k.at - k.eye;
        ahead.Normalize();
        EXPECT_NEAR((volume.corners[0] - apex).Dot(ahead), zNear, 1e-3f);
        EXPECT_NEAR((volume.corners[7] - apex).Dot(ahead), zFar, 0.05f);
        EXPECT_TRUE(PointInsidePlanes(apex + ahead * 10.0f, volume));
        EXPECT_FALSE(PointInsidePlanes(apex - ahead * 10.0f, volume));
    }
}

namespace {

void ExpectRect(const ScissorRect& r, const ScissorRect& want) {
    EXPECT_EQ(r.x, want.x);
    EXPECT_EQ(r.y, want.y);
    EXPECT_EQ(r.width, want.width);
    EXPECT_EQ(r.height, want.height);
}

} // namespace

TEST(SpotScissor, RectangleAroundTheProjectedCornersHeldToTheWindow) {
    // Clip x = x, y = y, w = z: a corner projects to (x / z, y / z).
    Matrix4 c;
    c.m[0] = c.m[5] = c.m[10] = 1.0f;
    c.m[11] = 1.0f;
    struct Case {
        const char* name;
        std::vector<Vec3> corners;
        bool ok;
        ScissorRect rect;
    } cases[] = {
        {"inside", {{-1, -1, 2}, {1, 1, 2}, {0.5f, 0, 4}}, true, {200, 150, 400, 300}},
        {"truncated", {{-0.4983f, -0.499f, 1}, {0.5f, 0.5f, 1}}, true, {200, 150, 399, 299}},
        {"held to the window", {{-3, -0.5f, 1}, {3, 4, 1}}, true, {0, 150, 800, 450}},
        {"wholly off to one side", {{2, 0, 1}, {3, 0.5f, 1}}, true, {800, 300, 0, 150}},
        {"a corner at the eye", {{-1, -1, 2}, {1, 1, 0}}, false, {}},
        {"a corner behind the eye", {{-1, -1, 2}, {1, 1, -3}}, false, {}},
        {"no corners", {}, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScissorRect r;
        ASSERT_EQ(SpotScissorRect(k.corners, c, 400.0f, 300.0f, r), k.ok);
        if (k.ok) ExpectRect(r, k.rect);
    }
}

// A caster's box and its shadow on the floor plane, seen straight down
// (clip x = x, y = y, w = 1: the window point is (400 + 400 x, 300 + 300 y)),
// widened to whole pixels and one more.
TEST(SpotScissor, ShadowRectangleHoldsTheBoxAndItsShadowOnTheFloor) {
    Matrix4 c;
    c.m[0] = c.m[5] = c.m[15] = 1.0f;
    struct Case {
        const char* name;
        Vec3 light;
        bool ok;
        ScissorRect rect;
    } cases[] = {
        // Straight above the box's middle: the shadow of its top, twice as
        // wide (x and y from -0.2 to 0.2), lies around the box.
        {"light above", {0, 0, 2}, true, {319, 239, 163, 122}},
        // Off to the left: the shadow stretches right (x up to 1.2, past
        // the window's edge).
        {"light to the left", {-1, 0, 2}, true, {359, 239, 441, 122}},
        {"light level with the box's top", {0, 0, 1}, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScissorRect r;
        // The box from height 0 to 1, the floor at 0: x and y from -0.1 to 0.1.
        ASSERT_EQ(ShadowScissorRect({-0.1f, -0.1f, 0}, {0.1f, 0.1f, 1}, k.light, 0.0f, c, 400.0f, 300.0f, r), k.ok);
        if (k.ok) ExpectRect(r, k.rect);
    }
}

TEST(SpotScissor, OverlappingBoxesMergeUntilNoneOverlap) {
    struct Case {
        const char* name;
        std::vector<WindowBox> boxes;
        std::size_t most;
        std::vector<WindowBox> merged; // in any order
    } cases[] = {
        {"apart", {{0, 0, 10, 10}, {20, 0, 30, 10}}, 4, {{0, 0, 10, 10}, {20, 0, 30, 10}}},
        {"touching edges do not overlap", {{0, 0, 10, 10}, {10, 0, 20, 10}}, 4, {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        // The first two merge into a box that then meets the third.
        {"a chain", {{0, 0, 10, 10}, {5, 5, 15, 15}, {14, 0, 20, 4}}, 4, {{0, 0, 20, 15}}},
        {"empty ones dropped", {{0, 0, 0, 10}, {3, 3, 4, 4}}, 4, {{3, 3, 4, 4}}},
        {"too many left: one around all", {{0, 0, 1, 1}, {5, 5, 6, 6}, {9, 0, 10, 1}}, 2, {{0, 0, 10, 6}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<WindowBox> boxes = k.boxes;
        MergeOverlapping(boxes, k.most);
        ASSERT_EQ(boxes.size(), k.merged.size());
        for (const WindowBox& want : k.merged)
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const WindowBox& b) {
                return b.x0 == want.x0 && b.y0 == want.y0 && b.x1 == want.x1 && b.y1 == want.y1;
            })) << want.x0 << "," << want.y0 << " " << want.x1 << "," << want.y1;
    }
}

// The identity view: the camera at the origin looking down -z, so F = (0, 0,
// -1), R0 = (-1, 0, 0) (the game's x is mirrored) and U0 = (0, 1, 0).
TEST(Billboard, FanCornersTextureCoordinatesAndNormals) {
    CRenderState rs;
    for (int i : {0, 5, 10, 15}) rs.viewMatrix.m[i] = 1.0f;
    CBlendedRenderable q;
    EXPECT_EQ(q.angle, 0.0f);
    q.position = {1, 2, 3};
    q.halfWidth = 2.0f;
    q.halfHeight = 1.0f;
    q.uvMin = {0.25f, 0.5f};
    q.uvMax = {0.75f, 1.0f};

    q.ComputeBillboard(rs);
    const Vec3 rel[5] = {{0, 0, 0}, {2, -1, 0}, {-2, -1, 0}, {-2, 1, 0}, {2, 1, 0}};
    for (int i = 0; i < 5; ++i) ExpectVec(q.vertices[i], 1 + rel[i].x, 2 + rel[i].y, 3 + rel[i].z);
    ExpectVec(q.vertices[5], q.vertices[1].x, q.vertices[1].y, q.vertices[1].z, 0.0f);
    const Vec2 uv[6] = {{0.5f, 0.75f}, {0.25f, 1}, {0.75f, 1}, {0.75f, 0.5f}, {0.25f, 0.5f}, {0.25f, 1}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(q.texCoords[i], uv[i]) << i;
    // Bulge 1: the centre faces the viewer, the corners point along themselves.
    ExpectVec(q.normals[0], 0, 0, 1);
    const float s5 = 1.0f / std::sqrt(5.0f);
    ExpectVec(q.normals[1], 2 * s5, -s5, 0);
    ExpectVec(q.normals[3], -2 * s5, s5, 0);
    ExpectVec(q.normals[5], 2 * s5, -s5, 0);

    struct BulgeCase {
        float bulge;
        Vec3 corner1; // normal 1
    } bulges[] = {{0.0f, {0, 0, 1}}, {0.5f, {1, -0.5f, 0.75f}}};
    for (const BulgeCase& b : bulges) {
        q.bulge = b.bulge;
        q.ComputeBillboard(rs);
        Vec3 n = b.corner1;
        n.Normalize();
        ExpectVec(q.normals[1], n.x, n.y, n.z);
        ExpectVec(q.normals[0], 0, 0, 1);
    }

    // A quarter turn about the view direction: R = U0 and U = -R0.
    q.bulge = 1.0f;
    q.angle = 1.5707963f;
    q.ComputeBillboard(rs);
    ExpectVec(q.vertices[3], 1 + 1, 2 + 2, 3);
    ExpectVec(q.vertices[1], 1 - 1, 2 - 2, 3);

    // A quad that is not lit keeps its normals.
    q.lit = false;
    for (Vec3& n : q.normals) n = {7, 8, 9};
    q.ComputeBillboard(rs);
    for (const Vec3& n : q.normals) EXPECT_EQ(n, (Vec3{7, 8, 9}));
}

TEST(Billboard, CullingBoxIsACubeOfTheLargerHalfSize) {
    CBlendedRenderable q;
    q.position = {1, -2, 3};
    q.halfWidth = 2.0f;
    q.halfHeight = 1.0f;
    q.UpdateBox();
    ExpectVec(q.boxMin, 1 - 1.42f, -2 - 1.42f, 3 - 1.42f);
    ExpectVec(q.boxMax, 1 + 1.42f, -2 + 1.42f, 3 + 1.42f);
    EXPECT_TRUE(q.boxDirty); // the caller clears it
}

class QuadColourTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        glEnable(GL_COLOR_MATERIAL);
        for (GLenum term : {GL_AMBIENT, GL_EMISSION, GL_DIFFUSE}) {
            glColorMaterial(GL_FRONT_AND_BACK, term);
            glColor4f(0.9f, 0.9f, 0.9f, 0.9f);
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    void TearDown() override {
        glDisable(GL_COLOR_MATERIAL);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    static std::array<float, 4> Material(GLenum term) {
        std::array<float, 4> v{};
        glGetMaterialfv(GL_FRONT, term, v.data());
        return v;
    }
    static GLint BlendDst() {
        GLint v = 0;
        glGetIntegerv(GL_BLEND_DST, &v);
        return v;
    }
};

TEST_F(QuadColourTest, ColoursFollowTheScalesAndOverridesInAmbientEmissionDiffuseOrder) {
    CBlendedRenderable q;
    q.ambient.Set(0.1f, 0.2f, 0.3f, 0.5f);
    q.emission.Set(0.3f, 0.2f, 0.1f, 0.5f);
    q.diffuse.Set(0.2f, 0.4f, 0.1f, 0.8f);
    q.ComputeBillboard(CRenderState{});

    CRenderState rs;
    rs.ambientScale = 2.0f;
    rs.emissionScale = 0.5f;
    rs.diffuseScale = 2.0f;
    rs.alphaScale = 0.5f;
    q.DrawQuad(rs);
    using F4 = std::array<float, 4>;
    auto expectNear = [](F4 a, F4 b) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(i)], 1e-5f) << i;
    };
    expectNear(Material(GL_AMBIENT), {0.2f, 0.4f, 0.6f, 1.0f});
    expectNear(Material(GL_EMISSION), {0.15f, 0.1f, 0.05f, 1.0f});
    expectNear(Material(GL_DIFFUSE), {0.4f, 0.8f, 0.2f, 0.4f});
    EXPECT_EQ(BlendDst(), GL_ONE_MINUS_SRC_ALPHA);

    // Overrides take the state's colours; diffuse keeps its alpha times alphaScale.
    rs.overrideAmbient = rs.overrideEmission = rs.overrideDiffuse = true;
    rs.ambientColor.Set(0.7f, 0.6f, 0.5f, 0.1f);
    rs.emissionColor.Set(0.1f, 0.1f, 0.2f, 0.1f);
    rs.diffuseColor.Set(0.3f, 0.3f, 0.3f, 0.6f);
    rs.additive = true;
    q.DrawQuad(rs);
    expectNear(Material(GL_AMBIENT), {0.7f, 0.6f, 0.5f, 1.0f});
    expectNear(Material(GL_EMISSION), {0.1f, 0.1f, 0.2f, 1.0f});
    expectNear(Material(GL_DIFFUSE), {0.3f, 0.3f, 0.3f, 0.3f});
    EXPECT_EQ(BlendDst(), GL_ONE);

    // Every scale below 0: only the arrays and the blend function; the
    // quad's own additive flag blends additively in every pass.
    CRenderState none;
    none.ambientScale = none.emissionScale = none.diffuseScale = -1.0f;
    q.additive = true;
    q.DrawQuad(none);
    expectNear(Material(GL_DIFFUSE), {0.3f, 0.3f, 0.3f, 0.3f});
    expectNear(Material(GL_AMBIENT), {0.7f, 0.6f, 0.5f, 1.0f});
    EXPECT_EQ(BlendDst(), GL_ONE);
}
