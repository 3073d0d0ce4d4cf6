// What a renderable's Draw is told about how to draw: blending, texturing,
// scales or replacements for each material colour, a replacement texture,
// the current light's highlight texture, the camera's view matrix and which
// triangles GL can show. The
// defaults draw a model with its own colours and textures, alpha blended,
// without the highlight pass. The record owns none of its textures.
#pragma once

#include "core/color_rgba.h"
#include "core/matrix.h"
#include "core/vector.h"

class CTexture;

// The ambient term and up to three lights laid on in one draw by a member
// that can (the ground, which covers most of the frame: each pass over it
// costs the rasteriser most of a pass over the window). The scene has such
// a member make what its draws read (step Prepare: its tiles, drawn into
// textures) first in the ambient pass and draws it lit last in that pass,
// as in no light's shadow (step Lit); it counts every light's shadows into
// stencil bits of its own, and then draws it once for each combination of
// lights whose shadows a pixel can lie in (step Lit), the stencil picking
// the pixels of each; the member writes the colour the ambient pass and
// the light passes would have added up. (Step Depth, its depth alone, for
// tests comparing the frame with the one of the depth laid first.)
struct LightsTogether {
    enum class Step { None, Prepare, Depth, Lit };
    static constexpr int kMostLights = 3;
    Step step = Step::None;
    int lights = 0;                     // GL_LIGHT0 onwards hold them
    float reach[kMostLights] = {};      // 1: the light reaches this draw's pixels; 0: it does not
    CTexture* highlight[kMostLights] = {}; // each light's highlight map, or none
    // The maps in one, light i's in channel i (the light manager's
    // GetPackedSpecularMaps), read in their stead where there is one.
    CTexture* packedHighlight = nullptr;
    // The window rectangle each light is confined to, x0, y0, x1, y1 (a
    // pixel whose centre lies inside is lit).
    float window[kMostLights][4] = {};
    ColorRGBA sceneAmbient; // the light model's ambient colour of the ambient pass
    // The window rectangle (x0, y0, x1, y1) the draw is scissored to, when
    // boxed: parts wholly outside it may be left out.
    bool boxed = false;
    int box[4] = {};
};

// The triangles of a draw that GL can show, where the scene knows how it
// culls: the matrix from the member's own coordinates to clip space (the
// projection times the modelview the draw runs under), the viewport's
// corner and half size in pixels, and the winding in the window GL keeps.
// A model then sends only the triangles that wind that way, or too nearly
// edge-on to tell (what GL culls draws no pixel), and that hold the middle
// of a pixel of the viewport (one that holds none draws none either), and
// keeps its choice for the frame.
struct ShownFaces {
    bool known = false;  // false: every triangle is sent
    int keptWinding = 0; // 1: counter-clockwise in the window, -1: clockwise, 0: both
    Matrix4 toClip;
    int left = 0, bottom = 0, width = 0, height = 0; // the viewport
    float halfWidth = 0.0f, halfHeight = 0.0f;
    // Takes the viewport (left, bottom, width, height) and its half sizes.
    void SetViewport(const int (&viewport)[4]) {
        left = viewport[0];
        bottom = viewport[1];
        width = viewport[2];
        height = viewport[3];
        halfWidth = static_cast<float>(width) * 0.5f;
        halfHeight = static_cast<float>(height) * 0.5f;
    }
    unsigned long long frame = 0; // the scene's frame count: a choice serves one frame
    // In a light pass, where the draw adds one GL light's diffuse light
    // alone (ambient and emission black, no specular): that light's place
    // in the member's coordinates. A triangle whose three corners all turn
    // their normals from it comes out black there, and adding black leaves
    // the frame as it was, so the model leaves it out too.
    bool lit = false;
    Vec3 light;
    // In such a pass's highlight draws, where the highlight map is known:
    // the member's modelview (its coordinates to the eye's), and the disc
    // of the map outside which every texel is black, its centre in texture
    // coordinates and its radius. GL gives each corner its place on the map
    // by the eye's view reflected about its normal (sphere-map
    // coordinates); a triangle whose corners' places enclose no point of
    // the disc comes out black there, and the model leaves it out too.
    bool glintKnown = false;
    Matrix4 toEye;
    float glintS = 0.0f, glintT = 0.0f, glintReach = 0.0f;
};

struct CRenderState {
    bool additive = false;      // blend (SRC_ALPHA, ONE) unless the model sets its own
    bool textured = true;       // materials bind their textures
    float ambientScale = 1.0f;  // below 0: the ambient colour is not set
    float diffuseScale = 1.0f;  // below 0: not set
    float specularScale = 1.0f; // the highlight pass runs only above 0
    float emissionScale = 1.0f; // below 0: not set
    float alphaScale = 1.0f;    // on diffuse and highlight alpha and material alpha
    bool overrideAmbient = false;
    bool overrideDiffuse = false;
    bool overrideSpecular = false; // also draws the highlight pass for every material
    bool overrideEmission = false;
    ColorRGBA ambientColor;
    ColorRGBA diffuseColor;
    ColorRGBA specularColor;
    ColorRGBA emissionColor;
    CTexture* textureOverride = nullptr;  // bound instead of each material's texture
    CTexture* highlightTexture = nullptr; // laid on with sphere-map coordinates
    Matrix4 viewMatrix;                   // all zero until whoever draws fills it
    LightsTogether together;              // step None outside the scene's passes that use it
    ShownFaces faces;                     // unknown outside the scene's passes that cull
};
