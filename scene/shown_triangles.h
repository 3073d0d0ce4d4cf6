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
// The instance owns its choice (CModelInstance::ShownFor); it serves while
// the frame, the matrix, the viewport and the winding are those it was
// made for (the vertices stand still while a frame is drawn). Window
// thread only.
#pragma once

#include "core/matrix.h"
#include "core/vector.h"

#include <cstdint>
#include <vector>

class CModelDesc;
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

    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    // Skin s's runs, as the description's runs of that skin.
    const std::vector<Run>& RunsOf(std::size_t skin) const { return m_runs[skin]; }
    // Every shown triangle, in the description's order.
    const Run& All() const { return m_all; }

private:
    bool Serves(const ShownFaces& faces) const;
    Run Append(const std::vector<std::uint32_t>& indices, std::size_t from, std::size_t to);

    // What the choice was made for.
    bool m_made = false;
    unsigned long long m_frame = 0;
    int m_winding = 0;
    Matrix4 m_toClip;
    int m_left = 0, m_bottom = 0, m_width = 0, m_height = 0; // the viewport
    const CModelDesc* m_desc = nullptr;

    std::vector<std::uint8_t> m_shown; // one a triangle
    std::vector<float> m_window;       // x, y a vertex in pixels from the window's middle
    std::vector<std::uint8_t> m_before; // one a vertex: lies clearly before the eye plane
    std::vector<std::uint32_t> m_indices;
    std::vector<std::vector<Run>> m_runs;
    Run m_all;
};
