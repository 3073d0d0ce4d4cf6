// A blended quad's draw, and the batch that draws a run of unlit ones at once.
#include "scene/renderable.h"

#include "platform/gl.h"
#include "render/color_material.h"
#include "render/render_state.h"
#include "scene/internal/blended_batch.h"

#include <algorithm>
#include <iterator>

namespace {

// Centre, four corners and the first corner again, as ComputeBillboard lays them out. Add copies a
// quad's whole arrays but counts this many vertices, so the arrays must keep this length.
constexpr GLsizei kFanVertices = 6;

// One colour-material term: the override colour's red, green and blue, or
// the quad's own times the scale; alpha 1.
ColorRGBA Term(bool override, const ColorRGBA& overrideColour, const ColorRGBA& own, float scale) {
    ColorRGBA c;
    if (override) c.Set(overrideColour.r, overrideColour.g, overrideColour.b, 1.0f);
    else c.Set(own.r * scale, own.g * scale, own.b * scale, 1.0f);
    return c;
}

void SetTerm(GLenum term, bool override, const ColorRGBA& overrideColour, const ColorRGBA& own,
             float scale) {
    SetColorMaterialTerm(GL_FRONT_AND_BACK, term, Term(override, overrideColour, own, scale));
}

float Clamped(float v) { return std::clamp(v, 0.0f, 1.0f); }

} // namespace

// Hands GL the quad's own arrays, so ComputeBillboard must have filled them and the client arrays
// must already be enabled. Either additive flag, the state's or the quad's, selects additive
// blending.
void CBlendedRenderable::DrawQuad(const CRenderState& rs) {
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glNormalPointer(GL_FLOAT, 0, normals);
    glBlendFunc(GL_SRC_ALPHA, rs.additive || additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    // A negative scale leaves the term unsent. Under an override the scale decides nothing more:
    // an ambient red of 0.8 at scale 0.5 goes out as 0.4 from the quad but as 0.8 from the
    // override colour.
    if (rs.ambientScale >= 0.0f)
        SetTerm(GL_AMBIENT, rs.overrideAmbient, rs.ambientColor, ambient, rs.ambientScale);
    if (rs.emissionScale >= 0.0f)
        SetTerm(GL_EMISSION, rs.overrideEmission, rs.emissionColor, emission, rs.emissionScale);
    if (rs.diffuseScale >= 0.0f) {
        ColorRGBA c;
        if (rs.overrideDiffuse) {
            const ColorRGBA& o = rs.diffuseColor;
            // Alpha is scaled even under an override, so a fade still shows: 0.5 at alphaScale 0.5
            // gives 0.25.
            c.Set(o.r, o.g, o.b, o.a * rs.alphaScale);
        } else {
            const float s = rs.diffuseScale;
            c.Set(diffuse.r * s, diffuse.g * s, diffuse.b * s, diffuse.a * rs.alphaScale);
        }
        SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 6);
}

// Neither texture nor blend mode is recorded with a quad, so the quads of one batch must share
// both.
void CBlendedBatch::Add(const CBlendedRenderable& quad, const CRenderState& state, const float modelAmbient[4]) {
    const ColorRGBA a = Term(state.overrideAmbient, state.ambientColor, quad.ambient, state.ambientScale);
    const ColorRGBA e = Term(state.overrideEmission, state.emissionColor, quad.emission, state.emissionScale);
    const float alpha = (state.overrideDiffuse ? state.diffuseColor.a : quad.diffuse.a) * state.alphaScale;
    // GL's lighting with no light on: each product first, then the sum.
    const float r = modelAmbient[0] * a.r;
    const float g = modelAmbient[1] * a.g;
    const float b = modelAmbient[2] * a.b;
    // Clamping comes after the sum: 0.2 * 0.5 of ambient plus 0.95 of emission makes 1.05, stored
    // as 1.
    const GLfloat colour[4] = {Clamped(r + e.r), Clamped(g + e.g), Clamped(b + e.b), Clamped(alpha)};
    // Taken before the vertices are appended, so it is the index of this fan's first vertex: 0,
    // then 6, then 12.
    m_firsts.push_back(static_cast<GLint>(m_vertices.size()));
    m_counts.push_back(kFanVertices);
    m_vertices.insert(m_vertices.end(), std::begin(quad.vertices), std::end(quad.vertices));
    m_texCoords.insert(m_texCoords.end(), std::begin(quad.texCoords), std::end(quad.texCoords));
    for (GLsizei k = 0; k < kFanVertices; ++k) m_colours.insert(m_colours.end(), colour, colour + 4);
}

void CBlendedBatch::Draw(bool additive) {
    if (Empty()) return;
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, m_texCoords.data());
    glColorPointer(4, GL_FLOAT, 0, m_colours.data());
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glMultiDrawArrays(GL_TRIANGLE_FAN, m_firsts.data(), m_counts.data(), static_cast<GLsizei>(m_counts.size()));
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    // GL has read the client arrays once the draw call returns, so they can be emptied. Its
    // pointers still name this storage, so the next draw must set its own, as DrawQuad does.
    m_vertices.clear();
    m_texCoords.clear();
    m_colours.clear();
    m_firsts.clear();
    m_counts.clear();
}
