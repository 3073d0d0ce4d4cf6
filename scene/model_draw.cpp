// The GL side of models: a description's draw paths (vertex arrays while the
// vertices change, each draw with its index bounds, display lists once they
// stand still, the highlight pass),
// material state, and the instance's renderable draws.
#include "scene/model_desc.h"
#include "scene/model_instance.h"

#include "platform/gl.h"
#include "render/color_material.h"
#include "render/render_state.h"
#include "render/sphere_map.h"
#include "render/texture_manager.h"
#include "shell/font.h"

#include <cstring>

namespace {

constexpr float kHighlightThreshold = 0.002f;

// The colour of a term: the override as given, else the material's red,
// green and blue times the scale with the material's alpha.
ColorRGBA TermColor(bool overridden, const ColorRGBA& override, const ColorRGBA& own, float scale) {
    if (overridden) return override;
    ColorRGBA c;
    return c.Set(own.r * scale, own.g * scale, own.b * scale, own.a);
}

// Whether a term comes out black in a light pass: not set (the pass made
// it black), or set from the material's own colour at scale 0.
bool TermBlack(float scale, bool overridden) { return scale < 0.0f || (scale == 0.0f && !overridden); }

// Within a run of models (BeginModelArrays): the three arrays are on.
bool g_modelArrays = false;

void SwitchModelArrays(bool on) {
    for (const GLenum array : {GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY, GL_NORMAL_ARRAY}) {
        if (on) glEnableClientState(array);
        else glDisableClientState(array);
    }
}

class ClientArrays {
public:
    ClientArrays(const CVertexList& vertices, const std::vector<float>& texCoords) {
        if (!g_modelArrays) SwitchModelArrays(true);
        glVertexPointer(3, GL_FLOAT, 0, vertices.positions.data());
        glNormalPointer(GL_FLOAT, 0, vertices.normals.data());
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    }
    ~ClientArrays() {
        if (!g_modelArrays) SwitchModelArrays(false);
    }
    ClientArrays(const ClientArrays&) = delete;
    ClientArrays& operator=(const ClientArrays&) = delete;
};

} // namespace

void BeginModelArrays() {
    SwitchModelArrays(true);
    g_modelArrays = true;
}

void EndModelArrays() {
    g_modelArrays = false;
    SwitchModelArrays(false);
}

bool CModelMaterial::Shines(const CRenderState& state) const {
    return state.overrideSpecular || specular.r + specular.g + specular.b >= kHighlightThreshold;
}

void CModelMaterial::Apply(bool highlightPass, const CRenderState& state, MaterialsApplied* applied) const {
    MaterialsApplied none;
    MaterialsApplied& before = applied ? *applied : none;
    const bool textured = highlightPass || state.textured || state.textureOverride;
    const CTexture* bound = highlightPass         ? state.highlightTexture
                            : state.textureOverride ? state.textureOverride
                                                    : texture;
    if (!textured) {
        if (!before.known || before.textured) glDisable(GL_TEXTURE_2D);
    } else {
        if (!before.known || !before.textured) glEnable(GL_TEXTURE_2D);
        if (!before.known || !before.textured || before.texture != bound) BindTexture(bound);
    }
    // The ambient, emission and diffuse terms the state sets, in that order.
    ColorMaterialTerm terms[3];
    int count = 0;
    if (state.ambientScale >= 0.0f) {
        ColorRGBA c = TermColor(state.overrideAmbient, state.ambientColor, ambient, state.ambientScale);
        terms[count++] = {GL_AMBIENT, c.Set(c.r, c.g, c.b, 1.0f)};
    }
    if (state.emissionScale >= 0.0f) {
        ColorRGBA c = TermColor(state.overrideEmission, state.emissionColor, emissive, state.emissionScale);
        terms[count++] = {GL_EMISSION, c.Set(c.r, c.g, c.b, 1.0f)};
    }
    const bool overridden = highlightPass ? state.overrideSpecular : state.overrideDiffuse;
    const ColorRGBA& override = highlightPass ? state.specularColor : state.diffuseColor;
    const ColorRGBA& own = highlightPass ? specular : diffuse;
    const float scale = highlightPass ? state.specularScale : state.diffuseScale;
    if (scale >= 0.0f) {
        ColorRGBA c = TermColor(overridden, override, own, scale);
        c.a *= state.alphaScale;
        terms[count++] = {GL_DIFFUSE, c};
    }
    bool same = before.known && before.terms == count;
    for (int i = 0; same && i < count; ++i)
        same = before.term[i] == terms[i].term &&
               std::memcmp(&before.colour[i], &terms[i].colour, sizeof(ColorRGBA)) == 0;
    if (!same) SetColorMaterialTerms(GL_FRONT_AND_BACK, terms, count);
    before.known = true;
    before.textured = textured;
    before.texture = textured ? bound : nullptr;
    before.terms = count;
    for (int i = 0; i < count; ++i) {
        before.term[i] = terms[i].term;
        before.colour[i] = terms[i].colour;
    }
}

void CModelDesc::DrawRun(std::int32_t skin, std::size_t run) const {
    const std::int32_t start = runStarts[static_cast<std::size_t>(skin)][run];
    const std::int32_t count = 3 * (RunEnd(skin, run) - start);
    if (count > 0)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices.data() + 3 * static_cast<std::size_t>(start));
}

void CModelDesc::DrawRunInRange(std::int32_t skin, std::size_t run) const {
    const std::size_t s = static_cast<std::size_t>(skin);
    const std::int32_t start = runStarts[s][run];
    const std::int32_t count = 3 * (RunEnd(skin, run) - start);
    if (count > 0)
        glDrawRangeElements(GL_TRIANGLES, runLowest[s][run], runHighest[s][run], count, GL_UNSIGNED_INT,
                            indices.data() + 3 * static_cast<std::size_t>(start));
}

void CModelDesc::Draw(CModelInstance* instance, const CRenderState& state) {
    const std::vector<CModelLayer>& layers = instance->layers;
    if (layers.empty()) return;
    const bool setBlend = !instance->keepBlendFunc;
    if (setBlend) glBlendFunc(GL_SRC_ALPHA, state.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);

    // From the arrays, the culling passes send only what GL can show, and
    // a light pass adding one light alone (the ambient and emission terms
    // black) not what that light leaves black.
    const bool fromArrays = instance->warmupFrames > 0;
    const bool lightAlone = state.faces.lit && state.additive &&
                            TermBlack(state.ambientScale, state.overrideAmbient) &&
                            TermBlack(state.emissionScale, state.overrideEmission);
    const ShownTriangles* shown = fromArrays ? instance->ShownFor(state.faces, lightAlone) : nullptr;
    // Its highlight draws not what reads black texels of the map alone.
    const bool shinePass = state.highlightTexture && state.specularScale > 0.0f;
    const ShownTriangles* shining = shown && lightAlone && shinePass ? instance->ShineFor(state.faces) : shown;

    // Layers of several skins add up over a black pre-pass that lays down
    // the depth and darkens what lies behind.
    const bool layered = layers.size() >= 2 && !state.additive;
    if (layered) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        if (setBlend) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(0.0f, 0.0f, 0.0f, state.alphaScale);
        // The vertex array alone.
        if (g_modelArrays) {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
        } else {
            glEnableClientState(GL_VERTEX_ARRAY);
        }
        glVertexPointer(3, GL_FLOAT, 0, instance->vertices.positions.data());
        if (shown) {
            const ShownTriangles::Run& all = shown->All();
            if (all.count > 0)
                glDrawRangeElements(GL_TRIANGLES, all.lowest, all.highest, static_cast<GLsizei>(3 * all.count),
                                    GL_UNSIGNED_INT, shown->Indices().data() + 3 * static_cast<std::size_t>(all.first));
        } else {
            glDrawRangeElements(GL_TRIANGLES, lowestIndex, highestIndex, 3 * TriangleCount(), GL_UNSIGNED_INT,
                                indices.data());
        }
        if (g_modelArrays) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
        } else {
            glDisableClientState(GL_VERTEX_ARRAY);
        }
        glEnable(GL_LIGHTING);
        glEnable(GL_COLOR_MATERIAL);
        if (setBlend) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }

    CRenderState layerState = state;
    // Whether any pass turned sphere-map coordinates on (shinePass): the
    // draw leaves them off.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SetSphereMapCoordinates(instance->sphereMap);
        layerState.alphaScale = layers[i].weight * state.alphaScale;
        if (fromArrays) {
            DrawRunsFromArrays(instance->vertices, layers[i].skin, layerState, shown, shining);
            instance->listHolder.DeleteLists();
        } else {
            DrawRunsFromLists(instance->listHolder, layers[i].skin, layerState);
        }
        // Later layers only touch the pixels of the first.
        if (i == 0 && layers.size() > 1) glDepthFunc(GL_EQUAL);
    }
    if (instance->sphereMap || shinePass) SetSphereMapCoordinates(false);
    if (layered && setBlend) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
}

void CModelDesc::DrawRunsFromArrays(const CVertexList& vertices, std::int32_t skin, const CRenderState& state,
                                    const ShownTriangles* shown, const ShownTriangles* shining) {
    const ClientArrays arrays(vertices, texCoords);
    if (!shown) {
        const auto all = [this, skin](std::size_t r) { DrawRunInRange(skin, r); };
        DrawSkinPasses(skin, state, all, all);
        return;
    }
    const auto runsOf = [skin](const ShownTriangles* choice) {
        return [&runs = choice->RunsOf(static_cast<std::size_t>(skin)), from = choice->Indices().data()](std::size_t r) {
            const ShownTriangles::Run& run = runs[r];
            if (run.count > 0)
                glDrawRangeElements(GL_TRIANGLES, run.lowest, run.highest, static_cast<GLsizei>(3 * run.count),
                                    GL_UNSIGNED_INT, from + 3 * static_cast<std::size_t>(run.first));
        };
    };
    DrawSkinPasses(skin, state, runsOf(shown), runsOf(shining ? shining : shown));
}

void CModelDesc::DrawRunsFromLists(DisplayListHolder& holder, std::int32_t skin, const CRenderState& state) {
    const unsigned base = static_cast<unsigned>(FirstRunOf(skin));
    // Without lists (none could be made) nothing is called: the names would
    // belong to someone else.
    const auto call = [&holder, base](std::size_t r) {
        if (holder.listCount == 0) holder.RebuildLists();
        if (holder.listCount > 0) glCallList(holder.firstList + base + static_cast<unsigned>(r));
    };
    DrawSkinPasses(skin, state, call, call);
}

template <typename DrawOneRun, typename DrawShineRun>
void CModelDesc::DrawSkinPasses(std::int32_t skin, const CRenderState& state, DrawOneRun drawRun,
                                DrawShineRun drawShineRun) const {
    const std::size_t s = static_cast<std::size_t>(skin);
    const auto materialOf = [&](std::size_t r) -> const CModelMaterial& {
        return materials[static_cast<std::size_t>(runMaterials[s][r])];
    };
    // Between the runs' materials only their draws go to GL.
    MaterialsApplied applied;
    for (std::size_t r = 0; r < runStarts[s].size(); ++r) {
        materialOf(r).Apply(false, state, &applied);
        drawRun(r);
    }
    if (!state.highlightTexture || !(state.specularScale > 0.0f)) return;
    SetSphereMapCoordinates(true);
    for (std::size_t r = 0; r < runStarts[s].size(); ++r) {
        if (!materialOf(r).Shines(state)) continue;
        materialOf(r).Apply(true, state, &applied);
        drawShineRun(r);
    }
}

void CModelDesc::CompileDisplayLists(const CVertexList& vertices, unsigned& first, int& count) {
    first = 0;
    count = 0;
    if (runCount <= 0) return;
    first = glGenLists(runCount);
    if (first == 0) return;
    count = runCount;
    const ClientArrays arrays(vertices, texCoords);
    unsigned n = 0;
    for (std::size_t s = 0; s < runStarts.size(); ++s)
        for (std::size_t r = 0; r < runStarts[s].size(); ++r) {
            glNewList(first + n++, GL_COMPILE);
            DrawRun(static_cast<std::int32_t>(s), r);
            glEndList();
        }
}

void CModelInstance::Draw(CRenderState* state) {
    if (desc) {
        const CRenderState defaults;
        desc->Draw(this, state ? *state : defaults);
        animateFrames = 2;
    } else {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawTextAt(0, 0, 0, "MODEL DRAWING ERROR: Model not linked to Desc.");
    }
    drawn = true;
}
