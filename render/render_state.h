// What a renderable's Draw is told about how to draw: blending, texturing,
// scales or replacements for each material colour, a replacement texture,
// the current light's highlight texture and the camera's view matrix. The
// defaults draw a model with its own colours and textures, alpha blended,
// without the highlight pass. The record owns none of its textures.
#pragma once

#include "core/color_rgba.h"
#include "core/matrix.h"

class CTexture;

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
};
