// The triangles of a model that GL can show in a frame's view, chosen once
// a frame for each model instance drawn from its vertex arrays: those that
// wind in the window the way GL keeps (ShownFaces in the render state) or
// lie too nearly edge-on, or too near the eye plane, to tell, and whose
// box in the window holds the middle of a pixel of the viewport, with each
// skin's runs of them in the description's order. The passes that cull
// send those alone: a triangle GL culls, or one holding no pixel's middle,
// draws no pixel, so the picture is the same, and the driver neither
// shades nor sets up the rest.
//
// A light pass that adds one light's diffuse light alone (ShownFaces::lit)
// sends fewer still: of those, the triangles with a corner whose normal
// turns towards the light. GL lights a corner by its normal's turn towards
// the light, so a triangle whose corners all turn away comes out black,
// and a pass adding black changes no pixel. Its highlight draws send fewer
// again where the highlight map is known (ShownFaces::glintKnown): of the
// light pass's, the triangles whose corners' places on the map (GL's
// sphere-map coordinates) enclose a point within the glint's reach, or
// within a texel and a rounding doubt of it. GL reads the map for a pixel
// of a triangle between its corners' places, so the rest read black texels
// alone, and adding black changes no pixel.
//
// The instance owns its choices (CModelInstance::ShownFor); each serves
// while the frame, the matrix, the viewport, the winding and, for a light
// pass's, the light's place are those it was made for (the vertices stand
// still while a frame is drawn). Window thread only.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"

#include <cstdint>
#include <vector>

class CModelDesc;
class CVertexList;
struct ShownFaces;

class ShownTriangles {
public:
    // A run's shown triangles: three indices each from `first` (in
    // triangles) in Indices(), and the lowest and highest vertex index
    // they use.
    struct Run {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t lowest = 0;
        std::uint32_t highest = 0;
    };

    // Brings the choice up to date for desc's triangles over these
    // positions seen under faces; false (nothing chosen) where faces is
    // unknown or keeps both windings.
    bool Update(const CModelDesc& desc, const std::vector<Vec3>& positions, const ShownFaces& faces);
    // Brings the choice of a light pass up to date from seen (the choice
    // Update made for faces, taken as it stands): its triangles with a
    // corner lit from faces.light.
    void UpdateLit(const ShownTriangles& seen, const CModelDesc& desc, const CVertexList& vertices,
                   const ShownFaces& faces);

    // Brings the choice of a light pass's highlight draws up to date from
    // lit (that pass's choice, taken as it stands): its triangles that can
    // read a texel of the glint.
    void UpdateShine(const ShownTriangles& lit, const CModelDesc& desc, const CVertexList& vertices,
                     const ShownFaces& faces);

    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    // Skin s's runs, as the description's runs of that skin.
    const std::vector<Run>& RunsOf(std::size_t skin) const { return m_runs[skin]; }
    // Every shown triangle, in the description's order.
    const Run& All() const { return m_all; }

private:
    bool Serves(const ShownFaces& faces) const;
    void Key(const CModelDesc& desc, const ShownFaces& faces);
    Run Append(const std::vector<std::uint32_t>& indices, std::size_t from, std::size_t to);
    // m_indices and the runs from m_shown.
    void Gather(const CModelDesc& desc);

    // What the choice was made for.
    bool m_made = false;
    unsigned long long m_frame = 0;
    int m_winding = 0;
    Matrix4 m_toClip;
    int m_left = 0, m_bottom = 0, m_width = 0, m_height = 0; // the viewport
    const CModelDesc* m_desc = nullptr;
    bool m_lit = false;
    Vec3 m_light;
    bool m_shine = false;
    Matrix4 m_toEye;
    float m_glint[3] = {}; // the glint's centre and reach on the map

    std::vector<std::uint8_t> m_shown; // one a triangle
    std::vector<float> m_window;       // x, y a vertex in pixels from the window's middle
    std::vector<std::uint8_t> m_before; // one a vertex: lies clearly before the eye plane
    std::vector<std::uint8_t> m_dark;   // one a vertex: its normal turns clearly from the light
    std::vector<float> m_mapPlace;      // s, t a vertex on the highlight map; not a number where GL's is none
    std::vector<std::uint32_t> m_indices;
    std::vector<std::vector<Run>> m_runs;
    Run m_all;
};
