// The character's world matrix (with the rolling orientation) and its draw
// by light level: dimmed below half the light's maximum, drawn a second time
// as a glow above it.
#include "characters/character.h"

#include "core/math_constants.h"
#include "platform/gl.h"
#include "render/color_material.h"
#include "render/render_state.h"

#include <algorithm>
#include <cmath>

namespace {

Matrix4 Translation(float x, float y, float z) {
    Matrix4 m = IdentityMatrix4();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// About the vertical axis, in degrees, as glRotatef(deg, 0, 0, 1).
Matrix4 RotationZ(float degrees) {
    const float a = DegreesToRadiansF(degrees);
    Matrix4 m = IdentityMatrix4();
    m[0] = std::cos(a);
    m[1] = std::sin(a);
    m[4] = -std::sin(a);
    m[5] = std::cos(a);
    return m;
}

// The rotation of the quaternion (w, x, y, z) divided by its length; the
// identity for length 0.
Matrix4 QuaternionRotation(const float q[4]) {
    const float len = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    if (len == 0.0f) return IdentityMatrix4();
    const float w = q[0] / len, x = q[1] / len, y = q[2] / len, z = q[3] / len;
    Matrix4 m = IdentityMatrix4();
    m[0] = 1 - 2 * (y * y + z * z);
    m[1] = 2 * (x * y + w * z);
    m[2] = 2 * (x * z - w * y);
    m[4] = 2 * (x * y - w * z);
    m[5] = 1 - 2 * (x * x + z * z);
    m[6] = 2 * (y * z + w * x);
    m[8] = 2 * (x * z + w * y);
    m[9] = 2 * (y * z - w * x);
    m[10] = 1 - 2 * (x * x + y * y);
    return m;
}

} // namespace

// The argument is unused: the result is kept in m_worldMatrix and the returned pointer looks into
// it, so the next call overwrites what an earlier caller still holds.
const float* CCharacter::ComputeWorldMatrix(float*) {
    Matrix4 m = Translation(GetX(), GetY(), GetZ());
    if (m_profile.roll != 1 || m_pushable.link.owner) {
        m = MultiplyMatrix4(m, RotationZ(RadiansToDegreesF(rotation)));
    } else {
        const float half = GetSize() * 0.5f;
        // The rightmost factor acts first: the model is lowered by half its size, turned, then
        // raised again, so it rolls about its middle and not its foot. With size 2, the point at
        // height 0 goes to -1, a half turn about x takes it to 1, and it ends at 2.
        m = MultiplyMatrix4(m, Translation(0.0f, 0.0f, half));
        m = MultiplyMatrix4(m, QuaternionRotation(m_profile.orientation));
        m = MultiplyMatrix4(m, Translation(0.0f, 0.0f, -half));
    }
    // Last in the product, so it turns the model's own points before the heading or roll applies.
    m_worldMatrix = MultiplyMatrix4(m, RotationZ(m_profile.modelRotation));
    return m_worldMatrix.m;
}

void CCharacter::Draw(CRenderState* given) {
    CRenderState state = given ? *given : CRenderState();
    float level = m_emitter.level + m_emitter.pending;
    const float half = m_emitter.maximum * 0.5f;
    if (m_vitals.deathState != 0) {
        // With squashFade at 0 half the light is left, while the alpha below is 0.
        level *= 0.5f + 0.5f * m_vitals.squashFade;
        state.alphaScale = m_vitals.squashFade;
    }
    if (m_colourOverride) {
        state.overrideAmbient = state.overrideDiffuse = true;
        state.ambientColor = state.diffuseColor = m_overrideColour;
        if (level < half - 0.0001f) {
            const float f = level / half;
            ColorRGBA& a = state.ambientColor;
            a.Set(a.r * f, a.g * f, a.b * f, a.a * f);
            ColorRGBA& d = state.diffuseColor;
            // Diffuse keeps its alpha: fixed-function lighting takes the vertex alpha from it, so
            // dimming it could make a dark character see-through.
            d.Set(d.r * f, d.g * f, d.b * f, d.a);
        }
    }
    state.textureOverride = m_texture;
    if (level <= half) {
        const float f = half > 0.0f ? level / half : 0.0f;
        if (!state.additive) {
            for (float* term : {&state.ambientScale, &state.diffuseScale, &state.specularScale}) {
                // With a maximum of 2 and a level of 0.25, f is 0.25 and a scale of 1 becomes
                // 0.25. The floor keeps a positive term positive even at level 0; terms at or
                // below 0 stay as given.
                if (*term > 0.0f) *term = std::max(*term * f, 0.001f);
            }
        } else {
            state.emissionScale *= f;
        }
        m_model.Draw(&state);
        return;
    }
    m_model.Draw(&state);
    // The glow: the light above half the maximum added over the model as
    // white emission, in the passes that set the emission term.
    if (state.additive || state.emissionScale < 0.0f) return;
    // With a maximum of 2, a level of 1.5 gives 0.5 before the emission scale; from the full
    // maximum on it stays at 1. A maximum of 0 divides to infinity, which the cap also turns into
    // 1.
    const float g = std::min(level / half - 1.0f, 1.0f) * state.emissionScale;
    CRenderState glow = state;
    glow.additive = true;
    glow.overrideEmission = true;
    glow.ambientColor = glow.diffuseColor = glow.specularColor = ColorRGBA{1.0f, 1.0f, 1.0f};
    glow.emissionColor = ColorRGBA{g, g, g};
    glow.ambientScale = glow.diffuseScale = 0.001f;
    glow.textured = false;
    m_model.Draw(&glow);
    SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_DIFFUSE, ColorRGBA{0.0f, 0.0f, 0.0f});
}

void CCharacter::Draw() { DrawDebug(); }

void CCharacter::DrawDebug() {
    glPushMatrix();
    float scratch[16];
    // Draw(CRenderState*) does not apply the world matrix itself, so it goes on the matrix stack
    // here, between the push and pop that keep it from later drawing.
    glMultMatrixf(ComputeWorldMatrix(scratch));
    CRenderState state;
    state.additive = false;
    state.textured = true;
    state.ambientScale = state.diffuseScale = state.specularScale = 1.0f;
    state.alphaScale = state.emissionScale = 1.0f;
    state.ambientColor = state.diffuseColor = state.specularColor = state.emissionColor = ColorRGBA{0.0f, 0.0f, 0.0f};
    Draw(&state);
    glPopMatrix();
}
