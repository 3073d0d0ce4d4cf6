// The lights of one scene and its ambient colour. The scene renderer of every
// world embeds one; previews and model imprints make local ones. Asked for a
// point and a bounding radius, the manager rates its lights there and enables
// the strongest, at most maxLights (8), as GL_LIGHT0 upwards. It also owns the
// lighting switch, the ambient term with timed fades, and the specular
// highlight maps: a 256 x 256 sphere-map texture for each light asked for,
// holding that light's glint for the shine passes. A map is painted straight
// into its texture through a framebuffer object where the context has them,
// else through the screen's corner (copying the frame buffer twice); either
// way the renderer first finishes what it was given, so a map is painted
// again only when its glint moved (the light or the eye turned), its colour
// changed or its texture was made anew (a new context). Where the context
// also copies texels between textures (scene/tex_fx.h's CopyTexture), a map
// is painted into the manager's one canvas and copied into its texture at
// once, so the texture the shine passes bind is never a drawing target and
// binding it does not make the driver finish the frame's passes so far.
//
// The manager does not own its lights (they leave the list when destroyed,
// and a destroyed manager detaches those still in it); it owns the highlight
// maps and the canvas, textures of the library, released when the manager
// dies or, for a light that left the list, when another light's map is made. Every
// operation but construction issues GL calls in the current context.
#pragma once

#include "core/color_rgba.h"
#include "core/handle_list.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "scene/light.h"

#include <cstdint>
#include <vector>

class CTexture;

class CLightManager : public THandleList<CLight> {
public:
    CLightManager() = default; // no GL call
    ~CLightManager() override;

    // On enables GL_LIGHTING and GL_COLOR_MATERIAL; off disables both.
    void SetLighting(bool on);
    // Sets the ambient colour at once (and applies it), or fades to it over
    // fadeTime seconds when that is above 0, starting from the colour shown
    // now.
    void SetAmbient(const ColorRGBA& colour, float fadeTime);
    // Switches the ambient term (black while off); nothing when unchanged.
    void SetAmbientOn(bool on);
    bool AmbientOn() const { return m_ambientOn; }
    // The ambient colour of this moment.
    ColorRGBA GetAmbient() const;
    // The light model's ambient as ApplyAmbient hands it to GL: this
    // moment's colour with alpha 1, black while the term is off.
    ColorRGBA ModelAmbient() const;
    // Hands the ambient term to GL's light model.
    void ApplyAmbient() const;
    // Advances a running fade; a fade stands still while the term is off.
    void Update(float dt);

    // Enables the lights that matter most at point for an object of that
    // radius as GL_LIGHT0 upwards (in list order while no more than maxLights
    // count, else the strongest first) and disables the rest of the eight.
    void SelectLights(const Vec3& point, float radius) const;
    // Enables light alone as GL_LIGHT0 when it has any influence there and
    // returns true; otherwise returns false and leaves GL alone.
    bool SelectSingleLight(const CLight& light, const Vec3& point, float radius) const;
    // Light's highlight map as the viewer of view sees point, made at first
    // use and painted when its glint is not the one it holds; none without a
    // light or for a specular colour whose lightness is below 0.002.
    CTexture* GetSpecularMap(const CLight* light, const Matrix4& view, const Vec3& point);
    // The map kept for light; none before its first.
    CTexture* SpecularMapOf(const CLight* light) const;
    // The glint a light's map (as GetSpecularMap returned it) holds, as
    // painted; false for any other texture.
    bool PaintedGlintOf(const CTexture* map, SpecularGlint& glint) const;
    // One map holding the highlight maps of the lights of a draw that reads
    // them all at the same sphere-map point: maps[i] (as GetSpecularMap
    // returned it this frame, or none) in channel i, red, green, blue. Made
    // at first use and painted again when one of the maps was, from the
    // glints and colours the maps were painted with, so each channel is its
    // map's red texel for texel. None for fewer than two or more than three
    // maps' places, when none is a map, or when a map's colour is not grey
    // (its red, green and blue the same), whose channels would differ.
    CTexture* GetPackedSpecularMaps(CTexture* const* maps, int count);

    // Most lights enabled at once; owners may change it (0 switches every GL
    // light off in SelectLights).
    int maxLights = 8;

private:
    ColorRGBA m_currentAmbient{0.2f, 0.2f, 0.2f}; // now, or where the running fade started
    ColorRGBA m_targetAmbient{0.2f, 0.2f, 0.2f};  // where the running fade ends
    float m_fadeElapsed = 0.0f;
    float m_fadeDuration = -1.0f; // -1 while no fade runs
    float m_fadeFraction = 0.0f;
    bool m_ambientOn = true;

    // One light's highlight map and what was last painted into it.
    struct SpecularMap {
        const CLight* light = nullptr;
        CTexture* texture = nullptr;
        SpecularGlint glint;
        ColorRGBA colour;
        std::uint32_t generation = 0; // the texture's when painted
        std::uint64_t painting = 0;   // which painting of the manager's it holds
    };
    // Paints glints into texture, through the canvas where the context
    // copies textures (see the top).
    void PaintGlints(CTexture* texture, const SpecularGlint* glints, const ColorRGBA* colours, int count,
                     bool packed);

    std::vector<SpecularMap> m_specularMaps;
    CTexture* m_canvas = nullptr; // what maps are painted into before their copy, made at first use
    std::uint64_t m_paintings = 0; // maps painted so far, each painting's number unique
    // The packed map and the paintings of the maps it was painted from (0
    // for a place without a map).
    CTexture* m_packed = nullptr;
    std::uint64_t m_packedFrom[3] = {};
    std::uint32_t m_packedGeneration = 0;
};
