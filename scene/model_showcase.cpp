/*
 * Stages two models and drives them frame by frame. Start loads and attaches them and sets up
 * light and camera, Update advances the clock, the animations and the figure's heading, and Draw
 * sets the GL state and draws. Start has to come first; Update and Draw then skip a model whose
 * desc is null.
 */
#include "scene/model_showcase.h"

#include "platform/gl.h"
#include "scene/model_desc.h"
#include "scene/model_library.h"

#include <cmath>

namespace {

constexpr float kTurnRate = 0.35f;   // radians a second
constexpr float kCastEvery = 5.0f;   // seconds between changes of animation
constexpr float kCrossFade = 0.6f;

} // namespace

const float* CModelShowcase::CPlacedModel::ComputeWorldMatrix(float* scratch) {
    const float c = std::cos(heading), s = std::sin(heading);
    // Column by column, as glMultMatrixf reads it: the first four floats are where local x ends
    // up, the last four the translation. A heading of a quarter turn sends local x to world y.
    const float m[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1};
    for (int i = 0; i < 16; ++i) scratch[i] = m[i];
    return scratch;
}

void CModelShowcase::CPlacedModel::Place(const Vec3& at, float turn) {
    position = at;
    heading = turn;
    worldMatrixDirty = inverseWorldDirty = worldBoxDirty = true;
}

bool CModelShowcase::Start() {
    ModelLibrary::Request("crate");
    ModelLibrary::Request("figure");
    ModelLibrary::LoadRequested();
    bool shown = false;
    // Find also returns a description whose file failed, so the result of Attach decides whether
    // the model is placed and registered.
    if (CModelDesc* crate = ModelLibrary::Find("crate"); crate && crate->Attach(&m_crate)) {
        m_crate.Place({1.35f, 0.5f, 0.0f}, 0.35f);
        m_renderer.AddRenderable(&m_crate);
        shown = true;
    }
    if (CModelDesc* figure = ModelLibrary::Find("figure"); figure && figure->Attach(&m_figure)) {
        m_figure.Place({-0.55f, 0.0f, 0.0f}, -0.5f);
        m_figure.SetAnimationByName("walk", 1.0f, 0.0f);
        m_renderer.AddRenderable(&m_figure);
        shown = true;
    }

    m_light.position = {-3.0f, -6.0f, 6.5f};
    m_light.diffuse = ColorRGBA(1.0f, 0.95f, 0.85f);
    m_renderer.lightManager.Add(&m_light);
    m_renderer.lightManager.SetAmbient(ColorRGBA(0.3f, 0.3f, 0.36f), 0.0f);

    m_camera.eye = {0.0f, -7.5f, 3.0f};
    m_camera.target = {0.3f, 0.0f, 0.85f};
    m_camera.targetAbsolute = 1;
    m_camera.up = {0.0f, 0.0f, 1.0f};
    return shown;
}

void CModelShowcase::Update(float dt) {
    m_clock += dt;
    if (m_figure.desc) {
        if (m_clock >= kCastEvery) {
            // Subtracting instead of zeroing keeps the overshoot: a clock at 5.02 goes on from
            // 0.02.
            m_clock -= kCastEvery;
            m_casting = !m_casting;
            m_figure.SetAnimationByName("cast", m_casting ? 1.0f : 0.0f, kCrossFade);
            m_figure.SetAnimationByName("walk", m_casting ? 0.0f : 1.0f, kCrossFade);
        }
        // Place also marks the cached matrices and box stale. At 0.35 radians a second a full turn
        // takes about 18 seconds.
        m_figure.Place(m_figure.position, m_figure.heading + kTurnRate * dt);
        m_figure.Update(dt);
    }
    if (m_crate.desc) m_crate.Update(dt);
    m_renderer.Update(dt);
}

void CModelShowcase::DrawModel(CPlacedModel& model) {
    if (!model.desc) return;
    const Vec3 min = model.WorldBoxMin(), max = model.WorldBoxMax();
    const Vec3 size = max - min;
    // Lights are chosen for a sphere around the world box, with half its diagonal as radius: a box
    // of 2 by 2 by 1 gives 1.5.
    m_renderer.lightManager.SelectLights((min + max) * 0.5f, 0.5f * std::sqrt(size.Dot(size)));
    // The push and pop keep this model's matrix from reaching the next one, which has to start
    // from the camera alone.
    glPushMatrix();
    glMultMatrixf(model.WorldMatrix().m);
    model.Draw(&m_state);
    glPopMatrix();
}

void CModelShowcase::Draw() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    m_camera.Apply();
    m_renderer.lightManager.SetLighting(true);
    m_renderer.lightManager.ApplyAmbient();
    DrawModel(m_crate);
    DrawModel(m_figure);
    m_renderer.lightManager.SetLighting(false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
}
