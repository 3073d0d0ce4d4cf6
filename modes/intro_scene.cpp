/*
 * Start fills the world with the ground, a crate, a walking figure, one light and a fixed camera,
 * and reports whether at least one of the two models could be attached. Update turns the figure,
 * switches it between walking and casting, and then updates the world. The world is given pointers
 * to this object's own members.
 */
#include "modes/intro_scene.h"

#include "scene/model_desc.h"
#include "scene/model_library.h"

namespace {

constexpr float kTurnRate = 0.35f; // radians a second
constexpr float kCastEvery = 5.0f; // seconds between changes of animation
constexpr float kCrossFade = 0.6f;

} // namespace

CIntroScene::CIntroScene() : m_ground(48, 0.1f, {}, 2.4f) {}

bool CIntroScene::Start() {
    SceneRenderer& scene = m_world.sceneRenderer;
    m_ground.colour = ColorRGBA(0.42f, 0.52f, 0.30f);
    scene.AddRenderable(&m_ground);

    ModelLibrary::Request("crate");
    ModelLibrary::Request("figure");
    ModelLibrary::LoadRequested();
    bool shown = false;
    if (CModelDesc* crate = ModelLibrary::Find("crate"); crate && crate->Attach(&m_crate)) {
        m_crate.Place({1.35f, 0.5f, 0.0f}, 0.35f);
        scene.AddRenderable(&m_crate);
        shown = true;
    }
    if (CModelDesc* figure = ModelLibrary::Find("figure"); figure && figure->Attach(&m_figure)) {
        m_figure.Place({-0.55f, 0.0f, 0.0f}, -0.5f);
        m_figure.SetAnimationByName("walk", 1.0f, 0.0f);
        scene.AddRenderable(&m_figure);
        shown = true;
    }

    m_light.position = {-3.0f, -6.0f, 6.5f};
    m_light.diffuse = ColorRGBA(1.0f, 0.95f, 0.85f);
    m_light.specular = ColorRGBA(1.0f, 1.0f, 0.9f);
    scene.lightManager.Add(&m_light);
    scene.lightManager.SetAmbient(ColorRGBA(0.3f, 0.3f, 0.36f), 0.0f);
    scene.lightManager.SetAmbientOn(true);

    CCamera3D& camera = m_world.camera;
    camera.eye = {0.0f, -9.0f, 3.2f};
    camera.target = {0.3f, 0.0f, 0.85f};
    camera.targetAbsolute = 1;
    camera.up = {0.0f, 0.0f, 1.0f};
    return shown;
}

void CIntroScene::Update(float dt) {
    m_clock += dt;
    if (m_figure.desc) {
        if (m_clock >= kCastEvery) {
            // Subtracting the period keeps the overshoot, so the changes do not drift: a clock of
            // 5.02 goes on from 0.02.
            m_clock -= kCastEvery;
            m_casting = !m_casting;
            // Both weights move over the same 0.6 seconds in opposite directions, so one animation
            // fades in as the other fades out.
            m_figure.SetAnimationByName("cast", m_casting ? 1.0f : 0.0f, kCrossFade);
            m_figure.SetAnimationByName("walk", m_casting ? 0.0f : 1.0f, kCrossFade);
        }
        // Only the heading changes; at 0.35 radians a second a full turn takes about 18 seconds.
        m_figure.Place(m_figure.position, m_figure.heading + kTurnRate * dt);
        m_figure.Update(dt);
    }
    if (m_crate.desc) m_crate.Update(dt);
    m_world.Update(dt);
}
