// The drawing of the skills' flat objects: the bomb blast's disc and the
// doofus shot's streak, coloured through the render state the scene
// renderer hands them, with a flicker of random colour unless it overrides
// the diffuse colour.
#include "controllers/skills/internal/boom_skill.h"
#include "controllers/skills/internal/doofus_skill.h"

#include "core/math_constants.h"
#include "platform/gl.h"
#include "platform/random.h"
#include "render/color_material.h"
#include "render/render_state.h"

#include <cmath>

namespace {

float RandomShade() { return static_cast<float>(KestRand() % 1001) / 1000.0f; }

// The emission (alpha 1) and diffuse terms: the state's override colours,
// or the object's own scaled by the state (its diffuse one drawn only when
// used); then the blend.
void ApplyColours(const CRenderState& state, const ColorRGBA& emission, ColorRGBA (*diffuse)()) {
    if (state.emissionScale > 0.0f) {
        const float s = state.emissionScale;
        ColorRGBA c = state.overrideEmission ? state.emissionColor
                                             : ColorRGBA(emission.r * s, emission.g * s, emission.b * s);
        c.a = 1.0f;
        SetColorMaterialTerm(GL_FRONT, GL_EMISSION, c);
    }
    if (state.diffuseScale > 0.0f) {
        ColorRGBA c = state.diffuseColor;
        if (!state.overrideDiffuse) {
            const ColorRGBA own = diffuse();
            const float s = state.diffuseScale;
            c = ColorRGBA(own.r * s, own.g * s, own.b * s);
            c.a = 1.0f;
        }
        c.a *= state.alphaScale;
        SetColorMaterialTerm(GL_FRONT, GL_DIFFUSE, c);
    }
    glBlendFunc(GL_SRC_ALPHA, state.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
}

// The flickers: red and green for the blast, green and blue for the shot.
ColorRGBA BlastFlicker() {
    const float r1 = RandomShade(), r2 = RandomShade();
    return ColorRGBA(r1, r2, 0.0f);
}
ColorRGBA ShotFlicker() {
    const float r1 = RandomShade(), r2 = RandomShade();
    return ColorRGBA(0.0f, r1, r2);
}

} // namespace

void CBombBlast::Draw(CRenderState* given) {
    const CRenderState state = given ? *given : CRenderState();
    glDisable(GL_TEXTURE_2D);
    ApplyColours(state, ColorRGBA(0.5f, 0.25f, 0.25f), BlastFlicker);
    const float h = DiscHeight();
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(x, y, h);
    for (int i = 0; i < 16; ++i) {
        // 24-degree steps: the last rim point closes the disc.
        const float a = static_cast<float>(i) * kPiRoughF / 7.5f;
        glVertex3f(x + std::sin(a) * radius, y + std::cos(a) * radius, h);
    }
    glEnd();
}

void CDoofus::Draw(CRenderState* given) {
    const CRenderState state = given ? *given : CRenderState();
    glDisable(GL_TEXTURE_2D);
    ApplyColours(state, ColorRGBA(0.5f, 0.5f, 0.5f), ShotFlicker);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glVertex3f(head.x, head.y, head.z);
    glVertex3f(tail.x, tail.y, tail.z);
    glEnd();
}
