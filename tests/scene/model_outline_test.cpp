// A model instance's outline strokes as GL receives them (feedback mode):
// one quad per soft silhouette edge seen from the eye, white at the edge's
// weight times the instance's outline weight.
#include "scene/model_desc.h"

#include "platform/gl.h"
#include "scene/model_instance.h"
#include "tests/common/gl_window.h"
#include "tests/scene/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The alpha of each stroke (Mesa hands a quad back as two triangles).
struct Quad {
    float alpha[6];
};

class ModelOutline : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::ostringstream out;
        ASSERT_TRUE(WriteDamFile(out, meshfx::ModelOf(meshfx::Cube())));
        std::istringstream in(out.str());
        ASSERT_TRUE(desc.Read(in));
        ASSERT_TRUE(desc.Attach(&instance));
    }

    // The quads DrawOutline sends, captured without drawing.
    std::vector<Quad> Strokes(const Vec3& eye) {
        glViewport(0, 0, 800, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-5, 5, -5, 5, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        instance.DrawOutline(eye.x, eye.y, eye.z);
        const GLint used = glRenderMode(GL_RENDER);
        std::vector<float> alphas;
        for (GLint i = 0; i < used;) {
            EXPECT_EQ(buffer[i], GL_POLYGON_TOKEN);
            const int n = static_cast<int>(buffer[i + 1]);
            EXPECT_EQ(n, 3);
            for (int k = 0; k < n; ++k) alphas.push_back(buffer[i + 2 + 7 * k + 6]);
            i += 2 + 7 * n;
        }
        std::vector<Quad> quads(alphas.size() / 6);
        for (std::size_t q = 0; q < quads.size(); ++q)
            for (int k = 0; k < 6; ++k) quads[q].alpha[k] = alphas[6 * q + k];
        return quads;
    }

    CModelDesc desc;
    CModelInstance instance;
};

const Vec3 kEye{0.2f, 0.1f, 100.0f}; // straight over the top face

} // namespace

TEST_F(ModelOutline, OneStrokePerSoftEdgeAtItsWeight) {
    std::vector<float> facing, weights;
    std::vector<std::uint32_t> edges;
    desc.FindSilhouette(&instance, kEye, facing, edges, weights, kOutlineThreshold);
    instance.animateFrames = 0;
    const std::vector<Quad> quads = Strokes(kEye);
    EXPECT_EQ(instance.animateFrames, 2);
    ASSERT_EQ(quads.size(), edges.size() / 2);
    for (std::size_t i = 0; i < quads.size(); ++i)
        for (float a : quads[i].alpha) EXPECT_NEAR(a, weights[2 * i], 1.0f / 255) << i;
}

TEST_F(ModelOutline, OutlineWeightScalesTheAlphaAndZeroDrawsNothing) {
    const std::vector<Quad> full = Strokes(kEye);
    instance.outlineWeight = 0.5f;
    const std::vector<Quad> half = Strokes(kEye);
    ASSERT_EQ(half.size(), full.size());
    ASSERT_FALSE(full.empty());
    for (std::size_t i = 0; i < full.size(); ++i)
        EXPECT_NEAR(half[i].alpha[0], full[i].alpha[0] * 0.5f, 1.0f / 255) << i;

    instance.outlineWeight = 0.0f;
    instance.animateFrames = 0;
    EXPECT_TRUE(Strokes(kEye).empty());
    EXPECT_EQ(instance.animateFrames, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
