// The engine's one light: a positional OpenGL light, point or spot, with
// three attenuation terms and three colours. Lights are embedded in the
// objects that own them (light-sprite emitters, editor and screen previews,
// model imprints) and are plain members of a light manager's list
// (scene/light_manager.h), which rates them for a point and applies at most
// eight. The owner owns the light; the light owns its volume and leaves its
// manager's list when destroyed.
//
// A spot light also keeps the space it can reach as a convex volume (a
// truncated pyramid around its cone) with the box around it; the scene
// renderer culls and scissors with them. Whoever changes position,
// direction, aimAtTarget, range or spotCutoff of a spot light sets
// volumeDirty, and whoever rebuilds the volume clears it.
#pragma once

#include "core/color_rgba.h"
#include "core/handle_list.h"
#include "core/matrix.h"
#include "core/vector.h"
#include "render/convex_volume.h"

#include <istream>
#include <ostream>
#include <string>

class CTexture;
struct LightRecord;

// The glint a light paints on its highlight map: the centre in texels (s
// across, t down the map) and the brightness (0 on the map's rim).
struct SpecularGlint {
    float s = 0.0f;
    float t = 0.0f;
    float brightness = 0.0f;
};

// How far a glint's light reaches from its centre, in widths of its map:
// every texel farther out stays black.
constexpr float kGlintReach = 0.333f;

// The light's membership in its manager's list: the manager (none when in no
// list) and the light's place there (-1 when in none).
class CLightHandle : public THandleListMember {};

class CLight : public CLightHandle {
public:
    CLight() = default;
    ~CLight() override = default;

    // Sets up and enables GL light lightId (GL_LIGHT0 to GL_LIGHT7) from the
    // fields under the current modelview matrix: always positional, the spot
    // direction as stored (or towards the target), never GL_SPECULAR.
    void Apply(unsigned lightId) const;
    // How much the light matters to an object of that bounding radius at that
    // point: the diffuse lightness over the attenuation at the distance left
    // outside the radius (its square floored at 0.01); 0 below 0.01.
    float Influence(const Vec3& point, float radius) const;
    // True for a spot light whose cone has a volume: a cut-off strictly
    // between 0 and 90 degrees and a positive range. Other spot lights are
    // culled and scissored like point lights.
    bool HasSpotVolume() const;
    // Rebuilds volume, volumeMin and volumeMax from the spot fields; a light
    // without a spot volume gets an empty volume and the box of its position.
    // Leaves volumeDirty to the caller.
    void UpdateVolume();
    // The level editor's top-view icon at the light's x and y, 3 units wide,
    // with IconLabel in outlined digits, in the caller's current frame.
    void DrawEditorIcon() const;
    // The icon's text: the height (position z) truncated toward zero.
    std::string IconLabel() const;
    // The shadow-caster volume: the convex hull of position and the view
    // volume (eight corners in the box numbering, its six planes in face
    // order), the region from which an object can throw this light's shadow
    // into view. Corners: the eight view corners, then position. Faces: the
    // view faces the light does not see, then one triangle from the light
    // over each silhouette edge of the view volume. For a light outside the
    // view only (the caller tests); when fewer than three silhouette corners
    // come out (a light inside, or rounding at a face), or the view volume is
    // not a box, the result has no planes and so lets every caster through.
    CConvexVolume BuildShadowCasterVolume(const CConvexVolume& view) const;
    // Where the glint lies on a sphere map of width x height texels as the
    // viewer of view sees it at point, and how bright it is there.
    SpecularGlint GlintFor(const Matrix4& view, const Vec3& point, float width, float height) const;
    // Paints the glint, in the specular colour, into texture (a sphere map of
    // its size); nothing without a texture.
    void DrawSpecularMap(const SpecularGlint& glint, CTexture* texture) const;

    // The 98-byte light record (scene/light_record.h). Save is false when the
    // stream fails; Load is false on a short record and then changes nothing.
    bool Save(std::ostream& out) const;
    bool Load(std::istream& in);
    LightRecord ToRecord() const;
    void FromRecord(const LightRecord& record); // also sets volumeDirty

    CConvexVolume volume;
    Vec3 volumeMin;
    Vec3 volumeMax;
    bool volumeDirty = true;
    float range = 100.0f;
    bool castsShadows = true;
    Vec3 position;
    Vec3 direction{0.0f, 0.0f, -1.0f};
    bool aimAtTarget = false; // direction is the point the spot aims at
    bool isSpot = false;
    float spotCutoff = 30.0f; // half-angle of the cone, degrees
    float spotExponent = 2.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    ColorRGBA diffuse{1.0f, 1.0f, 1.0f};
    ColorRGBA ambient{0.0f, 0.0f, 0.0f};
    ColorRGBA specular{1.0f, 1.0f, 1.0f}; // the highlight map and the icon; not given to GL

    // The spot axis: direction, or direction minus position when aiming.
    Vec3 SpotAxis() const;
};

// (largest + smallest) / 2 of red, green and blue; alpha plays no part.
float ColourLightness(const ColorRGBA& c);

// Paints count glints into texture (a sphere map of its size): black, then
// each glint in its colour. Alone (packed false, count 1) the glint fills
// every channel, as DrawSpecularMap paints it; packed, glint i goes into
// channel i only (red, green, blue, at most three; one of no brightness is
// left out) and alpha stays 1, so that each channel holds, texel for texel,
// what that glint's own map holds in its red. Nothing without a texture.
void DrawSpecularGlints(CTexture* texture, const SpecularGlint* glints, const ColorRGBA* colours, int count,
                        bool packed);
