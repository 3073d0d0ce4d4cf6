// The stroke renderer's drawing, all in GL, within the scene draw's overlay
// pass (the scene draw leaves blending on, back faces culled and the depth
// test off for its overlays).
#include "effects/stroke_renderer.h"

#include "core/math_constants.h"
#include "effects/internal/glow_plainly.h"
#include "effects/internal/glow_reach.h"

#include "core/matrix.h"
#include "platform/gl.h"
#include "platform/random.h"
#include "render/geometry.h"
#include "render/render_state.h"
#include "render/texture_manager.h"
#include "scene/model_instance.h"
#include "scene/view_volume.h"
#include "shell/gl_extensions.h"
#include "shell/gl_program.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr GLint kBrushStencil = 100;
constexpr float kGlowHalfSize = 2.75f;
constexpr float kLayerScale = 1.15f;
constexpr float kGlowStartScale = 0.666f;
constexpr int kHaloLayers = 3;
constexpr int kGlowLayers = 4;
constexpr float kHaloAlpha = 0.0333f;
constexpr float kBodyTint = 0.1f;
constexpr float kBrushTint = 0.25f;

// The renderable drawn in its own frame.
void DrawInWorld(CRenderable& r, CRenderState& state) {
    glPushMatrix();
    glMultMatrixf(r.WorldMatrix().m);
    r.Draw(&state);
    glPopMatrix();
}

// The outline strokes with the given texture, the eye brought into r's frame.
void DrawOutlineInWorld(CRenderable& r, const char* texture, const Vec3& eye) {
    Vec3 local;
    TransformPoint(local, r.InverseWorldMatrix(), eye);
    BindTexture(GetTexture(texture));
    glPushMatrix();
    glMultMatrixf(r.WorldMatrix().m);
    r.DrawOutline(local.x, local.y, local.z);
    glPopMatrix();
}

// The glow's layers: squares of the dust sprite facing the camera, each
// larger than the one before by kLayerScale and turned further about the
// viewing axis by a random whole number of degrees below 120; the halo's
// black layers first, then, from kGlowStartScale of the last halo's size,
// the glow's coloured ones.
struct GlowLayers {
    static constexpr int kCount = kHaloLayers + kGlowLayers;
    float scale[kCount] = {};
    float turn[kCount] = {}; // this layer's own turn, degrees
    float angle[kCount] = {}; // the turns so far, degrees
};

GlowLayers PickGlowLayers() {
    GlowLayers layers;
    float scale = 1.0f, angle = 0.0f;
    for (int i = 0; i < GlowLayers::kCount; ++i) {
        if (i == kHaloLayers) scale *= kGlowStartScale;
        scale *= kLayerScale;
        layers.turn[i] = static_cast<float>(KestRand() % 120);
        angle += layers.turn[i];
        layers.scale[i] = scale;
        layers.angle[i] = angle;
    }
    return layers;
}

// One camera-facing square of the glow sprite, after a further scale and
// turn about the viewing axis f.
void GlowLayer(const Vec3& up, const Vec3& right, const Vec3& f, float turn) {
    glScalef(kLayerScale, kLayerScale, kLayerScale);
    glRotatef(turn, f.x, f.y, f.z);
    const Vec3 u = up * kGlowHalfSize, r = right * kGlowHalfSize;
    const Vec3 corners[4] = {r - u, -u - r, u - r, u + r};
    static const float kTexCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(kTexCoords[k][0], kTexCoords[k][1]);
        glVertex3f(corners[k].x, corners[k].y, corners[k].z);
    }
    glEnd();
}

// The layers one after another, each blended into the frame: the way
// without a fragment program.
void DrawGlowLayers(const GlowLayers& layers, const Vec3& up, const Vec3& right, const Vec3& f,
                    const ColorRGBA& glow) {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, kHaloAlpha);
    for (int i = 0; i < kHaloLayers; ++i) GlowLayer(up, right, f, layers.turn[i]);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(glow.r, glow.g, glow.b, glow.a);
    glScalef(kGlowStartScale, kGlowStartScale, kGlowStartScale);
    for (int i = kHaloLayers; i < GlowLayers::kCount; ++i) GlowLayer(up, right, f, layers.turn[i]);
}

// All seven layers in one draw. The layers blend into the frame as
// frame × K + G: each halo layer keeps 1 − its alpha of what lies under it
// (K, their product), and each glow layer adds its colour times its alpha
// (G, their sum, which saturates as the additions would). So a fragment
// program reads the sprite once for each layer, at the layer's own
// coordinates (two layers to a coordinate set, the halo's alpha in the last
// set's spare pair), and writes G with K as its alpha for a blend of
// (one, source alpha). Each layer's colour and alpha are rounded to 8 bits
// as the frame's blending would; only the halo's three roundings of the
// darkened frame become one.
constexpr const char* kGlowFunctions = R"(
uniform sampler2D dust;
float q(float v) { return floor(v * 255.0 + 0.5) / 255.0; }
vec3 q3(vec3 v) { return floor(v * 255.0 + 0.5) / 255.0; }
// The sprite within its layer's square and nothing outside it, where the
// texture's repeat would show its neighbouring copies.
vec4 dustAt(vec2 at) {
    vec2 inside = step(vec2(0.0), at) * step(at, vec2(1.0));
    return texture2D(dust, at) * (inside.x * inside.y);
}
float keep() {
    float halo = gl_TexCoord[3].p;
    return (1.0 - q(halo * dustAt(gl_TexCoord[0].st).a)) *
           (1.0 - q(halo * dustAt(gl_TexCoord[0].pq).a)) *
           (1.0 - q(halo * dustAt(gl_TexCoord[1].st).a));
}
)";

constexpr const char* kGlowMain = R"(
vec3 glow(vec2 at) {
    vec4 t = dustAt(at);
    return q3(q3(gl_Color.rgb * t.rgb) * q(gl_Color.a * t.a));
}
void main() {
    vec3 add = glow(gl_TexCoord[1].pq) + glow(gl_TexCoord[2].st) + glow(gl_TexCoord[2].pq) +
               glow(gl_TexCoord[3].st);
    gl_FragColor = vec4(add, keep());
}
)";

// Where every texel of the sprite is white, as the game's is, each glow
// layer's colour, the glow's own times white, is rounded once for the pixel
// rather than once for each layer. Otherwise alike, term for term, so it
// makes the same bytes: over a white texel the colour times it is the
// colour itself, and where a layer reads nothing its alpha rounds to 0 in
// both.
constexpr const char* kWhiteGlowMain = R"(
vec3 glow(vec2 at, vec3 colour) {
    return q3(colour * q(gl_Color.a * dustAt(at).a));
}
void main() {
    vec3 colour = q3(gl_Color.rgb);
    vec3 add = glow(gl_TexCoord[1].pq, colour) + glow(gl_TexCoord[2].st, colour) +
               glow(gl_TexCoord[2].pq, colour) + glow(gl_TexCoord[3].st, colour);
    gl_FragColor = vec4(add, keep());
}
)";

// A glow program with its source, which it keeps.
struct GlowProgram {
    explicit GlowProgram(const char* main) : source(std::string(kGlowFunctions) + main), program(source.c_str()) {}
    const std::string source;
    CFragmentProgram program;
};

GlowProgram g_glowProgram(kGlowMain);
GlowProgram g_whiteGlowProgram(kWhiteGlowMain);
// Tests draw with the program for any sprite to compare.
bool g_glowPlainly = false;

constexpr int kCoordinateSets = 4;
static_assert(2 * kCoordinateSets - 1 == GlowLayers::kCount, "two layers a set, the halo's alpha in the spare pair");
// The sprite's alpha lies within 27.9 texels of the centre of its 64 (a
// disc of 0.87 of its half size); filtering reads at most a texel further.
// The most a layer reaches, in half sizes of its square; a faint layer
// reaches less (glow_reach.h).
constexpr float kDustReach = 0.9f;
constexpr int kGlowSides = 8;
// The smallest clip-space w an octagon corner may have for its window box
// to hold.
constexpr float kGlowBoxMinW = 0.001f;

// The octagon around the disc within which the layers can change a pixel
// (of the radius they reach), centred on the brush: its corners in the
// sprite's plane (about the centre) and each layer's sprite coordinates at
// them. Outside it the glow changes no pixel, drawn in one draw or layer by
// layer.
struct GlowOctagon {
    Vec3 corners[kGlowSides];
    float coordinates[kCoordinateSets][kGlowSides][4] = {};
};

// The dust sprite as the glow reads it: its alpha profile, and whether every
// texel is white (each layer's colour is then the glow's own).
struct DustSprite {
    DustAlphaProfile profile;
    bool white = false;
};

// The dust sprite read back from its texture once for each GL texture made;
// nothing built where there is no texture.
const DustSprite& ReadDustSprite(const CTexture* texture) {
    static DustSprite sprite;
    static const CTexture* of = nullptr;
    static std::uint32_t generation = 0;
    static GLuint name = 0;
    if (!texture || texture->width <= 0 || texture->height <= 0) {
        static const DustSprite none;
        return none;
    }
    if (texture != of || texture->generation != generation || texture->glName != name) {
        of = texture;
        generation = texture->generation;
        name = texture->glName;
        const std::size_t texels = static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height);
        std::vector<std::uint8_t> rgba(4 * texels), alpha(texels);
        GLint packAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        BindTexture(texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        sprite.white = true;
        for (std::size_t i = 0; i < texels; ++i) {
            alpha[i] = rgba[4 * i + 3];
            sprite.white = sprite.white && rgba[4 * i] == 255 && rgba[4 * i + 1] == 255 && rgba[4 * i + 2] == 255;
        }
        sprite.profile.Build(alpha.data(), texture->width, texture->height);
    }
    return sprite;
}

// How far each layer reaches from the brush, in the sprite's plane: its
// square's half size times the reach of its alpha in the sprite.
float GlowReach(const GlowLayers& layers, const DustAlphaProfile& profile, float glowAlpha) {
    float reach = 0.0f;
    for (int i = 0; i < GlowLayers::kCount; ++i) {
        const float alpha = i < kHaloLayers ? kHaloAlpha : glowAlpha;
        const float inSprite = profile.Built() ? std::min(profile.Reach(alpha), kDustReach) : kDustReach;
        reach = std::max(reach, layers.scale[i] * kGlowHalfSize * inSprite);
    }
    return reach;
}

GlowOctagon MakeGlowOctagon(const GlowLayers& layers, float layersReach, const Vec3& up, const Vec3& right,
                            const Vec3& f) {
    // A point (x, y) of the sprite's plane lies at x × right + y × up;
    // turning it about the viewing axis f adds sin × (f × it), which in
    // the plane is (x, y) through the matrix axis.
    Vec3 axisDirection = f;
    axisDirection.Normalize();
    const Vec3 fr = axisDirection.Cross(right), fu = axisDirection.Cross(up);
    const float axis[2][2] = {{fr.Dot(right), fu.Dot(right)}, {fr.Dot(up), fu.Dot(up)}};

    const float reach = layersReach / std::cos(kPiF / kGlowSides);

    GlowOctagon octagon;
    for (int c = 0; c < kGlowSides; ++c) {
        const float a = kTwoPiF * static_cast<float>(c) / kGlowSides;
        const float x = reach * std::cos(a), y = reach * std::sin(a);
        octagon.corners[c] = right * x + up * y;
        for (int i = 0; i < GlowLayers::kCount; ++i) {
            // Back into the layer's own square: turned back and shrunk.
            const float radians = layers.angle[i] * kDegreesToRadiansF;
            const float cs = std::cos(radians), sn = std::sin(radians), inverse = 1.0f / layers.scale[i];
            const float lx = (x * cs - (axis[0][0] * x + axis[0][1] * y) * sn) * inverse;
            const float ly = (y * cs - (axis[1][0] * x + axis[1][1] * y) * sn) * inverse;
            // Corner (h, -h) has coordinates (0, 0), (-h, h) has (1, 1).
            float* at = octagon.coordinates[i / 2][c] + 2 * (i % 2);
            at[0] = 0.5f - lx / (2.0f * kGlowHalfSize);
            at[1] = 0.5f + ly / (2.0f * kGlowHalfSize);
        }
        octagon.coordinates[kCoordinateSets - 1][c][2] = kHaloAlpha;
    }
    return octagon;
}

// A window rectangle of whole pixels, x0, y0 to x1, y1 (the pixels x0 to
// x1 - 1), as the scissor takes it.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// The window box of the points the clip matrix projects: the pixels whose
// centres can lie inside, and one more each way, within the viewport. False
// where there are none or a point lies at or behind the eye's plane (the box
// would not hold); empty where the box misses the viewport.
bool PixelBoxAround(const Vec3* points, std::size_t count, const Matrix4& toClip, const GLint viewport[4],
                    PixelBox& box) {
    float bounds[4];
    if (!WindowBoundsOfPoints(points, count, toClip, 0.5f * static_cast<float>(viewport[2]),
                              0.5f * static_cast<float>(viewport[3]), kGlowBoxMinW, bounds))
        return false;
    const float low[2] = {static_cast<float>(viewport[0]) + bounds[0], static_cast<float>(viewport[1]) + bounds[1]};
    const float high[2] = {static_cast<float>(viewport[0]) + bounds[2], static_cast<float>(viewport[1]) + bounds[3]};
    int edges[4];
    for (int k = 0; k < 2; ++k) {
        const float first = static_cast<float>(viewport[k]) - 2.0f;
        const float last = static_cast<float>(viewport[k] + viewport[k + 2]) + 2.0f;
        edges[k] = std::max(static_cast<int>(std::floor(std::clamp(low[k], first, last))) - 1, viewport[k]);
        edges[k + 2] = std::min(static_cast<int>(std::ceil(std::clamp(high[k], first, last))) + 1,
                                viewport[k] + viewport[k + 2]);
    }
    box = {edges[0], edges[1], edges[2], edges[3]};
    return true;
}

// The rasteriser fills 4 by 4 blocks of pixels: a rectangle edge inside a
// block would have the block's pixels shaded once for each side.
constexpr int kBlock = 4;

// The part of `glow` where the brush can cover a pixel: the window box of
// its vertices as its draw places them, out to whole blocks. False where
// that box does not hold (no vertices, or one at or behind the eye's plane).
bool BrushBoxWithin(CModelInstance& brush, const Matrix4& toClip, const GLint viewport[4], const PixelBox& glow,
                    PixelBox& box) {
    const std::vector<Vec3>& vertices = brush.vertices.positions;
    if (!brush.desc || vertices.empty()) return false;
    PixelBox around;
    if (!PixelBoxAround(vertices.data(), vertices.size(), MultiplyMatrix4(toClip, brush.WorldMatrix()), viewport,
                        around))
        return false;
    const auto down = [](int v) { return v - ((v % kBlock) + kBlock) % kBlock; };
    box.x0 = std::max(down(around.x0), glow.x0);
    box.y0 = std::max(down(around.y0), glow.y0);
    box.x1 = std::min(down(around.x1 + kBlock - 1), glow.x1);
    box.y1 = std::min(down(around.y1 + kBlock - 1), glow.y1);
    return true;
}

// Where the glow is drawn and where the stencil masks the brush out of it.
// Where the glow's window box holds, the stencil is cleared and tested only
// within the brush's box inside it (the rest of the glow's box is drawn
// without the stencil test, in up to four more rectangles around it), or
// within the whole glow box where the brush's box does not hold. Where the
// glow's box does not hold, the whole stencil is cleared and the glow drawn
// unscissored with the test.
struct GlowPieces {
    static constexpr int kMost = 5;
    bool scissored = false;
    PixelBox masked;          // cleared and tested; scissored only
    int count = 0;
    PixelBox box[kMost] = {}; // scissored only
    bool tested[kMost] = {};
};

GlowPieces PlanGlowPieces(const GlowOctagon& octagon, const Vec3& centre, const Matrix4& toClip,
                          CModelInstance& brush) {
    GlowPieces pieces;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    Vec3 corners[kGlowSides];
    for (int c = 0; c < kGlowSides; ++c) corners[c] = centre + octagon.corners[c];
    PixelBox glow;
    if (!PixelBoxAround(corners, kGlowSides, toClip, viewport, glow)) {
        pieces.count = 1;
        pieces.tested[0] = true;
        return pieces;
    }
    pieces.scissored = true;
    if (glow.Empty()) return pieces;
    PixelBox& inner = pieces.masked;
    if (!BrushBoxWithin(brush, toClip, viewport, glow, inner)) inner = glow;
    const auto add = [&pieces](const PixelBox& box, bool tested) {
        if (box.Empty()) return;
        pieces.box[pieces.count] = box;
        pieces.tested[pieces.count] = tested;
        ++pieces.count;
    };
    if (inner.Empty()) {
        add(glow, false);
        return pieces;
    }
    add(inner, true);
    add({glow.x0, inner.y1, glow.x1, glow.y1}, false); // above
    add({glow.x0, glow.y0, glow.x1, inner.y0}, false); // below
    add({glow.x0, inner.y0, inner.x0, inner.y1}, false); // left
    add({inner.x1, inner.y0, glow.x1, inner.y1}, false); // right
    return pieces;
}

// The stencil cleared where the pieces test it. The scissor test is off
// before and after, as the scene leaves it for its overlays.
void ClearStencilUnderGlow(const GlowPieces& pieces) {
    if (!pieces.scissored) {
        glClear(GL_STENCIL_BUFFER_BIT);
        return;
    }
    const PixelBox& box = pieces.masked;
    if (box.Empty()) return;
    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// The state for a piece: its scissor, and the stencil test on or off.
void StartGlowPiece(const GlowPieces& pieces, int i) {
    if (pieces.scissored) {
        const PixelBox& box = pieces.box[i];
        glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    }
    if (pieces.tested[i]) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
}

// The one draw of the octagon with each layer's sprite coordinates at its
// corners, by the program for a white sprite where it is one, once in each
// piece. False, with nothing drawn, where the context has no program or too
// few coordinate sets.
bool DrawGlowInOneDraw(const GlowOctagon& octagon, const GlowPieces& pieces, bool whiteSprite, const ColorRGBA& glow) {
    const PFNGLCLIENTACTIVETEXTUREARBPROC clientActive = ClientActiveTextureARB();
    CFragmentProgram& program = (whiteSprite && !g_glowPlainly ? g_whiteGlowProgram : g_glowProgram).program;
    if (!clientActive || TextureUnitCount() < kCoordinateSets || !program.Use()) return false;
    program.SetSampler("dust", 0);

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    glBlendFunc(GL_ONE, GL_SRC_ALPHA);
    glColor4f(glow.r, glow.g, glow.b, glow.a);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, octagon.corners);
    for (int set = 0; set < kCoordinateSets; ++set) {
        clientActive(GL_TEXTURE0_ARB + static_cast<GLenum>(set));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(4, GL_FLOAT, 0, octagon.coordinates[set]);
    }
    for (int i = 0; i < pieces.count; ++i) {
        StartGlowPiece(pieces, i);
        glDrawArrays(GL_TRIANGLE_FAN, 0, kGlowSides);
    }
    for (int set = kCoordinateSets - 1; set >= 0; --set) {
        clientActive(GL_TEXTURE0_ARB + static_cast<GLenum>(set));
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    CFragmentProgram::Stop();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    return true;
}

// The black pass's render state: no ambient term, the tint as diffuse
// colour, white emission.
CRenderState TintState(float alpha) {
    CRenderState state;
    state.ambientScale = -1.0f;
    state.overrideDiffuse = true;
    state.overrideEmission = true;
    state.diffuseColor.Set(0.0f, 0.0f, 0.0f, alpha);
    state.emissionColor.Set(1.0f, 1.0f, 1.0f, 1.0f);
    return state;
}

} // namespace

void DrawGlowPlainly(bool plainly) { g_glowPlainly = plainly; }

void CStrokeRenderer::Draw() {
    if (!brushModel) return;
    CRenderable& brush = *brushModel;

    // The eye and the camera's axes from the current matrices.
    Matrix4 projection, modelview;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.m);
    CConvexVolume volume;
    BuildViewVolume(volume, MultiplyMatrix4(projection, modelview));
    const Vec3 eye = ViewVolumeApex(volume);
    const float* m = modelview.m;
    const Vec3 right{m[0], m[4], m[8]};
    const Vec3 up{m[1], m[5], m[9]};
    const Vec3 forward{-m[2], -m[6], -m[10]};

    // The glow's shape, centred on the brush's world box.
    const Vec3 centre = (brush.WorldBoxMin() + brush.WorldBoxMax()) * 0.5f;
    const GlowLayers layers = PickGlowLayers();
    ColorRGBA glow = strokeColour;
    glow.a = strokeColour.a * (0.5f + 0.5f * std::fabs(pulseTimer));
    CTexture* dust = GetTexture(kStrokeGlowTexture);
    const DustSprite& sprite = ReadDustSprite(dust);
    const float reach = GlowReach(layers, sprite.profile, glow.a);
    const GlowOctagon octagon = MakeGlowOctagon(layers, reach, up, right, forward);

    const GlowPieces pieces = PlanGlowPieces(octagon, centre, MultiplyMatrix4(projection, modelview), *brushModel);

    // The brush's silhouette into the stencil buffer, cleared where the
    // glow reads it.
    glStencilMask(~0u);
    glEnable(GL_STENCIL_TEST);
    ClearStencilUnderGlow(pieces);
    glStencilFunc(GL_NEVER, kBrushStencil, ~0u);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    CRenderState plain;
    DrawInWorld(brush, plain);

    // The glow, outside the silhouette.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, kBrushStencil, ~0u);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);

    // The sprite's corners run clockwise on the screen: with the scene's
    // counter-clockwise front faces they would be culled as back faces.
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    BindTexture(dust);
    if (pieces.count > 0) {
        if (pieces.scissored) glEnable(GL_SCISSOR_TEST);
        m_glowInOneDraw = DrawGlowInOneDraw(octagon, pieces, sprite.white, glow);
        for (int i = 0; !m_glowInOneDraw && i < pieces.count; ++i) {
            StartGlowPiece(pieces, i);
            glPushMatrix();
            DrawGlowLayers(layers, up, right, forward, glow);
            glPopMatrix();
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glPopMatrix();

    glStencilFunc(GL_EQUAL, 0, ~0u);
    glDisable(GL_STENCIL_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The translucent black pass over body and brush.
    glColorMaterial(GL_FRONT, GL_AMBIENT);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    if (character) {
        CRenderState bodyState = TintState(kBodyTint);
        DrawInWorld(*character, bodyState);
    }
    CRenderState brushState = TintState(kBrushTint);
    DrawInWorld(brush, brushState);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);

    // The outlines, each with its own stroke.
    glEnable(GL_TEXTURE_2D);
    if (character) DrawOutlineInWorld(*character, kStrokeBodyTexture, eye);
    DrawOutlineInWorld(brush, kStrokeBrushTexture, eye);
    glEnable(GL_CULL_FACE);
}
