// A model instance's outline strokes as GL receives them (feedback mode):
// one quad per soft silhouette edge seen from the eye, white at the edge's
// weight times the instance's outline weight; and the kept outline, which
// follows every change of what it was made from, also when the outline
// worker made it ahead of the draw.
#include "scene/model_desc.h"

#include "platform/gl.h"
#include "scene/internal/outline_worker.h"
#include "scene/model_instance.h"
#include "tests/common/gl_window.h"
#include "tests/scene/mesh_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <iterator>
#include <string>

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

    // What draw sends, captured without drawing.
    static std::vector<GLfloat> Sent(const std::function<void()>& draw) {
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
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0);
        buffer.resize(static_cast<std::size_t>(std::max(used, 0)));
        return buffer;
    }

    // The quads DrawOutline sends.
    std::vector<Quad> Strokes(const Vec3& eye) {
        const std::vector<GLfloat> buffer = Sent([&] { instance.DrawOutline(eye.x, eye.y, eye.z); });
        const GLint used = static_cast<GLint>(buffer.size());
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
    meshfx::PlacedInstance instance;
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

TEST_F(ModelOutline, KeptOutlineFollowsWhatItWasMadeFrom) {
    // Each change, made after two outlines from one eye (the second sent as
    // kept), must send what a silhouette made anew from the changed instance
    // sends, and differ from before.
    const Vec3 otherEye{3.0f, -2.0f, 4.0f};
    struct Case {
        const char* name;
        std::function<void(meshfx::PlacedInstance&, Vec3&)> change;
    };
    const std::vector<Case> cases{
        {"eye moves", [&](meshfx::PlacedInstance&, Vec3& eye) { eye = otherEye; }},
        {"model moves",
         [](meshfx::PlacedInstance& m, Vec3&) {
             m.offset = {0.5f, 0.25f, 0.0f};
             m.worldMatrixDirty = m.worldBoxDirty = true;
         }},
        {"vertices animate",
         [](meshfx::PlacedInstance& m, Vec3&) {
             m.vertices.positions[0] = m.vertices.positions[0] * 1.6f;
             m.MarkGeometryChanged();
         }},
        {"normals turn", [](meshfx::PlacedInstance& m, Vec3&) { m.vertices.normals[1] = {0.0f, 1.0f, 0.0f}; }},
        {"outline weight", [](meshfx::PlacedInstance& m, Vec3&) { m.outlineWeight = 0.4f; }},
    };
    // Made ahead, the outline is the worker's, made for the instance and
    // eye as they were before the change.
    for (const bool ahead : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", made ahead" : ""));
            meshfx::PlacedInstance m;
            ASSERT_TRUE(desc.Attach(&m));
            Vec3 eye = kEye;
            // The third outline from a still instance uses its kept planes.
            for (const Vec3& e : {otherEye, kEye, kEye}) Sent([&] { m.DrawOutline(e.x, e.y, e.z); });
            const std::vector<GLfloat> before = Sent([&] { m.DrawOutline(eye.x, eye.y, eye.z); });
            if (ahead) {
                m.PrepareOutline(eye);
                OutlineWorker().Start();
                OutlineWorker().WaitFor(0);
            }
            c.change(m, eye);
            const std::vector<GLfloat> after = Sent([&] { m.DrawOutline(eye.x, eye.y, eye.z); });
            OutlineWorker().Finish();

            std::vector<float> facing, weights;
            std::vector<std::uint32_t> edges;
            FindMeshSilhouette(desc.indices, desc.edgeNeighbours, m.vertices.positions, eye, facing, edges, weights,
                               kOutlineThreshold);
            for (float& w : weights) w *= m.outlineWeight;
            std::vector<OutlineCorner> strokes;
            BuildOutlineStrokes(m.vertices.positions, m.vertices.normals, edges, weights, eye, m.WorldBoxMin(),
                                m.WorldBoxMax(), strokes);
            ASSERT_FALSE(strokes.empty());
            EXPECT_EQ(after, Sent([&] { DrawOutlineStrokes(strokes); }));
            EXPECT_NE(after, before);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ModelOutline, OutlineMadeAheadIsTheOneMadeInThePass) {
    // Two instances through the same frames, one outline made by the worker
    // ahead of each draw: moving, animating, then standing still (where the
    // outline comes from kept planes) under a moving eye.
    meshfx::PlacedInstance ahead;
    ASSERT_TRUE(desc.Attach(&ahead));
    const Vec3 eyes[] = {kEye, {3.0f, -2.0f, 4.0f}, {3.0f, -2.0f, 4.0f}, {-4.0f, 1.0f, 2.5f}, kEye, kEye};
    for (std::size_t frame = 0; frame < std::size(eyes); ++frame) {
        SCOPED_TRACE(frame);
        for (meshfx::PlacedInstance* m : {&instance, &ahead}) {
            if (frame < 3) {
                m->offset = {0.1f * static_cast<float>(frame), 0.0f, 0.0f};
                m->vertices.positions[2] = m->vertices.positions[2] * 1.1f;
                m->worldMatrixDirty = true;
                m->MarkGeometryChanged();
            }
        }
        const Vec3& e = eyes[frame];
        ahead.PrepareOutline(e);
        OutlineWorker().Start();
        const std::vector<GLfloat> made = Sent([&] { ahead.DrawOutline(e.x, e.y, e.z); });
        OutlineWorker().Finish();
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made, Sent([&] { instance.DrawOutline(e.x, e.y, e.z); }));
    }
}
