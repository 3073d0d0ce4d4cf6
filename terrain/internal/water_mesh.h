// The water surface of one draw: a grid mesh over the rectangle of the wet
// cells in view plus a margin, each vertex at its water surface or just
// under the ground, the shore pulled up one vertex and dipped under the bank
// at the next, white with an alpha that grows with the water's thickness.
// Built anew at every water draw (terrain_draw.cpp) and thrown away after.
#pragma once

#include "core/vector.h"

#include <cstdint>
#include <vector>

class CTerrain;

struct WaterMesh {
    int firstColumn = 0; // the area's first cell
    int firstRow = 0;
    int columns = 0;     // W' × H' vertices, one per cell, row by row
    int rows = 0;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<std::uint8_t> colours; // red, green, blue, alpha per vertex
    std::vector<std::uint32_t> indices; // triangle list
};

// Fills mesh; false (mesh empty) when no visible cell holds more than 0.1
// raw units of water.
bool BuildWaterMesh(const CTerrain& terrain, WaterMesh& mesh);
