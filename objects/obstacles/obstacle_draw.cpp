// What the obstacle's renderable part asks: its model instance placed at
// the shape and turned with the world object, highlighted while the level
// editor has it selected; drawn on its own, and its collision outline.
#include "objects/obstacles/obstacle.h"

#include "core/math_constants.h"
#include "physics/collision_shape.h"
#include "platform/gl.h"
#include "render/render_state.h"

#include <cmath>

namespace {

constexpr float kFixedDrawLift = 100.0f;

} // namespace

const float* CObstacle::ComputeWorldMatrix(float* scratch) {
    // A fixed obstacle keeps its collision base 100 below the ground; its
    // model stands on the ground.
    float z = shape ? shape->z : 0.0f;
    if (shape && !shape->movable && z < 0.0f) z += kFixedDrawLift;
    // Turned by -57.2958 × rotation degrees about the vertical axis.
    const float a = -kRadiansToDegreesShortF * rotation * kDegreesToRadiansF;
    const float c = std::cos(a), s = std::sin(a);
    const float m[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, GetX(), GetY(), z, 1};
    for (int i = 0; i < 16; ++i) scratch[i] = m[i];
    return scratch;
}

void CObstacle::DrawModel(CRenderable& instance, const CRenderState& state, bool selected) {
    CRenderState pass = state;
    instance.Draw(&pass);
    if (!selected || state.additive) return;
    // The highlight: added on top, untextured, lit only by its emission.
    CRenderState highlight = state;
    highlight.additive = true;
    highlight.textured = false;
    highlight.ambientScale = 0.0f;
    highlight.overrideEmission = true;
    highlight.emissionColor.Set(0.3f, 0.2f, 0.2f, 1.0f);
    instance.Draw(&highlight);
}

void CObstacle::Draw(CRenderState* state) { DrawModel(model, state ? *state : CRenderState(), selected != 0); }

void CObstacle::Draw() {
    glPushMatrix();
    glMultMatrixf(m_renderable.WorldMatrix().m);
    DrawModel(model, CRenderState(), selected != 0);
    glPopMatrix();
}

void CObstacle::DrawOutline() {
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
    CWorldObject::Draw();
}

void CObstacle::DrawOutline(float eyeX, float eyeY, float eyeZ) { model.DrawOutline(eyeX, eyeY, eyeZ); }

void CObstacle::DrawShadowVolume(float lx, float ly, float lz, bool noCapsNeeded) {
    model.DrawShadowVolume(lx, ly, lz, noCapsNeeded);
}

void CObstacle::ComputeLocalBounds(Vec3* min, Vec3* max) {
    model.UpdateLocalBounds();
    *min = model.localMin;
    *max = model.localMax;
}

bool CObstacle::HitSegment(const Vec3* start, const Vec3* end) { return model.HitSegment(start, end); }
