// What the intro shows until the world and its scene draw exist: the bundled
// models loaded through the model library (the crate, and the figure
// turning slowly while it walks and now and then casts) drawn lit and
// textured before a fixed camera.
//
// The showcase owns its two model instances, its light and a scene renderer
// that holds them for their warm-up count and light manager (its Draw is not
// used); the descriptions stay the library's. Window thread only.
#pragma once

#include "render/render_state.h"
#include "scene/light.h"
#include "scene/model_instance.h"
#include "scene/scene_renderer.h"
#include "shell/camera.h"

class CModelShowcase {
public:
    CModelShowcase() = default;
    ~CModelShowcase() = default;
    CModelShowcase(const CModelShowcase&) = delete;
    CModelShowcase& operator=(const CModelShowcase&) = delete;

    // Requests "crate" and "figure", loads them and attaches the instances;
    // a model whose file fails (after its box) is left out. False when
    // neither could be shown.
    bool Start();
    // Animates the figure and counts the warm-up frames down.
    void Update(float dt);
    // Draws both models under the camera and the light into the depth-tested
    // frame, then leaves lighting, depth test and the arrays off.
    void Draw();

    // A model instance placed in the world: a position and a turn about z.
    class CPlacedModel : public CModelInstance {
    public:
        const float* ComputeWorldMatrix(float* scratch) override;
        void Place(const Vec3& at, float heading);
        Vec3 position;
        float heading = 0.0f; // radians, counter-clockwise seen from above
    };

    const CPlacedModel& Crate() const { return m_crate; }
    const CPlacedModel& Figure() const { return m_figure; }

private:
    void DrawModel(CPlacedModel& model);

    CPlacedModel m_crate;
    CPlacedModel m_figure;
    SceneRenderer m_renderer;
    CLight m_light;
    CCamera3D m_camera;
    CRenderState m_state;
    float m_clock = 0.0f;
    bool m_casting = false;
};
