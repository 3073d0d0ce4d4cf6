// A square height grid drawn as one renderable: a plain ground for scenes
// that want none of the terrain's painting (the intro now stands on the
// terrain of a new level; the scene-draw benchmark's ground is to follow it).
//
// The grid owns its vertices and the display list they are compiled into
// once, entered in the display-list registry so that it comes back after the
// window is made again (F11). It lies at the world origin, receives light
// and shadows, and casts none. Window thread only.
#pragma once

#include "core/color_rgba.h"
#include "scene/renderable.h"
#include "shell/display_list.h"

#include <functional>
#include <vector>

class CTexture;

class CGroundGrid : public CRenderable {
public:
    using HeightFunction = std::function<float(float x, float y)>;

    // cells x cells squares of cellSize, centred on the origin, each point at
    // the height the function gives for its x and y (flat without one). With
    // a radius above 0 only the triangles whose centre lies within it of the
    // origin are kept: a round patch of ground.
    CGroundGrid(int cells, float cellSize, const HeightFunction& height = {}, float radius = 0.0f);

    // Materials as models apply them: ambient and diffuse are colour,
    // emission black, each scaled or replaced as the state says.
    void Draw(CRenderState* state) override;
    void DrawOutline(float, float, float) override {}
    void DrawShadowVolume(float, float, float, bool) override {}
    const float* ComputeWorldMatrix(float* scratch) override;
    void ComputeLocalBounds(Vec3* min, Vec3* max) override;
    bool HitSegment(const Vec3* start, const Vec3* end) override;

    int TriangleCount() const { return static_cast<int>(m_indices.size() / 3); }

    ColorRGBA colour{0.45f, 0.55f, 0.32f};
    CTexture* texture = nullptr; // none: the ground is drawn in its colour

private:
    class ListHolder : public DisplayListHolder {
    public:
        explicit ListHolder(CGroundGrid& grid) : m_grid(grid) {}
        void Rebuild(unsigned& first, int& count) override;

    private:
        CGroundGrid& m_grid;
    };

    std::vector<Vec3> m_positions;
    std::vector<Vec3> m_normals;
    std::vector<unsigned> m_indices; // triangles, clockwise seen from above
    ListHolder m_list{*this};
};
