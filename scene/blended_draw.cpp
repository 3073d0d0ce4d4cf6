#include "scene/renderable.h"

#include "platform/gl.h"
#include "render/color_material.h"
#include "render/render_state.h"

namespace {

// One colour-material term: the override colour's red, green and blue, or
// the quad's own times the scale; alpha 1.
void SetTerm(GLenum term, bool override, const ColorRGBA& overrideColour, const ColorRGBA& own,
             float scale) {
    ColorRGBA c;
    if (override) c.Set(overrideColour.r, overrideColour.g, overrideColour.b, 1.0f);
    else c.Set(own.r * scale, own.g * scale, own.b * scale, 1.0f);
    SetColorMaterialTerm(GL_FRONT_AND_BACK, term, c);
}

} // namespace

void CBlendedRenderable::DrawQuad(const CRenderState& rs) {
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glNormalPointer(GL_FLOAT, 0, normals);
    glBlendFunc(GL_SRC_ALPHA, rs.additive || additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    if (rs.ambientScale >= 0.0f)
        SetTerm(GL_AMBIENT, rs.overrideAmbient, rs.ambientColor, ambient, rs.ambientScale);
    if (rs.emissionScale >= 0.0f)
        SetTerm(GL_EMISSION, rs.overrideEmission, rs.emissionColor, emission, rs.emissionScale);
    if (rs.diffuseScale >= 0.0f) {
        ColorRGBA c;
        if (rs.overrideDiffuse) {
            const ColorRGBA& o = rs.diffuseColor;
            c.Set(o.r, o.g, o.b, o.a * rs.alphaScale);
        } else {
            const float s = rs.diffuseScale;
            c.Set(diffuse.r * s, diffuse.g * s, diffuse.b * s, diffuse.a * rs.alphaScale);
        }
        SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 6);
}
