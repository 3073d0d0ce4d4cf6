// The level editor's preview of a description: its model under a light of
// its own, fitted into the unit square of the caller's transform.
#include "objects/obstacles/obstacle_desc.h"

#include "platform/gl.h"
#include "render/render_state.h"
#include "scene/light.h"
#include "scene/light_manager.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"

void CObstacleDesc::DrawPreview() const {
    if (!model) return;
    CModelInstance instance;
    if (!model->Attach(&instance)) return;
    Rescale(instance);
    instance.sphereMap = modelSphereMap != 0;

    const Vec3& size = model->reservedVector;
    const float e = (size.x > size.y ? size.x : size.y) * modelScale;
    if (!(e != 0.0f)) return; // a valid description never has it: its preview scale is above 0
    const float s = previewScale / e;
    glTranslatef(0.5f, 0.5f, 0.0f);
    glScalef(s, s, 0.075f * s);
    instance.UpdateWorldBox();
    instance.worldBoxDirty = false;
    const Vec3 centre = (instance.worldMin + instance.worldMax) * 0.5f;
    glTranslatef(-centre.x, -centre.y, 0.0f);

    CLightManager lights;
    CLight light;
    light.position = {50.0f, 50.0f, 1000.0f};
    light.diffuse.Set(0.8f, 0.8f, 0.8f, 1.0f);
    light.specular.Set(0.0f, 0.0f, 0.0f, 1.0f);
    lights.SetLighting(true);
    GLfloat savedAmbient[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, savedAmbient);
    const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    lights.Add(&light);
    lights.SelectLights({0.0f, 0.0f, 0.0f}, 100000.0f);

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    CRenderState state;
    instance.Draw(&state);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);

    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, savedAmbient);
    lights.SetLighting(false);
    model->Detach(&instance);
}
