// The GL side of the terrain's renderables: the chunks' display lists and
// draw, the ground with its shine, its outline, and the water mesh.
#include "terrain/terrain.h"

#include "core/matrix.h"
#include "platform/gl.h"
#include "render/color_material.h"
#include "render/render_state.h"
#include "render/sphere_map.h"
#include "render/texture_manager.h"
#include "shell/gl_extensions.h"
#include "shell/gl_program.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/internal/water_mesh.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The terrain's material from the render state: a white ambient and black
// emission scaled by their scales (opaque), a grey diffuse of the diffuse
// scale with the state's alpha, or the state's replacement colours. A term
// is set only when its scale passes the test (ground: above 0; water: 0 or
// more); the diffuse, set last, stays the current colour.
template <typename Passes>
void ApplyTerrainMaterial(const CRenderState& state, Passes passes) {
    if (passes(state.ambientScale)) {
        ColorRGBA c(1.0f, 1.0f, 1.0f);
        if (state.overrideAmbient) c = state.ambientColor;
        else c.Scaled(c, state.ambientScale);
        c.a = 1.0f;
        SetColorMaterialTerm(GL_FRONT, GL_AMBIENT, c);
    }
    if (passes(state.emissionScale)) {
        ColorRGBA c;
        if (state.overrideEmission) c = state.emissionColor;
        else c.Scaled(c, state.emissionScale);
        c.a = 1.0f;
        SetColorMaterialTerm(GL_FRONT, GL_EMISSION, c);
    }
    if (passes(state.diffuseScale)) {
        ColorRGBA c(state.diffuseScale, state.diffuseScale, state.diffuseScale);
        if (state.overrideDiffuse) c = state.diffuseColor;
        c.a *= state.alphaScale;
        SetColorMaterialTerm(GL_FRONT, GL_DIFFUSE, c);
    }
}

// The lit tile and its shine in one draw. The two-draw way adds, over the
// lit tile, the highlight map sphere-mapped and lit as the tile is, weighted
// by the frame's alpha, which the ambient pass wrote as the lit alpha times
// the tile's (the light passes leave alpha alone); here the same weight
// comes from the tile itself.
constexpr const char* kTileAndShineSource = R"(
uniform sampler2D tile;
uniform sampler2D shine;
void main() {
    vec4 t = texture2D(tile, gl_TexCoord[0].st);
    vec4 lit = gl_Color;
    vec3 glint = lit.rgb * texture2D(shine, gl_TexCoord[1].st).rgb;
    gl_FragColor = vec4(lit.rgb * t.rgb + (lit.a * t.a) * glint, lit.a * t.a);
}
)";

CFragmentProgram g_tileAndShine(kTileAndShineSource);

// Unit 1 holds the highlight map with sphere-map coordinates and the
// program is current; false, with nothing changed, when the context has no
// second unit or no program.
bool BeginTileAndShine(const CTexture* highlight) {
    const PFNGLACTIVETEXTUREARBPROC active = ActiveTextureARB();
    if (!active || TextureUnitCount() < 2 || !g_tileAndShine.Use()) return false;
    g_tileAndShine.SetSampler("tile", 0);
    g_tileAndShine.SetSampler("shine", 1);
    active(GL_TEXTURE1_ARB);
    BindTexture(highlight);
    SetSphereMapCoordinates(true);
    active(GL_TEXTURE0_ARB);
    return true;
}

void EndTileAndShine() {
    const PFNGLACTIVETEXTUREARBPROC active = ActiveTextureARB();
    active(GL_TEXTURE1_ARB);
    SetSphereMapCoordinates(false);
    BindTexture(nullptr);
    active(GL_TEXTURE0_ARB);
    CFragmentProgram::Stop();
}

// The chunk's triangles that GL, culling front faces, could draw under
// the matrices: those wound clockwise in the window where front faces wind
// counter-clockwise (or the other way round), and those too near edge-on
// to tell, with their corners in order. A triangle's winding in the window
// is the sign of the determinant of its corners' clip-space x, y and w,
// also for the part in front of the eye of one that reaches behind it.
// clip is scratch for the corners.
void FacingAway(const CTerrainChunk& chunk, const Matrix4& toClip, bool frontIsCounterClockwise,
                std::vector<Vec3>& clip, std::vector<std::uint16_t>& out) {
    out.clear();
    const float* m = toClip.m;
    clip.resize(chunk.vertices.size());
    for (std::size_t i = 0; i < chunk.vertices.size(); ++i) {
        const Vec3& p = chunk.vertices[i];
        clip[i].Set(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]);
    }
    const float front = frontIsCounterClockwise ? 1.0f : -1.0f;
    for (std::size_t t = 0; t + 2 < chunk.indices.size(); t += 3) {
        const std::uint16_t* corner = &chunk.indices[t];
        if (corner[0] >= clip.size() || corner[1] >= clip.size() || corner[2] >= clip.size()) continue;
        const Vec3& a = clip[corner[0]];
        const Vec3& b = clip[corner[1]];
        const Vec3& c = clip[corner[2]];
        const float winding = front * a.Dot(b.Cross(c));
        // Well past rounding: a thousandth of the largest the determinant
        // could be for corners of those lengths.
        const float doubt = 1e-3f * std::sqrt(a.Dot(a) * b.Dot(b) * c.Dot(c));
        if (winding <= doubt) out.insert(out.end(), corner, corner + 3);
    }
}

} // namespace

// ---- chunks

void CTerrainChunk::CompileList() {
    if (indices.empty()) return;
    const GLuint list = glGenLists(1);
    if (list == 0) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    glNewList(list, GL_COMPILE);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    glEndList();
    glPopClientAttrib();
    firstList = list;
    listCount = 1;
}

void CTerrainChunk::Draw(const CRenderState& state, bool shineInOneDraw) {
    glBlendFunc(GL_ONE, state.additive ? GL_ONE : GL_ZERO);
    BindTexture(tileTexture);
    if (listCount == 0) CompileList();
    if (listCount == 0) return;
    glCallList(firstList);
    if (state.highlightTexture && !shineInOneDraw) {
        // The tile's alpha, written into the frame by the first call, weights
        // the shine.
        SetSphereMapCoordinates(true);
        glBlendFunc(GL_DST_ALPHA, GL_ONE);
        BindTexture(state.highlightTexture);
        glCallList(firstList);
        SetSphereMapCoordinates(false);
    }
}

// ---- ground

void CTerrain::DrawGround(const CRenderState& state) {
    if (state.textured) {
        // The tiles are painted through the frame buffer.
        glPushAttrib(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        BuildChunks();
        glPopAttrib();
    }
    glPushAttrib(GL_POLYGON_BIT);
    if (state.textured) glDisable(GL_CULL_FACE);
    ApplyTerrainMaterial(state, [](float scale) { return scale > 0.0f; });
    if (state.textured) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    if (state.additive) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // The shine in the tile's own draw where the context allows; only the
    // light passes (additive) shine, and their alpha is masked.
    const bool oneDraw = state.highlightTexture && state.textured && state.additive &&
                         BeginTileAndShine(state.highlightTexture);
    for (const auto& chunk : m_chunks)
        if (chunk->visible) chunk->Draw(state, oneDraw);
    if (oneDraw) EndTileAndShine();
    if (state.additive) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopAttrib();
}

void CTerrain::DrawGroundOutline() {
    glPushAttrib(GL_CURRENT_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT);
    ColorRGBA none;
    none.Set(0.0f, 0.0f, 0.0f, 0.0f);
    SetColorMaterialTerm(GL_FRONT, GL_AMBIENT, none);
    SetColorMaterialTerm(GL_FRONT, GL_DIFFUSE, ColorRGBA(0.0f, 0.0f, 0.0f));
    SetColorMaterialTerm(GL_FRONT, GL_EMISSION, none);
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // The back faces, shifted, show as a black rim. Only the triangles that
    // can turn their backs to the eye go to GL, which culls the rest as it
    // would have among the whole ground.
    glPushMatrix();
    glTranslatef(0.0f, -0.2f, 0.1f);
    Matrix4 projection, modelview;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    GLint frontFace = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    const Matrix4 toClip = MultiplyMatrix4(projection, modelview);
    // Scratch kept from draw to draw (window thread only).
    static std::vector<Vec3> clip;
    static std::vector<std::uint16_t> facingAway;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    for (const auto& chunk : m_chunks) {
        if (!chunk->visible) continue;
        FacingAway(*chunk, toClip, frontFace == GL_CCW, clip, facingAway);
        if (facingAway.empty()) continue;
        glVertexPointer(3, GL_FLOAT, 0, chunk->vertices.data());
        glNormalPointer(GL_FLOAT, 0, chunk->normals.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(facingAway.size()), GL_UNSIGNED_SHORT,
                       facingAway.data());
    }
    glPopClientAttrib();
    glPopMatrix();
    glPopAttrib();
}

// ---- water

void CTerrain::DrawWater(const CRenderState& state) {
    if (state.additive) return;
    WaterMesh mesh;
    if (!BuildWaterMesh(*this, mesh) || mesh.indices.empty()) return;
    SetSphereMapCoordinates(true);
    ApplyTerrainMaterial(state, [](float scale) { return scale >= 0.0f; });
    glEnable(GL_TEXTURE_2D);
    BindTexture(m_waterTexture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, mesh.vertices.data());
    glNormalPointer(GL_FLOAT, 0, mesh.normals.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, mesh.colours.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, mesh.indices.data());
    glPopClientAttrib();
    SetSphereMapCoordinates(false);
}
