// The GL side of the terrain's renderables: the chunks' display lists and
// draw, the ground with its shine, its outline, and the water mesh.
#include "terrain/terrain.h"

#include "core/matrix.h"
#include "platform/gl.h"
#include "render/color_material.h"
#include "render/geometry.h"
#include "render/render_state.h"
#include "render/sphere_map.h"
#include "render/texture_manager.h"
#include "shell/gl_extensions.h"
#include "shell/gl_program.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/internal/water_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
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

// The ambient pass and up to three light passes of a tile in one draw
// (LightsTogether), by a program built for the frame's count of lights
// (LIGHTS) and for whether a light is held to a window rectangle (WINDOWS):
// the fragment stage shades every pixel the ground covers, so it reads no
// highlight map and interpolates no colour for a light the frame does not
// have, and tests no pixel against rectangles that hold the whole viewport,
// where adding their nothing or multiplying by their 1 would cost as much as
// the rest; and, where the lights' maps come packed in one (PACKED), it reads
// that one once for all of them.
// Each light's colour at a vertex is the fixed-function lighting's for a
// positional light with the colour material on the diffuse term (the light
// passes' material: no ambient, emission or specular), clamped as GL clamps
// it; the sphere-map coordinates are those GL generates for the highlight
// maps. The position is the fixed-function one, so the depth test finds the
// depth the fixed-function ambient pass laid. What the fragments need goes
// in as few interpolated values as hold it: the first light's colour with
// the tile's weight in the primary colour, the tile's and the sphere map's
// coordinates in one set.
constexpr const char* kTogetherVertexSource = R"(
varying vec3 light1;
varying vec3 light2;
vec3 Lit(gl_LightSourceParameters light, vec3 eye, vec3 normal) {
    vec3 toLight = light.position.xyz - eye;
    float distance2 = dot(toLight, toLight);
    float inverse = inversesqrt(distance2);
    toLight *= inverse;
    float distance = distance2 * inverse;
    float reach = 1.0 / (light.constantAttenuation + light.linearAttenuation * distance +
                         light.quadraticAttenuation * distance2);
    if (light.spotCutoff != 180.0) {
        float spot = dot(-toLight, normalize(light.spotDirection));
        reach *= light.spotCosCutoff < spot ? pow(spot, light.spotExponent) : 0.0;
    }
    float facing = max(dot(normal, toLight), 0.0);
    vec3 colour = reach * (light.ambient.rgb * gl_FrontMaterial.ambient.rgb + facing * light.diffuse.rgb * gl_Color.rgb);
    return clamp(gl_FrontLightModelProduct.sceneColor.rgb + colour, 0.0, 1.0);
}
void main() {
    gl_Position = ftransform();
    vec3 eye = (gl_ModelViewMatrix * gl_Vertex).xyz;
    vec3 normal = gl_NormalMatrix * gl_Normal;
    gl_FrontColor = vec4(Lit(gl_LightSource[0], eye, normal), clamp(gl_Color.a, 0.0, 1.0));
#if LIGHTS > 1
    light1 = Lit(gl_LightSource[1], eye, normal);
#endif
#if LIGHTS > 2
    light2 = Lit(gl_LightSource[2], eye, normal);
#endif
    vec3 u = normalize(eye);
    vec3 r = u - 2.0 * normal * dot(normal, u);
    float m = 0.5 * inversesqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    vec4 sphere = gl_TextureMatrix[1] * vec4(r.xy * m + 0.5, 0.0, 1.0);
    gl_TexCoord[0] = vec4((gl_TextureMatrix[0] * gl_MultiTexCoord0).st, sphere.st);
}
)";

// The tile lit by the ambient term and by each light that reaches the
// pixel, with each light's shine weighted as in the two-draw way.
constexpr const char* kTogetherFragmentSource = R"(
uniform sampler2D tile;
uniform sampler2D shine0;
uniform sampler2D shine1;
uniform sampler2D shine2;
uniform vec4 ambient; // rgb: the ambient pass's colour
uniform vec4 reach;   // x, y, z: each light reaches these pixels
uniform vec4 shines;  // x, y, z: each light has a highlight map
uniform vec4 window0; // each light's window rectangle
uniform vec4 window1;
uniform vec4 window2;
varying vec3 light1;
varying vec3 light2;
#if WINDOWS
float Inside(vec4 w) {
    vec2 p = gl_FragCoord.xy;
    return step(w.x, p.x) * step(w.y, p.y) * (1.0 - step(w.z, p.x)) * (1.0 - step(w.w, p.y));
}
#else
float Inside(vec4 w) { return 1.0; }
#endif
void main() {
    vec4 t = texture2D(tile, gl_TexCoord[0].st);
#if PACKED
    // Every light's map in one, each in a channel of its own, each map's
    // red, green and blue alike.
    vec3 shine = texture2D(shine0, gl_TexCoord[0].pq).rgb;
#define SHINE0 vec3(shine.r)
#define SHINE1 vec3(shine.g)
#define SHINE2 vec3(shine.b)
#else
#define SHINE0 texture2D(shine0, gl_TexCoord[0].pq).rgb
#define SHINE1 texture2D(shine1, gl_TexCoord[0].pq).rgb
#define SHINE2 texture2D(shine2, gl_TexCoord[0].pq).rgb
#endif
    float weight = gl_Color.a * t.a;
    vec3 lit0 = gl_Color.rgb * (reach.x * Inside(window0));
    vec3 glint0 = lit0 * SHINE0 * shines.x;
    vec3 c = ambient.rgb * t.rgb + (lit0 * t.rgb + weight * glint0);
#if LIGHTS > 1
    vec3 lit1 = light1 * (reach.y * Inside(window1));
    vec3 glint1 = lit1 * SHINE1 * shines.y;
    c = c + (lit1 * t.rgb + weight * glint1);
#endif
#if LIGHTS > 2
    vec3 lit2 = light2 * (reach.z * Inside(window2));
    vec3 glint2 = lit2 * SHINE2 * shines.z;
    c = c + (lit2 * t.rgb + weight * glint2);
#endif
    gl_FragColor = vec4(c, weight);
}
)";

static_assert(LightsTogether::kMostLights == 3, "the program lights the ground with up to three lights");

// The program for one count of lights, with or without window rectangles,
// with the sources it keeps.
struct TogetherProgram {
    TogetherProgram(int lights, bool windows, bool packed = false)
        : defines("#define LIGHTS " + std::to_string(lights) + "\n#define WINDOWS " + (windows ? "1" : "0") +
                  "\n#define PACKED " + (packed ? "1" : "0") + "\n"),
          fragment(defines + kTogetherFragmentSource),
          vertex(defines + kTogetherVertexSource),
          program(fragment.c_str(), vertex.c_str()) {}
    const std::string defines;
    const std::string fragment;
    const std::string vertex;
    CFragmentProgram program;
};

// By count of lights less one, then windows.
TogetherProgram g_together[LightsTogether::kMostLights][2] = {{TogetherProgram(1, false), TogetherProgram(1, true)},
                                                              {TogetherProgram(2, false), TogetherProgram(2, true)},
                                                              {TogetherProgram(3, false), TogetherProgram(3, true)}};
// Two and three lights reading one packed map, then windows.
TogetherProgram g_togetherPacked[LightsTogether::kMostLights - 1][2] = {
    {TogetherProgram(2, false, true), TogetherProgram(2, true, true)},
    {TogetherProgram(3, false, true), TogetherProgram(3, true, true)}};
bool g_togetherAllowed = true;
bool g_packedAllowed = true;

// The tile's unit and the highlight maps' units.
constexpr int kTogetherUnits = 1 + LightsTogether::kMostLights;

// The program current with its uniforms and the highlight maps bound on
// units 1 onwards; false, with nothing changed, when it cannot be had.
bool BeginTogether(const LightsTogether& together) {
    const PFNGLACTIVETEXTUREARBPROC active = ActiveTextureARB();
    if (together.lights < 1 || together.lights > LightsTogether::kMostLights) return false;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    bool windows = false;
    for (int i = 0; i < together.lights; ++i) {
        const float* w = together.window[i];
        windows = windows || w[0] > static_cast<float>(viewport[0]) || w[1] > static_cast<float>(viewport[1]) ||
                  w[2] < static_cast<float>(viewport[0] + viewport[2]) ||
                  w[3] < static_cast<float>(viewport[1] + viewport[3]);
    }
    const bool packed = g_packedAllowed && together.packedHighlight && together.lights >= 2;
    CFragmentProgram& program = packed ? g_togetherPacked[together.lights - 2][windows ? 1 : 0].program
                                       : g_together[together.lights - 1][windows ? 1 : 0].program;
    if (!active || TextureUnitCount() < kTogetherUnits || !program.Use()) return false;
    program.SetSampler("tile", 0);
    program.SetSampler("shine0", 1);
    program.SetSampler("shine1", 2);
    program.SetSampler("shine2", 3);
    // The ambient pass's colour: the light model's ambient on the ground's
    // white ambient material, clamped as GL clamps a lit colour.
    const ColorRGBA& a = together.sceneAmbient;
    const auto unit = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
    program.SetVector("ambient", unit(a.r), unit(a.g), unit(a.b), 1.0f);
    float reach[LightsTogether::kMostLights] = {};
    float shines[LightsTogether::kMostLights] = {};
    for (int i = 0; i < together.lights && i < LightsTogether::kMostLights; ++i) {
        reach[i] = together.reach[i];
        shines[i] = together.highlight[i] ? 1.0f : 0.0f;
        const float* w = together.window[i];
        static const char* const kWindows[LightsTogether::kMostLights] = {"window0", "window1", "window2"};
        program.SetVector(kWindows[i], w[0], w[1], w[2], w[3]);
    }
    program.SetVector("reach", reach[0], reach[1], reach[2], 0.0f);
    program.SetVector("shines", shines[0], shines[1], shines[2], 0.0f);
    for (int i = 0; i < LightsTogether::kMostLights; ++i) {
        active(GL_TEXTURE1_ARB + static_cast<GLenum>(i));
        if (packed) BindTexture(i == 0 ? together.packedHighlight : nullptr);
        else BindTexture(i < together.lights ? together.highlight[i] : nullptr);
    }
    active(GL_TEXTURE0_ARB);
    return true;
}

void EndTogether() {
    const PFNGLACTIVETEXTUREARBPROC active = ActiveTextureARB();
    for (int i = 0; i < LightsTogether::kMostLights; ++i) {
        active(GL_TEXTURE1_ARB + static_cast<GLenum>(i));
        BindTexture(nullptr);
    }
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

// The smallest clip-space w a corner may have for a chunk's projected box
// to hold.
constexpr float kNearestW = 0.001f;

// Whether any of the chunk can show inside the window rectangle box (x0,
// y0, x1, y1) under the matrices: its bounding box projected (toClip takes
// world points to clip space; the window is 2 halfW by 2 halfH pixels).
// A corner at or behind the eye plane leaves it in.
bool ChunkMeetsBox(const CTerrainChunk& chunk, const Matrix4& toClip, float halfW, float halfH, const int box[4]) {
    if (chunk.vertices.empty()) return false;
    Vec3 lo, hi;
    BoundsOfPoints(chunk.vertices, lo, hi);
    Vec3 corners[8];
    for (int corner = 0; corner < 8; ++corner)
        corners[corner].Set((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
    float b[4];
    if (!WindowBoundsOfPoints(corners, 8, toClip, halfW, halfH, kNearestW, b)) return true;
    // A pixel whose centre lies in the projected box can be touched.
    return b[2] + 1.0f > static_cast<float>(box[0]) && b[0] - 1.0f < static_cast<float>(box[2]) &&
           b[3] + 1.0f > static_cast<float>(box[1]) && b[1] - 1.0f < static_cast<float>(box[3]);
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

void CTerrainChunk::DrawShape() {
    if (listCount == 0) CompileList();
    if (listCount != 0) glCallList(firstList);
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
    // The lights laid on together come after a draw that built the tiles.
    if (state.textured && state.together.step != LightsTogether::Step::Lit) {
        // The tiles are painted through the frame buffer.
        glPushAttrib(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        BuildChunks();
        glPopAttrib();
    }
    if (state.together.step == LightsTogether::Step::Prepare) return;
    glPushAttrib(GL_POLYGON_BIT);
    if (state.textured) glDisable(GL_CULL_FACE);
    if (state.together.step == LightsTogether::Step::Depth) {
        // The colour comes with the lights (DrawGroundTogether).
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        for (const auto& chunk : m_chunks)
            if (chunk->visible) chunk->DrawShape();
        glPopAttrib();
        glPopAttrib();
        return;
    }
    ApplyTerrainMaterial(state, [](float scale) { return scale > 0.0f; });
    if (state.textured) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    if (state.additive) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    // The shine in the tile's own draw where the context allows; only the
    // light passes (additive) shine, and their alpha is masked.
    const bool together = state.together.step == LightsTogether::Step::Lit && state.textured &&
                          BeginTogether(state.together);
    const bool oneDraw = !together && state.highlightTexture && state.textured && state.additive &&
                         BeginTileAndShine(state.highlightTexture);
    // A boxed draw leaves out the chunks that cannot reach its box.
    Matrix4 toClip;
    GLint viewport[4] = {};
    const bool boxed = together && state.together.boxed;
    if (boxed) {
        Matrix4 projection, modelview;
        glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
        glGetIntegerv(GL_VIEWPORT, viewport);
        toClip = MultiplyMatrix4(projection, modelview);
    }
    for (const auto& chunk : m_chunks) {
        if (!chunk->visible) continue;
        if (boxed && !ChunkMeetsBox(*chunk, toClip, static_cast<float>(viewport[2]) * 0.5f,
                                    static_cast<float>(viewport[3]) * 0.5f, state.together.box))
            continue;
        chunk->Draw(state, oneDraw || together);
    }
    if (oneDraw) EndTileAndShine();
    if (together) EndTogether();
    if (state.additive) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopAttrib();
}

void CTerrain::AllowLightsTogether(bool allowed) { g_togetherAllowed = allowed; }

void CTerrain::AllowPackedHighlights(bool allowed) { g_packedAllowed = allowed; }

bool CTerrain::CanDrawLightsTogether() {
    if (!g_togetherAllowed || !ActiveTextureARB() || TextureUnitCount() < kTogetherUnits) return false;
    // Every count of lights the frame may bring, so that none falls back
    // mid-frame after the ground laid only its depth.
    bool all = true;
    for (auto& byWindows : g_together)
        for (TogetherProgram& together : byWindows) all = all && together.program.Use();
    for (auto& byWindows : g_togetherPacked)
        for (TogetherProgram& together : byWindows) all = all && together.program.Use();
    CFragmentProgram::Stop();
    return all;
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
