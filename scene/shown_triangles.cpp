#include "scene/shown_triangles.h"

#include "render/render_state.h"
#include "scene/internal/pixel_middles.h"
#include "scene/model_desc.h"
#include "scene/vertex_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

using pixel_middles::kCornerDoubt;
// A triangle whose doubled area is within kCornerDoubt times its edges'
// lengths, and this, of 0 is sent whichever way it seems to wind.
constexpr float kAreaDoubt = 1.0e-2f;
// A corner counts as turned from the light where the cosine between its
// normal and the way to the light is below minus this: far beyond the
// rounding of GL's lighting in eye space, and of the work here.
constexpr double kLightDoubt = 1.0e-3;
// How far GL's sphere-map coordinates and their interpolation between the
// corners may stray from those worked out here, in texture coordinates: far
// beyond the rounding of either (a 256-texel map's texel is 0.004).
constexpr float kPlaceDoubt = 1.0e-2f;

// The distance from (px, py) to the triangle a, b, c (0 inside it).
float DistanceToTriangle(float px, float py, const float* a, const float* b, const float* c) {
    const auto side = [px, py](const float* u, const float* v) {
        return (v[0] - u[0]) * (py - u[1]) - (v[1] - u[1]) * (px - u[0]);
    };
    const float ab = side(a, b), bc = side(b, c), ca = side(c, a);
    if ((ab >= 0.0f && bc >= 0.0f && ca >= 0.0f) || (ab <= 0.0f && bc <= 0.0f && ca <= 0.0f)) return 0.0f;
    const auto toSegment = [px, py](const float* u, const float* v) {
        const float dx = v[0] - u[0], dy = v[1] - u[1];
        const float length2 = dx * dx + dy * dy;
        float f = length2 > 0.0f ? ((px - u[0]) * dx + (py - u[1]) * dy) / length2 : 0.0f;
        f = std::clamp(f, 0.0f, 1.0f);
        const float ex = u[0] + f * dx - px, ey = u[1] + f * dy - py;
        return std::sqrt(ex * ex + ey * ey);
    };
    return std::min({toSegment(a, b), toSegment(b, c), toSegment(c, a)});
}

} // namespace

bool ShownTriangles::Serves(const ShownFaces& faces) const {
    return m_made && m_frame == faces.frame && m_winding == faces.keptWinding && m_left == faces.left &&
           m_bottom == faces.bottom && m_width == faces.width && m_height == faces.height &&
           std::memcmp(m_toClip.m, faces.toClip.m, sizeof m_toClip.m) == 0;
}

void ShownTriangles::Key(const CModelDesc& desc, const ShownFaces& faces) {
    m_made = true;
    m_frame = faces.frame;
    m_winding = faces.keptWinding;
    m_toClip = faces.toClip;
    m_left = faces.left;
    m_bottom = faces.bottom;
    m_width = faces.width;
    m_height = faces.height;
    m_desc = &desc;
}

ShownTriangles::Run ShownTriangles::Append(const std::vector<std::uint32_t>& indices, std::size_t from,
                                           std::size_t to) {
    Run run;
    run.first = static_cast<std::uint32_t>(m_indices.size() / 3);
    run.lowest = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t t = from; t < to; ++t) {
        if (!m_shown[t]) continue;
        const std::uint32_t* corner = indices.data() + 3 * t;
        m_indices.insert(m_indices.end(), corner, corner + 3);
        run.lowest = std::min({run.lowest, corner[0], corner[1], corner[2]});
        run.highest = std::max({run.highest, corner[0], corner[1], corner[2]});
        ++run.count;
    }
    if (run.count == 0) run.lowest = 0;
    return run;
}

bool ShownTriangles::Update(const CModelDesc& desc, const std::vector<Vec3>& positions, const ShownFaces& faces) {
    if (!faces.known || faces.keptWinding == 0) return false;
    if (Serves(faces) && m_desc == &desc) return true;
    Key(desc, faces);

    // Each corner's place in the window, from its middle.
    const std::size_t vertices = positions.size();
    m_window.resize(2 * vertices);
    m_before.resize(vertices);
    for (std::size_t i = 0; i < vertices; ++i)
        m_before[i] = pixel_middles::WindowPlace(faces, positions[i], m_window[2 * i], m_window[2 * i + 1]) ? 1 : 0;
    const std::vector<std::uint32_t>& indices = desc.indices;
    const std::size_t triangles = indices.size() / 3;
    m_shown.assign(triangles, 1);
    const float winding = static_cast<float>(faces.keptWinding);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a >= vertices || b >= vertices || c >= vertices || !m_before[a] || !m_before[b] || !m_before[c])
            continue;
        const float ax = m_window[2 * a], ay = m_window[2 * a + 1];
        const float bx = m_window[2 * b] - ax, by = m_window[2 * b + 1] - ay;
        const float cx = m_window[2 * c] - ax, cy = m_window[2 * c + 1] - ay;
        const float area = bx * cy - by * cx; // twice the area, counter-clockwise above 0
        const float edges = std::fabs(bx) + std::fabs(by) + std::fabs(cx) + std::fabs(cy) +
                            std::fabs(cx - bx) + std::fabs(cy - by);
        if (winding * area < -(kCornerDoubt * edges + kAreaDoubt)) {
            m_shown[t] = 0;
            continue;
        }
        // A triangle whose box holds no pixel's middle covers none: GL
        // draws a pixel where its middle lies inside.
        const float x0 = ax, x1 = m_window[2 * b], x2 = m_window[2 * c];
        const float y0 = ay, y1 = m_window[2 * b + 1], y2 = m_window[2 * c + 1];
        if (!pixel_middles::BoxHoldsMiddle(faces, std::min({x0, x1, x2}), std::max({x0, x1, x2}),
                                           std::min({y0, y1, y2}), std::max({y0, y1, y2})))
            m_shown[t] = 0;
    }

    Gather(desc);
    return true;
}

void ShownTriangles::UpdateLit(const ShownTriangles& seen, const CModelDesc& desc, const CVertexList& vertices,
                               const ShownFaces& faces) {
    if (Serves(faces) && m_desc == &desc && m_lit && std::memcmp(&m_light, &faces.light, sizeof m_light) == 0)
        return;
    Key(desc, faces);
    m_lit = true;
    m_light = faces.light;

    // GL lights a corner by its normal's turn towards the light in eye
    // space; the modelview turns normals by its inverse transpose, so the
    // turn's sign is that of the normal and the way to the light here.
    const std::vector<Vec3>& positions = vertices.positions;
    const std::vector<Vec3>& normals = vertices.normals;
    const std::size_t count = std::min(positions.size(), normals.size());
    m_dark.assign(positions.size(), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const Vec3& n = normals[i];
        const Vec3 way = faces.light - positions[i];
        const double turn = n.Dot(way);
        const double nn = n.Dot(n), ww = way.Dot(way);
        m_dark[i] = turn < 0.0 && turn * turn > kLightDoubt * kLightDoubt * nn * ww ? 1 : 0;
    }
    const std::vector<std::uint32_t>& indices = desc.indices;
    const std::size_t triangles = indices.size() / 3;
    const std::size_t vertexCount = m_dark.size();
    m_shown.assign(triangles, 0);
    for (std::size_t t = 0; t < triangles && t < seen.m_shown.size(); ++t) {
        if (!seen.m_shown[t]) continue;
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        const bool dark = a < vertexCount && b < vertexCount && c < vertexCount && m_dark[a] && m_dark[b] && m_dark[c];
        m_shown[t] = dark ? 0 : 1;
    }
    Gather(desc);
}

void ShownTriangles::UpdateShine(const ShownTriangles& lit, const CModelDesc& desc, const CVertexList& vertices,
                                 const ShownFaces& faces) {
    const float glint[3] = {faces.glintS, faces.glintT, faces.glintReach};
    if (Serves(faces) && m_desc == &desc && m_lit && m_shine &&
        std::memcmp(&m_light, &faces.light, sizeof m_light) == 0 &&
        std::memcmp(m_toEye.m, faces.toEye.m, sizeof m_toEye.m) == 0 && std::memcmp(m_glint, glint, sizeof glint) == 0)
        return;
    Key(desc, faces);
    m_lit = true;
    m_light = faces.light;
    m_shine = true;
    m_toEye = faces.toEye;
    std::copy(std::begin(glint), std::end(glint), m_glint);

    // GL's sphere map: u the way from the eye to the corner, n the normal
    // in eye space (turned by the modelview's inverse transpose, not made
    // of unit length), r = u - 2 n (n . u) and, m being twice the length of
    // r + (0, 0, 1), s = r.x / m + 1/2 and t = r.y / m + 1/2.
    const float* e = faces.toEye.m;
    // The modelview's cofactors: its inverse transpose times its
    // determinant.
    const float c[9] = {e[5] * e[10] - e[9] * e[6], -(e[1] * e[10] - e[9] * e[2]), e[1] * e[6] - e[5] * e[2],
                        -(e[4] * e[10] - e[8] * e[6]), e[0] * e[10] - e[8] * e[2], -(e[0] * e[6] - e[4] * e[2]),
                        e[4] * e[9] - e[8] * e[5], -(e[0] * e[9] - e[8] * e[1]), e[0] * e[5] - e[4] * e[1]};
    const float determinant = e[0] * c[0] + e[4] * c[1] + e[8] * c[2];
    const std::vector<Vec3>& positions = vertices.positions;
    const std::vector<Vec3>& normals = vertices.normals;
    const std::size_t count = std::min(positions.size(), normals.size());
    const float none = std::numeric_limits<float>::quiet_NaN();
    m_mapPlace.assign(2 * positions.size(), none);
    for (std::size_t i = 0; i < count && determinant != 0.0f; ++i) {
        const Vec3& p = positions[i];
        const Vec3& n = normals[i];
        Vec3 u{e[0] * p.x + e[4] * p.y + e[8] * p.z + e[12], e[1] * p.x + e[5] * p.y + e[9] * p.z + e[13],
               e[2] * p.x + e[6] * p.y + e[10] * p.z + e[14]};
        const float length = std::sqrt(u.Dot(u));
        if (!(length > 0.0f)) continue;
        u *= 1.0f / length;
        const Vec3 w{(c[0] * n.x + c[1] * n.y + c[2] * n.z) / determinant,
                     (c[3] * n.x + c[4] * n.y + c[5] * n.z) / determinant,
                     (c[6] * n.x + c[7] * n.y + c[8] * n.z) / determinant};
        const Vec3 r = u - w * (2.0f * w.Dot(u));
        const float m = 2.0f * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0f) * (r.z + 1.0f));
        if (!(m > 1.0e-3f) || !std::isfinite(m)) continue;
        m_mapPlace[2 * i] = r.x / m + 0.5f;
        m_mapPlace[2 * i + 1] = r.y / m + 0.5f;
    }
    // The map repeats: its copies beside it count as well.
    const float reach = faces.glintReach + kPlaceDoubt;
    const std::vector<std::uint32_t>& indices = desc.indices;
    const std::size_t triangles = indices.size() / 3;
    const std::size_t places = positions.size();
    m_shown.assign(triangles, 0);
    for (std::size_t t = 0; t < triangles && t < lit.m_shown.size(); ++t) {
        if (!lit.m_shown[t]) continue;
        const std::uint32_t a = indices[3 * t], b = indices[3 * t + 1], k = indices[3 * t + 2];
        bool near = true;
        if (a < places && b < places && k < places) {
            const float* pa = &m_mapPlace[2 * a];
            const float* pb = &m_mapPlace[2 * b];
            const float* pk = &m_mapPlace[2 * k];
            const bool known = std::isfinite(pa[0] + pa[1] + pb[0] + pb[1] + pk[0] + pk[1]);
            near = !known;
            for (int ds = -1; known && !near && ds <= 1; ++ds)
                for (int dt = -1; !near && dt <= 1; ++dt)
                    near = DistanceToTriangle(faces.glintS + static_cast<float>(ds), faces.glintT + static_cast<float>(dt),
                                              pa, pb, pk) <= reach;
        }
        m_shown[t] = near ? 1 : 0;
    }
    Gather(desc);
}

void ShownTriangles::Gather(const CModelDesc& desc) {
    const std::vector<std::uint32_t>& indices = desc.indices;
    const std::size_t triangles = indices.size() / 3;
    m_indices.clear();
    m_all = Append(indices, 0, triangles);
    m_runs.assign(desc.runStarts.size(), {});
    for (std::size_t s = 0; s < desc.runStarts.size(); ++s) {
        const std::vector<std::int32_t>& starts = desc.runStarts[s];
        for (std::size_t r = 0; r < starts.size(); ++r) {
            const std::size_t from = static_cast<std::size_t>(starts[r]);
            const std::size_t to = r + 1 < starts.size() ? static_cast<std::size_t>(starts[r + 1]) : triangles;
            m_runs[s].push_back(Append(indices, from, to));
        }
    }
}
