// One square chunk of a terrain's ground: its paint tile, its triangle mesh
// and the display list that draws the mesh. The terrain owns its chunks and
// builds their meshes and tiles (terrain/terrain.h); a chunk owns its tile
// texture (released by name when the chunk goes) and its list.
//
// A chunk is entered in the display-list registry from construction on.
// When a new GL context comes (F11), the texture library brings the tile
// back blank, so the registry's rebuild invalidates the chunk instead of
// compiling its list: the next textured draw repaints the tile and remakes
// the mesh, and the draw after it compiles the list.
#pragma once

#include "core/vector.h"
#include "shell/display_list.h"

#include <cstdint>
#include <vector>

class CTexture;
struct CRenderState;

class CTerrainChunk : public DisplayListHolder {
public:
    // Makes the blank tile (at full detail) and enters the registry.
    explicit CTerrainChunk(int tileSize);
    ~CTerrainChunk() override;
    CTerrainChunk(const CTerrainChunk&) = delete;
    CTerrainChunk& operator=(const CTerrainChunk&) = delete;

    // Not valid, and the list deleted: the next textured draw rebuilds the
    // mesh and the tile.
    void Invalidate();
    // The registry's rebuild after a new context: invalidates, compiles nothing.
    void Rebuild(unsigned& first, int& count) override;
    // Binds the tile, compiles the list when there is none, calls it, and
    // lays the shine on with a second call where the state has a highlight
    // texture, unless shineInOneDraw (the caller's program draws both).
    void Draw(const CRenderState& state, bool shineInOneDraw);
    // The mesh alone under the state as it is (the list compiled first).
    void DrawShape();

    CTexture* tileTexture = nullptr;
    bool valid = false;   // mesh and tile up to date
    bool visible = false; // met the view volume at the last mark
    std::vector<float> texCoords; // two per vertex
    std::vector<Vec3> normals;
    std::vector<Vec3> vertices;   // world positions
    std::vector<std::uint16_t> indices; // triangle list
    std::int32_t verticesPerRow = -1;   // N + 1 of the last build

private:
    // One glDrawElements of the mesh into a new list.
    void CompileList();
};

// The mesh's quads per side for a chunk of that size over cells of that
// width: about 0.12 per world unit plus 8, at most two per cell plus one,
// and never past 255 so that (N + 1)² vertices fit 16-bit indices.
int ChunkMeshDivisions(float chunkSize, float cellSizeX);
