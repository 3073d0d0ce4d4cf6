// The passes of SceneRenderer::Draw, in the order the frame runs them: the
// frame's start, the highlight maps, the ambient (depth) pass, each light's
// shadow counts and lit pass, the member taking the lights together, the
// members that are not opaque, the outlines, the blended quads, and the
// frame's close. Each takes the frame record the front end
// (scene_front_end.cpp) filled, const, and draws it in fixed-function GL;
// none asks the front end anything.
#include "scene/scene_renderer.h"

#include "core/kest_assert.h"
#include "platform/gl.h"
#include "render/color_material.h"
#include "render/frame_clear.h"
#include "render/frame_probe.h"
#include "render/frame_submit.h"
#include "render/geometry.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "scene/internal/blended_batch.h"
#include "scene/internal/frame_record.h"
#include "scene/internal/outline_worker.h"
#include "scene/internal/scene_frame.h"
#include "scene/internal/spot_scissor.h"
#include "scene/model_desc.h"
#include "scene/model_instance.h"
#include "scene/silhouette.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

namespace {

constexpr const char* kStrokeTexture = "Data/textures/stroke_01.tga";
constexpr GLuint kAllBits = ~0u;
// The shadow volumes of a crowd go to the driver in groups of this many,
// and each shadow group's as it ends: the rasteriser counts the first
// volumes while this thread builds and sends the rest and the lit pass.
constexpr int kVolumesPerSubmit = 32;

// The member's frame, the view times its world matrix, made by GL from
// the view loaded anew: the product a push of the view and the member's
// matrix made, without a push and a pop around each member. A run of
// members ends with the view loaded again (the lights and clip planes set
// between runs take it).
void MemberFrame(const Matrix4& view, CRenderable* r) {
    glLoadMatrixf(view.m);
    glMultMatrixf(r->WorldMatrix().m);
}

// Tests compare the frame with each model switching its arrays itself.
bool g_modelRuns = true;

// The member in its own frame (MemberFrame: the caller loads the view
// again after its last member), at the step of its lights-together draws;
// where the pass culls, with the matrix from its own coordinates to clip
// space (viewProjection: the frame's projection times view), and in a
// light pass with the light's place (world) in its own coordinates.
void DrawOne(CRenderState& rs, CRenderable* r, const Matrix4& viewProjection,
             LightsTogether::Step step = LightsTogether::Step::None, const Vec3* light = nullptr) {
    MemberFrame(rs.viewMatrix, r);
    if (rs.faces.known) {
        rs.faces.toClip = MultiplyMatrix4(viewProjection, r->WorldMatrix());
        rs.faces.lit = light != nullptr;
        if (light) {
            rs.faces.light = ToLocal(r, *light);
            rs.faces.toEye = MultiplyMatrix4(rs.viewMatrix, r->WorldMatrix());
        }
    }
    rs.together.step = step;
    r->Draw(&rs);
    rs.together.step = LightsTogether::Step::None;
    rs.faces.lit = false;
}

// The members of a list that show a model draw with the model arrays on
// for each run of them (BeginModelArrays); any other member with the
// arrays as they were.
class ModelArraysRun {
public:
    ModelArraysRun() = default;
    ~ModelArraysRun() {
        if (m_on) EndModelArrays();
    }
    ModelArraysRun(const ModelArraysRun&) = delete;
    ModelArraysRun& operator=(const ModelArraysRun&) = delete;
    void Before(CRenderable* r) {
        const bool model = g_modelRuns && ModelOf(r) != nullptr;
        if (model == m_on) return;
        if (model) BeginModelArrays();
        else EndModelArrays();
        m_on = model;
    }

private:
    bool m_on = false;
};

// Each member in its own frame; the first handed to the driver on its own
// when asked. depthOnly, when in the list, draws its depth alone. In a
// light pass, light is the light's place.
void DrawEach(CRenderState& rs, const std::vector<CRenderable*>& list, const Matrix4& viewProjection,
              bool submitFirst = false, const CRenderable* depthOnly = nullptr, const Vec3* light = nullptr) {
    ModelArraysRun run;
    for (CRenderable* r : list) {
        run.Before(r == depthOnly ? nullptr : r);
        DrawOne(rs, r, viewProjection, r == depthOnly ? LightsTogether::Step::Depth : LightsTogether::Step::None,
                light);
        if (submitFirst) SubmitDrawnCommands();
        submitFirst = false;
    }
    glLoadMatrixf(rs.viewMatrix.m);
}

// Lighting on with every GL light off (the maximum-light count left at 0),
// and the state of a pass lit by the ambient term and emission alone.
void AmbientAndEmissionOnly(CLightManager& lights, CRenderState& rs, float radius) {
    lights.SetLighting(true);
    lights.maxLights = 0;
    lights.SelectLights(kOrigin, radius);
    rs.additive = false;
    rs.ambientScale = 1.0f;
    rs.diffuseScale = 1.0f;
    rs.emissionScale = 1.0f;
    rs.highlightTexture = nullptr;
}

// The light passes add colour only: the ambient and emission terms of the
// colour material go to black and stay untouched by the members.
void BlackAmbientAndEmission(CRenderState& rs) {
    ColorRGBA none;
    none.Set(0.0f, 0.0f, 0.0f, 0.0f);
    rs.ambientScale = -1.0f;
    SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_AMBIENT, none);
    rs.emissionScale = -1.0f;
    SetColorMaterialTerm(GL_FRONT_AND_BACK, GL_EMISSION, none);
}

void Scissor(const WindowBox& box) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

} // namespace

void SceneRenderer::AllowModelRuns(bool allowed) { g_modelRuns = allowed; }

void SceneRenderer::StartFrame(int viewport[4]) {
    // The ambient pass must not count in the stencil either.
    m_stencilClear = TakeClearStencil() && glIsEnabled(GL_STENCIL_TEST) == GL_FALSE;
    glGetIntegerv(GL_VIEWPORT, viewport);
}

void SceneRenderer::LoadProjection(const FrameRecord& f) {
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(f.infiniteProjection.m);
    glMatrixMode(GL_MODELVIEW);
}

void SceneRenderer::PaintHighlightMaps(const FrameRecord& f) {
    MarkFramePass("highlight maps");
    m_highlightMaps.assign(f.lights.size(), nullptr);
    m_packedHighlight = nullptr;
    if (!f.highlights) return;
    for (std::size_t i = 0; i < f.lights.size(); ++i)
        m_highlightMaps[i] = lightManager.GetSpecularMap(f.lights[i].light, f.view, f.highlightPoint);
    // The member taking the lights together reads every map at the same
    // point: one map holding them all is one read a pixel instead of one a
    // light.
    if (f.lights.size() >= 2 && f.together)
        m_packedHighlight =
            lightManager.GetPackedSpecularMaps(m_highlightMaps.data(), static_cast<int>(m_highlightMaps.size()));
}

void SceneRenderer::AmbientPass(const FrameRecord& f, CRenderState& rs) {
    MarkFramePass("depth");
    glEnable(GL_DEPTH_TEST);
    glLoadMatrixf(f.view.m);
    if (!f.together || !f.litDepthPass) {
        // The first member, the ground in a world (its terrain registers it
        // first), is handed to the driver as soon as it is drawn: the
        // rasteriser fills the frame's largest draw while this thread builds
        // the rest.
        DrawList(f, rs, f.opaque, true);
        return;
    }
    // The member taking the lights together (the ground) is lit here where
    // no light's shadow falls, so it lays its depth in its lit draw and no
    // pixel of it is gone over again but those in a shadow. It comes last,
    // as its lit draws came after the pass: its pixels are those where it
    // lies nearest or level with the nearest, and what the others drew
    // there goes. What its draws read is made first (its tiles: a render
    // into a texture makes the software renderer finish what it was given).
    const int saved = lightManager.maxLights;
    AmbientAndEmissionOnly(lightManager, rs, 10000.0f);
    DrawOne(rs, f.together, f.viewProjection, LightsTogether::Step::Prepare);
    glLoadMatrixf(f.view.m);
    ReadCulling(f, rs);
    bool others = false;
    {
        ModelArraysRun run;
        for (CRenderable* r : f.opaque) {
            if (r == f.together) continue;
            run.Before(r);
            DrawOne(rs, r, f.viewProjection);
            others = true;
        }
    }
    glLoadMatrixf(f.view.m);
    lightManager.maxLights = saved;
    if (others) SubmitDrawnCommands();
    TogetherPass(f, rs, true);
}

void SceneRenderer::DrawList(const FrameRecord& f, CRenderState& rs, const RenderableList& list, bool submitFirst) {
    const int saved = lightManager.maxLights;
    AmbientAndEmissionOnly(lightManager, rs, 10000.0f);
    ReadCulling(f, rs);
    DrawEach(rs, list, f.viewProjection, submitFirst, f.together);
    lightManager.maxLights = saved;
}

void SceneRenderer::ReadCulling(const FrameRecord& f, CRenderState& rs) const {
    ShownFaces& faces = rs.faces;
    // The warm-up's members draw as if in view, wherever they are.
    faces.known = f.facesKnown;
    faces.keptWinding = 0;
    if (!faces.known || glIsEnabled(GL_CULL_FACE) == GL_FALSE) return;
    GLint mode = GL_BACK, front = GL_CCW;
    glGetIntegerv(GL_CULL_FACE_MODE, &mode);
    glGetIntegerv(GL_FRONT_FACE, &front);
    const int frontWinding = front == GL_CW ? -1 : 1;
    faces.keptWinding = mode == GL_BACK ? frontWinding : mode == GL_FRONT ? -frontWinding : 0;
    faces.SetViewport(f.viewport); // the frame's, read as it started
}

void SceneRenderer::LightPasses(const FrameRecord& f, CRenderState& rs) {
    lightManager.SetAmbientOn(false);
    BlackAmbientAndEmission(rs);
    rs.diffuseScale = 1.0f;
    rs.additive = true;
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < f.lights.size(); ++i) {
        rs.highlightTexture = m_highlightMaps[i];
        const FrameLight& light = f.lights[i];
        LightPass(f, rs, light);
        if (light.fold) FoldShadowCounts(f, i);
        SubmitDrawnCommands();
    }
    if (f.together) TogetherPass(f, rs, false);
}

void SceneRenderer::LightPass(const FrameRecord& f, CRenderState& rs, const FrameLight& light) {
    if (light.scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(light.scissor.x, light.scissor.y, light.scissor.width, light.scissor.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    if (light.shadowed) {
        // Bits below a folded shadow are 0 already.
        if (!m_stencilClear && !f.warming && light.countBits == kAllBits) {
            glStencilMask(kAllBits);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
        m_stencilClear = false;
        ShadowPass(f, light, light.mutualVolumes);
        LitPass(f, rs, light, light.litAlone);
        ShadowPass(f, light, light.aloneVolumes);
    } else {
        // Another light's counts must not darken this one.
        glDisable(GL_STENCIL_TEST);
        LitPass(f, rs, light, light.litAlone);
    }
    LitPass(f, rs, light, light.litMutual);
}

void SceneRenderer::ShadowPass(const FrameRecord& f, const FrameLight& light, const FrameVolumes& volumes) {
    MarkFramePass("shadow volumes");
    lightManager.SetLighting(false);
    glShadeModel(GL_FLAT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthFunc(GL_LESS);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, kAllBits);
    glStencilMask(light.countBits);
    // Depth-pass counts only what lies between the near plane and the
    // surface, all of it above the floor: the volumes' sides are cut off
    // under it instead of filling the screen down to their vanishing point.
    const bool cut = std::isfinite(f.shadowFloor);
    if (cut) {
        m_clipFloor = std::numeric_limits<float>::quiet_NaN();
        ClipBelow(f, f.shadowFloor);
    }
    // The models' volumes go out with the state of their draws set once for
    // each run; any other member draws its own from the state a volume's
    // draw leaves.
    BeginShadowVolumes();
    m_clipOn = -1;
    for (const FrameVolume& volume : volumes.offScreen) DrawShadowVolume(f, volume, *light.light, cut);
    int sent = 0;
    for (const FrameVolume& volume : volumes.visible) {
        DrawShadowVolume(f, volume, *light.light, cut);
        if (++sent % kVolumesPerSubmit == 0) SubmitDrawnCommands();
    }
    EndShadowVolumes();
    glLoadMatrixf(f.view.m);
    glDisable(GL_CLIP_PLANE0);
    if (sent % kVolumesPerSubmit != 0) SubmitDrawnCommands();
}

void SceneRenderer::DrawShadowVolume(const FrameRecord& f, const FrameVolume& volume, const CLight& light,
                                     bool cut) {
    CRenderable* r = volume.member;
    const bool noCaps = volume.noCaps;
    // Another member's volume is drawn from the state a model's leaves.
    if (!ModelOf(r)) {
        BreakShadowVolumes();
        m_clipOn = -1;
    }
    // Warming up, a volume is counted both ways.
    for (const bool withoutCaps : {noCaps, !noCaps}) {
        if (withoutCaps != noCaps && !f.warming) break;
        const bool clip = cut && withoutCaps;
        if (clip) ClipBelow(f, withoutCaps == noCaps ? volume.floor : f.shadowFloor);
        if (m_clipOn != (clip ? 1 : 0)) {
            if (clip) glEnable(GL_CLIP_PLANE0);
            else glDisable(GL_CLIP_PLANE0);
            m_clipOn = clip ? 1 : 0;
        }
        MemberFrame(f.view, r);
        const Vec3 q = ToLocal(r, light.position);
        r->DrawShadowVolume(q.x, q.y, q.z, withoutCaps);
    }
}

void SceneRenderer::ClipBelow(const FrameRecord& f, float floor) {
    if (floor == m_clipFloor) return;
    m_clipFloor = floor;
    const GLdouble above[4] = {0.0, 0.0, 1.0, -static_cast<GLdouble>(floor)};
    // Between members or before the first: each member loads its frame.
    glLoadMatrixf(f.view.m);
    glClipPlane(GL_CLIP_PLANE0, above);
}

void SceneRenderer::LitPass(const FrameRecord& f, CRenderState& rs, const FrameLight& light,
                            const RenderableList& list) {
    MarkFramePass("lit");
    glShadeModel(GL_SMOOTH);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_EQUAL);
    glStencilFunc(GL_EQUAL, 0, light.countBits);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    lightManager.SetLighting(true);
    if (!lightManager.SelectSingleLight(*light.light, kOrigin, kSingleLightRadius)) return;
    ReadCulling(f, rs);
    // The glint the highlight map holds, its reach two texels longer: GL
    // filters the map linearly, reading the texels around a point.
    const CTexture* map = rs.highlightTexture;
    SpecularGlint glint;
    ShownFaces& faces = rs.faces;
    faces.glintKnown = map && map->width > 0 && map->width == map->height && lightManager.PaintedGlintOf(map, glint);
    if (faces.glintKnown) {
        const float side = static_cast<float>(map->width);
        faces.glintS = glint.s / side;
        faces.glintT = 1.0f - glint.t / side; // the glint's t counts down the map
        faces.glintReach = kGlintReach + 2.0f / side;
    }
    DrawEach(rs, list, f.viewProjection, false, nullptr, &light.light->position);
    faces.glintKnown = false;
}

void SceneRenderer::FoldShadowCounts(const FrameRecord& f, std::size_t index) {
    // Where the counts in the bits below `bit` are not 0, the light's bits
    // become `bit` alone: the stencil test compares the bits under the
    // mask, and the replacement writes the reference through the bits the
    // light counts in. A count of exactly `bit` is a shadow already; a box
    // gone over twice changes nothing the second time. Only the rectangles
    // the counts lie in are gone over.
    const FrameLight& light = f.lights[index];
    const GLuint bit = light.shadowBit;
    const std::vector<WindowBox>& boxes = f.shadowBoxes[1u << index];
    if (boxes.empty()) return;
    MarkFramePass("shadow folds");
    lightManager.SetLighting(false);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_TEXTURE_2D);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, bit, bit - 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(light.countBits);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (const WindowBox& box : boxes) {
        Scissor(box);
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(0);
}

void SceneRenderer::TogetherPass(const FrameRecord& f, CRenderState& rs, bool depthPass) {
    const int count = static_cast<int>(f.lights.size());
    int shadowed[LightsTogether::kMostLights] = {};
    int shadowedCount = 0;
    GLuint foldedBits = 0;
    // No shadow is counted before the depth pass.
    for (int i = 0; i < count && !depthPass; ++i) {
        const GLuint bit = f.lights[static_cast<std::size_t>(i)].shadowBit;
        if (bit != 0) {
            shadowed[shadowedCount++] = i;
            foldedBits |= bit;
        }
    }
    // The depth pass draws the pixels in no shadow; the light passes then
    // those in one, or all where the depth pass laid the depth alone.
    const int firstClass = depthPass || !f.litDepthPass ? 0 : 1;
    const int classes = depthPass ? 1 : 1 << shadowedCount;
    if (firstClass >= classes) return;
    MarkFramePass(depthPass ? "ground lit" : "ground in shadow");
    const CRenderState outside = rs;
    const bool ambientWasOn = lightManager.AmbientOn();
    GLint depthFunc = GL_LEQUAL;
    if (depthPass) {
        // The light passes' material: the program adds the ambient pass's
        // light itself.
        lightManager.SetAmbientOn(false);
        BlackAmbientAndEmission(rs);
        rs.diffuseScale = 1.0f;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
        glDisable(GL_STENCIL_TEST);
    }
    glDisable(GL_SCISSOR_TEST);
    glShadeModel(GL_SMOOTH);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Its pixels are those where it is nearest or level with the nearest.
    glDepthFunc(depthPass ? GL_LEQUAL : GL_EQUAL);
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    lightManager.SetLighting(true);
    glLoadMatrixf(f.view.m);
    LightsTogether& together = rs.together;
    together.step = LightsTogether::Step::Lit;
    together.lights = count;
    together.packedHighlight = m_packedHighlight;
    together.sceneAmbient = f.sceneAmbient;
    for (int i = 0; i < count; ++i) {
        f.lights[static_cast<std::size_t>(i)].light->Apply(GL_LIGHT0 + static_cast<GLenum>(i));
        together.highlight[i] = m_highlightMaps[static_cast<std::size_t>(i)];
        std::copy(std::begin(f.togetherLights[i].window), std::end(f.togetherLights[i].window), together.window[i]);
    }
    rs.additive = false; // the ambient term is in: the colour is written
    // One draw for each set of lights whose shadow the pixels lie in, held
    // to the rectangle their shadows share.
    for (int inShadow = firstClass; inShadow < classes; ++inShadow) {
        GLuint reference = 0;
        unsigned set = 0; // bit i: light i's shadow
        for (int i = 0; i < count; ++i) together.reach[i] = f.togetherLights[i].reaches ? 1.0f : 0.0f;
        for (int k = 0; k < shadowedCount; ++k) {
            if ((inShadow & (1 << k)) == 0) continue;
            together.reach[shadowed[k]] = 0.0f;
            reference |= f.lights[static_cast<std::size_t>(shadowed[k])].shadowBit;
            set |= 1u << shadowed[k];
        }
        if (shadowedCount == 0) {
            glDisable(GL_STENCIL_TEST);
        } else {
            glEnable(GL_STENCIL_TEST);
            if (shadowedCount == 1) glStencilFunc(inShadow ? GL_NOTEQUAL : GL_EQUAL, 0, kAllBits);
            else glStencilFunc(GL_EQUAL, reference, foldedBits);
        }
        for (const WindowBox& box : f.shadowBoxes[set]) {
            together.boxed = set != 0;
            together.box[0] = box.x0;
            together.box[1] = box.y0;
            together.box[2] = box.x1;
            together.box[3] = box.y1;
            if (set == 0) glDisable(GL_SCISSOR_TEST);
            else Scissor(box);
            DrawOne(rs, f.together, f.viewProjection, LightsTogether::Step::Lit);
        }
    }
    glLoadMatrixf(f.view.m);
    glDisable(GL_SCISSOR_TEST);
    // The light passes select their own lights; the depth pass had none.
    for (int i = depthPass ? 0 : 1; i < count; ++i) glDisable(GL_LIGHT0 + static_cast<GLenum>(i));
    if (depthPass) {
        glDepthFunc(static_cast<GLenum>(depthFunc));
        lightManager.SetAmbientOn(ambientWasOn);
    }
    rs = outside;
}

void SceneRenderer::NonOpaquePass(const FrameRecord& f, CRenderState& rs, bool ambientWasOn) {
    MarkFramePass("non-opaque");
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    if (ambientWasOn) {
        lightManager.SetAmbientOn(true);
        DrawList(f, rs, f.nonOpaque);
    }
    // Unlit, textured and both faces from here on, for the outlines and
    // the blended quads.
    lightManager.SetLighting(false);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::OutlinePass(const FrameRecord& f) {
    MarkFramePass("outlines");
    BindTexture(GetTexture(kStrokeTexture));
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // A stroke pixel whose alpha comes out 0 leaves the frame as it was
    // (the pass writes neither depth nor stencil): the rasteriser skips
    // blending and storing the clear parts of the stroke texture.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    // The models' strokes go out with the client arrays set once for each
    // run of them; any other member draws with the arrays as they were.
    // The front end listed the models in the order drawn here.
    std::size_t nextModel = 0;
    bool strokes = false;
    for (const RenderableList* list : {&f.opaque, &f.nonOpaque}) {
        for (CRenderable* r : *list) {
            const bool model = nextModel < f.outlineModels.size() && f.outlineModels[nextModel].second == r;
            CModelInstance* outlined = model ? f.outlineModels[nextModel++].first : nullptr;
            if (outlined) outlined->ViewOutlineIn(f.OutlineView(r));
            if (model != strokes) {
                if (model) BeginOutlineStrokes();
                else EndOutlineStrokes();
                strokes = model;
            }
            const Vec3 e = ToLocal(r, f.eye);
            MemberFrame(f.view, r);
            r->DrawOutline(e.x, e.y, e.z);
            // Left to no other draw, where the member drew no outline.
            if (outlined) outlined->ViewOutlineIn(ShownFaces{});
        }
    }
    glLoadMatrixf(f.view.m);
    if (strokes) EndOutlineStrokes();
    glDisable(GL_ALPHA_TEST);
    OutlineWorker().Finish();
}

void SceneRenderer::BlendedPass(const FrameRecord& f, CRenderState& rs) {
    MarkFramePass("blended");
    lightManager.SetLighting(true);
    // A pixel whose alpha comes out 0 leaves the frame as it was under both
    // blend functions of the pass, (source alpha, one minus source alpha)
    // and (source alpha, one), and fog leaves alpha alone; depth writes are
    // off and the stencil is not written. So the alpha test drops such
    // pixels, and the rasteriser skips blending and storing the clear parts
    // of the quads' textures: the same picture for less fill.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_BLEND);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glDepthMask(GL_FALSE);
    if (!m_unlitBlended) m_unlitBlended = std::make_unique<CBlendedBatch>();
    CBlendedBatch& unlit = *m_unlitBlended; // runs of quads no light reaches
    lightManager.SetAmbientOn(true);
    // The light model's ambient the manager has just handed GL.
    const ColorRGBA ambient = lightManager.ModelAmbient();
    const GLfloat modelAmbient[4] = {ambient.r, ambient.g, ambient.b, ambient.a};
    // The first quad always sets its texturing: until then texturing is on
    // with whatever the outlines left bound.
    bool textureSet = false;
    CTexture* current = nullptr;
    const std::size_t count = f.blended.size();
    for (std::size_t i = 0; i < count; ++i) {
        const FrameBlended& entry = f.blended[i];
        CBlendedRenderable* b = entry.quad;
        if (!textureSet || b->texture != current) {
            textureSet = true;
            current = b->texture;
            if (current) {
                glEnable(GL_TEXTURE_2D);
                BindTexture(current);
            } else {
                glDisable(GL_TEXTURE_2D);
            }
        }
        lightManager.SetAmbientOn(true);
        AmbientAndEmissionOnly(lightManager, rs, 1000.0f);
        if (!b->lit) {
            // It and the unlit quads after it that share its texture and
            // blending, in one draw.
            for (;; ++i) {
                unlit.Add(*f.blended[i].quad, rs, modelAmbient);
                if (i + 1 == count) break;
                const CBlendedRenderable* next = f.blended[i + 1].quad;
                if (next->lit || next->texture != current || next->additive != b->additive) break;
            }
            unlit.Draw(rs.additive || b->additive);
            continue;
        }
        b->DrawQuad(rs);

        lightManager.SetAmbientOn(false);
        rs.additive = true;
        BlackAmbientAndEmission(rs);
        rs.diffuseScale = 1.0f;
        rs.specularScale = 1.0f;
        for (std::uint32_t k = 0; k < entry.lightCount; ++k) {
            const CLight& light = *f.blendedLights[entry.firstLight + k];
            if (lightManager.SelectSingleLight(light, kOrigin, kSingleLightRadius)) b->DrawQuad(rs);
        }
    }
    glDisable(GL_ALPHA_TEST);
}

void SceneRenderer::CloseFrame(bool ambientWasOn, int savedMaxLights) {
    lightManager.SetAmbientOn(ambientWasOn);
    lightManager.maxLights = savedMaxLights;
    lightManager.SetLighting(false);
    glDisable(GL_DEPTH_TEST);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawOverlays() {
    MarkFramePass("overlays");
    for (CSceneOverlay* overlay : m_overlays) {
        glPushMatrix();
        overlay->Draw();
        glPopMatrix();
    }
}
