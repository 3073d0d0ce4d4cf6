// One draw for a run of blended quads that no light reaches. Each such quad
// drawn alone in the ambient pass is lit by GL with no light on, which
// gives every vertex the same colour: the light model's ambient times the
// quad's ambient term, plus its emission term, clamped, with the diffuse
// alpha. The batch works that colour out as GL does, copies the quads' fans
// into arrays of its own with it, and draws them in order with one
// glMultiDrawArrays, lighting and colour material off: the picture of the
// quads drawn one by one, for one draw's state where every quad made one.
// The scene renderer owns one and reuses its arrays frame after frame.
// Window thread only.
#pragma once

#include "core/vector.h"
#include "platform/gl.h"

#include <vector>

class CBlendedRenderable;
struct CRenderState;

class CBlendedBatch {
public:
    // Appends the quad's fan with its colour under the state's colour terms
    // (scales and replacements, as its own draw sends them) and GL's light
    // model ambient.
    void Add(const CBlendedRenderable& quad, const CRenderState& state, const float modelAmbient[4]);
    // Draws the fans added since the last draw, blended by (source alpha,
    // one) when additive, else (source alpha, one minus source alpha), with
    // the texture bound and the vertex and texture-coordinate arrays enabled,
    // and empties the batch. Leaves lighting and colour material on and the
    // colour array off.
    void Draw(bool additive);
    bool Empty() const { return m_counts.empty(); }

private:
    std::vector<Vec3> m_vertices;
    std::vector<Vec2> m_texCoords;
    std::vector<GLfloat> m_colours; // four a vertex
    std::vector<GLint> m_firsts;
    std::vector<GLsizei> m_counts;
};
