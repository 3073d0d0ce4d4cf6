// The paint items that leave marks on the ground: the paint swirl (the
// paint under a disc captured and drawn back twisted, swollen or shifted),
// the model imprint (a posed model printed flat with a stroked outline) and
// the ground decal (a rotated, coloured, textured rectangle with an optional
// shine pass). Their makers (scripts through decal_texture_make, characters,
// push circles, vortices, explosions) fill one in and hand it to a terrain
// with CTerrain::QueuePaint, which draws it into every paint tile it
// overlaps at its next paint flush and then deletes it.
//
// A swirl owns its captured texture, a scratch texture of the texture
// library handed back when the swirl goes (the next capture of its size
// takes it up again, sparing a painting update the making of a texture);
// an imprint owns
// its model instance but not the model's description (the model library's);
// a decal owns nothing, its textures stay the texture library's.
//
// Besides, the terrain the script commands paint on: the world installs a
// source answering the action world's terrain (null when there is none).
#pragma once

#include "core/color_rgba.h"
#include "core/vector.h"
#include "render/render_state.h"
#include "scene/model_instance.h"
#include "terrain/paint_item.h"

class CScriptWorld;
class CTerrain;
class CTexture;

class CPaintSwirl : public CPaintItem {
public:
    static constexpr int kSegments = 32; // around the disc
    static constexpr int kRings = 6;     // from the rim inwards

    CPaintSwirl() = default;
    ~CPaintSwirl() override; // releases the capture, when there is one

    // Side in pixels of the capture for a disc of that radius: 512, 256, 128,
    // 64 or 32 as 75 × radius is above 128, 64, 32, 16 or not (a bound itself
    // takes the smaller side).
    static int CaptureSide(float radius);
    // Replaces the capture with a fresh copy of the terrain's paint under the
    // disc.
    void CaptureFromTerrain(CTerrain& terrain);

    void GetBounds(Vec2* min, Vec2* max) override;
    // The warped disc drawn with blending off and nearest filtering, so it
    // replaces colour and alpha inside the disc; the capture is left
    // filtering linearly.
    void Draw() override;
    // While the swell and the offset together stay within a radius, no
    // point of the mesh leaves the disc.
    bool DrawsWithinBounds() const override;

    // The mesh of the disc in units of the radius about the centre, index
    // segment × kRings + ring (ring 0 the rim): where each point samples the
    // capture and where it is drawn.
    void BuildMesh(Vec2* texCoords, Vec2* vertices) const;

    CTexture* texture = nullptr;
    Vec2 centre{0.0f, 0.0f};
    float radius = 1.0f;
    float twist = 0.0f; // degrees at the centre, falling off with the square of the distance
    float swell = 0.0f; // radial push at the centre in radii, falling off the same way
    Vec2 offset{0.0f, 0.0f}; // shift of the centre in radii, falling off linearly
};

class CModelImprint;

// The printed model: a model instance placed by its imprint.
class CImprintModel : public CModelInstance {
public:
    explicit CImprintModel(CModelImprint* imprint) : owner(imprint) {}
    // A translation to the imprint's position, then its rotation (left out
    // at a rotation length of 0.0001 or less).
    const float* ComputeWorldMatrix(float* scratch) override;

    CModelImprint* owner;
};

class CModelImprint : public CPaintItem {
public:
    CModelImprint() = default;

    // Attaches the model to the source's description (when it has one) and,
    // when the vertex counts agree, copies the source's pose into it.
    CModelImprint& CopyPose(const CModelInstance& source);

    // The x and y of the model's world box, its matrices and box recomputed.
    void GetBounds(Vec2* min, Vec2* max) override;
    // The model squashed to a tenth of its height, fully lit, colour only
    // (the tiles' alpha untouched), then its outline stroked.
    void Draw() override;

    CImprintModel model{this};
    Vec2 position{0.0f, 0.0f};
    Vec3 rotation;           // axis × angle in radians
    CRenderState renderState;
    bool drawOutline = true;

private:
    // Every matrix and the world box recomputed at the next query.
    void MarkPlacementStale();
};

class CGroundDecal : public CPaintItem {
public:
    // The axis-aligned box of the rotated rectangle.
    void GetBounds(Vec2* min, Vec2* max) override;
    // A colour pass (blended or added, alpha untouched) when it has a
    // texture, then a shine pass on alpha alone when shine is not 0.
    void Draw() override;
    // Its quad is the rectangle.
    bool DrawsWithinBounds() const override { return true; }

    CTexture* texture = nullptr;
    CTexture* maskTexture = nullptr; // none: the shine pass uses texture
    Vec2 position{0.0f, 0.0f};
    Vec2 size{0.0f, 0.0f};
    float rotation = 0.0f; // radians, counter-clockwise seen from above
    ColorRGBA color{1.0f, 1.0f, 1.0f}; // alpha 1
    bool additive = false;
    float shine = 0.0f; // above 0 adds to the tiles' alpha, below 0 scales it down
};

// Where decal_texture_make finds its terrain: the world installs a source
// answering the terrain of the world a call acts on
// (ScriptCallContext::world). Null uninstalls.
using PaintTerrainSource = CTerrain* (*)(CScriptWorld* world);
void SetPaintTerrainSource(PaintTerrainSource source);
// That world's terrain; null without a source or a world.
CTerrain* WorldTerrain(CScriptWorld* world);
