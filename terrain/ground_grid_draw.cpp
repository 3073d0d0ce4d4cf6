// The GL side of the ground grid: its material and its display list.
#include "terrain/ground_grid.h"

#include "platform/gl.h"
#include "render/color_material.h"
#include "render/render_state.h"
#include "render/texture_manager.h"

// Compiles the whole mesh into one new list. glDrawElements reads the arrays while the list is
// being compiled, so the list holds its own copy of the geometry, and later changes to the vectors
// would show only after another rebuild.
void CGroundGrid::ListHolder::Rebuild(unsigned& first, int& count) {
    first = glGenLists(1);
    count = 1;
    glNewList(first, GL_COMPILE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, m_grid.m_positions.data());
    glNormalPointer(GL_FLOAT, 0, m_grid.m_normals.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_grid.m_indices.size()), GL_UNSIGNED_INT,
                   m_grid.m_indices.data());
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glEndList();
}

// Sets blending, texture and material from the state, then calls the list. The list holds no
// material of its own, so one compiled list serves every state.
void CGroundGrid::Draw(CRenderState* rs) {
    glBlendFunc(GL_SRC_ALPHA, rs->additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    if (!rs->textured && !rs->textureOverride) {
        glDisable(GL_TEXTURE_2D);
    } else {
        glEnable(GL_TEXTURE_2D);
        BindTexture(rs->textureOverride ? rs->textureOverride : texture);
    }
    ColorRGBA c;
    // A negative scale leaves this material term as it was. With an override the scale's size no
    // longer counts; otherwise green 0.55 at scale 0.5 gives 0.275.
    if (rs->ambientScale >= 0.0f) {
        const float s = rs->ambientScale;
        SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_AMBIENT,
                             rs->overrideAmbient ? c.Set(rs->ambientColor.r, rs->ambientColor.g, rs->ambientColor.b, 1)
                                                 : c.Set(colour.r * s, colour.g * s, colour.b * s, 1));
    }
    if (rs->emissionScale >= 0.0f) {
        const ColorRGBA& e = rs->emissionColor;
        SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_EMISSION,
                             rs->overrideEmission ? c.Set(e.r, e.g, e.b, 1) : c.Set(0, 0, 0, 1));
    }
    if (rs->diffuseScale >= 0.0f) {
        const float s = rs->diffuseScale;
        if (rs->overrideDiffuse) c = rs->diffuseColor;
        else c.Set(colour.r * s, colour.g * s, colour.b * s, colour.a);
        // Applied after the choice above, so the alpha scale fades an override colour as well as
        // the grid's own.
        c.a *= rs->alphaScale;
        SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
    }
    // The list is made at the first draw, when a GL context is current; the constructor makes no
    // GL calls.
    if (m_list.listCount == 0) {
        g_DisplayListRegistry.Add(&m_list);
        m_list.RebuildLists();
    }
    glCallList(m_list.firstList);
}
