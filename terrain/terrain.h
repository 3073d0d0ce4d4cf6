// The height field of one world. Every world embeds exactly one CTerrain: per
// cell of a regular grid a land type, a ground height and a body of water,
// and the answers to what the rest of the game asks about the ground at a
// point (height, water depth, which way it faces, how much grip it gives).
//
// Coordinates: the ground plane is x/y with z up; column col runs along x,
// row along y, and the sample of cell (col, row) lies at (col × cell size x,
// row × cell size y); cell index = col + row × W. Heights are stored in raw
// units, 10000 raw = 20 world units; the queries answer in world units.
//
// The terrain is drawn by its two embedded renderables: the ground as a grid
// of square chunks, each a display list textured with its own paint tile
// (a 256-pixel texture painted from the cells' ground splats and then by the
// paint items queued on the terrain), and the water as a mesh rebuilt at
// every draw. The chunk grid comes from the graphics detail option and is
// independent of the cell grid.
//
// Ownership: the terrain owns its chunks (and through them the tile
// textures), its splats (with whoever keeps them, block by block) and its
// queued paint items. The water, sparkle and
// ripple textures belong to the texture library; the terrain only points at
// them. Members of its list (the objects standing on it) are never deleted
// by it: its destructor detaches them. Window thread only.
#pragma once

#include "core/handle_list.h"
#include "core/vector.h"
#include "scene/renderable.h"
#include "shell/draw_queue.h"
#include "terrain/terrain_contact.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

class CLandType;
class CPaintItem;
class CTerrain;

// Raw units of water above which a cell counts as wet: the flow, the drawn
// water and the edits that follow a body of water all hold to it.
constexpr float kWetDepth = 0.1f;
class CTerrainChunk;
class CTexture;
class SceneRenderer;
struct CGroundSplat;
struct CRenderState;
struct PlaneSet;

// The ground splats are stored in blocks of the splats of this many cells
// (cell c in block c / kSplatBlockCells), each block shared between the
// terrain and whoever keeps its splats (CKeptSplats).
constexpr int kSplatBlockCells = 1024;
struct CSplatBlock; // terrain/internal/ground_splat.h

// A terrain's ground splats as they stood, block for block, with the grid
// they were scattered on. Keeping them costs no copy: the terrain copies a
// block someone else keeps before it changes any splat in it. The level
// editor's undo history keeps them with every snapshot, so that reading the
// snapshot back puts its splats back instead of scattering every cell anew.
struct CKeptSplats {
    std::int32_t width = -1, height = -1;
    float cellSizeX = -1.0f, cellSizeY = -1.0f;
    std::vector<std::shared_ptr<CSplatBlock>> blocks;
    std::size_t blockBytes = 0; // what a whole block holds, bytes
};

// The land type index of a cell that has none.
constexpr std::uint16_t kNoLandType = 0xFFFF;
// Raw height units per world unit: world = raw × 20 / 10000.
constexpr float kRawPerWorld = 10000.0f / 20.0f;

// What the two terrain renderables share: they sit in the world frame, span
// the grid from height 0 to 20, are hit by nothing and cast no shadow.
class CTerrainRenderable : public CRenderable {
public:
    explicit CTerrainRenderable(CTerrain* owner);

    void DrawShadowVolume(float, float, float, bool) override {}
    const float* ComputeWorldMatrix(float* scratch) override;
    void ComputeLocalBounds(Vec3* min, Vec3* max) override;
    bool HitSegment(const Vec3*, const Vec3*) override { return false; }

    CTerrain* terrain;
};

class CTerrainGroundRenderable : public CTerrainRenderable {
public:
    using CTerrainRenderable::CTerrainRenderable;
    void Draw(CRenderState* state) override;
    // The visible chunks' back faces as a black rim (the eye is not needed).
    void DrawOutline(float eyeX, float eyeY, float eyeZ) override;
    // LowestVisibleGround.
    float LowestVisibleHeight(const SightView& view) override;
    // CTerrain::GroundHeightsWithin.
    bool GroundHeightsWithin(float x0, float y0, float x1, float y1, float& lowest, float& highest) override;
    // When the context has the program that lays the lights on together.
    bool DrawsLightsTogether() override;
};

// Not opaque: the scene draws it with the sorted see-through members.
class CTerrainWaterRenderable : public CTerrainRenderable {
public:
    explicit CTerrainWaterRenderable(CTerrain* owner);
    void Draw(CRenderState* state) override;
    void DrawOutline(float, float, float) override {}
};

class CTerrain : public THandleList<CTerrainContact> {
public:
    CTerrain();
    ~CTerrain() override;
    CTerrain(const CTerrain&) = delete;
    CTerrain& operator=(const CTerrain&) = delete;

    // ---- size (terrain.cpp)

    // A new grid of W × H cells, contents unset: drops the queued paint,
    // invalidates every chunk (the chunk grid itself stays) and marks all for
    // rebuilding. A negative size gives an empty grid.
    void Resize(int w, int h, float cellSizeX, float cellSizeY);
    // A new flat terrain: every cell gets the land type (none for null), the
    // ground (raw) and no water; the splats are scattered anew, both
    // renderables' boxes follow the new size, and the water, sparkle and
    // ripple textures are loaded from the texture folder.
    void MakeFlat(int w, int h, float cellSizeX, float cellSizeY, const CLandType* landType,
                  float ground);

    // ---- queries (terrain.cpp); outside the grid they answer 0.0, 0xFFFF, 1.0

    // The column and the row of the cell holding a point (world units):
    // truncated toward zero and held within ±2^30, so the index of a cell's
    // neighbour stays defined however far outside the grid the point lies.
    int ColumnOf(float x) const;
    int RowOf(float y) const;
    float GetGroundSample(int col, int row) const;
    float GetWaterSample(int col, int row) const;
    // Bilinear over the four samples around the point, in world units. The
    // samples of column W and row H lie outside the grid and count 0, so the
    // height falls to 0 across the last cell; a point below 0 extrapolates
    // from the first cell.
    float GetHeight(float x, float y) const;
    float GetWaterDepth(float x, float y) const;
    // The point of the level's ground nearest to (x, y): within 0 to
    // (W - 1) × cell size x and 0 to (H - 1) × cell size y, the area of the
    // samples, short of the fall to 0 across the last cell. A coordinate that
    // is not a number becomes the middle of its span; an empty grid, which
    // has no ground, answers the origin.
    Vec2 NearestGroundPoint(float x, float y) const;
    // Unit normals of the ground and of the water depth field, from heights
    // 0.1 world units either side of the point.
    Vec3 NormalAt(float x, float y) const;
    Vec3 WaterNormalAt(float x, float y) const;
    // The ground as its mesh shows it: GetHeight, but past the last sample
    // of a row or a column (across the last cell, and over chunks reaching
    // beyond a grid that is not square) the height of that last sample's
    // line, so the level's far edges stand at their height rather than
    // falling to 0. The normal is that surface's, as NormalAt takes it: the
    // ground an object stands on, whose normal at the far rims is not the
    // fall's wall (terrain/terrain_contact.h).
    float MeshHeight(float x, float y) const;
    Vec3 MeshNormalAt(float x, float y) const;
    std::uint16_t GetLandTypeAt(int col, int row) const;
    // The traction of the cell's land type; 1.0 outside or without one.
    float TractionAt(int col, int row) const;

    // ---- edits (terrain_edits.cpp); cells outside the grid are ignored

    // Adds amount (raw) to the ground, kept within 0 to 10000; the surface
    // follows. The cell's splats are made anew and the edit counter restarts.
    void RaiseGround(int col, int row, float amount);
    // Sets the ground without any clamp (the editor may store more than
    // 10000); the surface moves by the same difference. Splats and edit
    // counter as RaiseGround.
    void SetGround(int col, int row, float value);
    // Adds to the depth and the surface; a depth that would fall below 0
    // becomes 0 and the surface loses the old depth. The speed stays.
    void AddWater(int col, int row, float amount);
    // The depth to the value, the surface by the same difference, speed 0.
    void SetWaterDepthAt(int col, int row, float depth);
    // Floods every cell below the level (world units, held within 0 to 20)
    // and dries the rest; every speed 0. Wet and active follow at the next
    // flow step.
    void SetWaterLevel(float level);
    // Sets the depth of every cell of the 4-connected body of water (cells
    // holding more than 0.1) that holds the start cell; nothing when the
    // start cell holds 0.1 or less.
    void SetConnectedWaterDepth(int col, int row, float depth);
    // False for a cell outside the grid or one that has the land type
    // already; otherwise stores it and remakes the cell's splats.
    bool SetCellLandType(int cell, std::uint16_t landType);
    void SetLandTypeAt(int col, int row, std::uint16_t landType);
    // Gives the land type to the 4-connected region of cells sharing the
    // start cell's land type.
    void FloodFillLandType(int col, int row, std::uint16_t landType);

    // ---- the frame (terrain.cpp)

    // Once a frame from the world, before the collision world: a water flow
    // step when the flow timer has run out (at most one a frame; a frame that
    // steps does not count down), then the queued paint, then the edit
    // counter counts the frame.
    void Update(float dt);

    // ---- the water's flow (water_flow.cpp)

    // The flow step's fixed length, seconds.
    static constexpr float kFlowStep = 0.025f;
    // One water flow step of kFlowStep over the whole grid.
    void FlowWater();
    float FlowTimer() const { return m_flowTimer; }

    // ---- the terrain record of level and save files (terrain_record.cpp)

    // Writes the record (terrain/terrain_record.h); false when the stream
    // failed.
    bool Save(std::ostream& out) const;
    // Reads a record written by Save, land types remapped by name to the
    // ones loaded now. False, with the terrain unchanged (grid and water
    // textures alike), for a record that is cut short or does not hold (a
    // bad size, an unknown land type).
    bool Load(std::istream& in);
    // The splats as they stand now, shared block by block.
    CKeptSplats KeepSplats() const;
    // The next Load (and only the next) takes these splats, kept from the
    // terrain whose record it reads, instead of scattering them: when they
    // were kept on the grid the record gives, the random source moves past
    // the numbers the scatter would have drawn and the splats are theirs.
    // The caller keeps them alive until then; null withdraws them.
    void OfferSplats(const CKeptSplats* kept) { m_offeredSplats = kept; }

    // ---- chunks and drawing (terrain_chunks.cpp, terrain_draw.cpp)

    // A new chunk grid of ceil(paint width / tile size) × ceil(paint height /
    // tile size) chunks, each with a blank tile of tile size pixels; the
    // chunks are built at the next textured draw. Keeps the cells.
    void SetPaintTiles(int paintWidth, int paintHeight, int tileSize);
    // Rebuilds every invalid chunk (every chunk after a resize): repaints its
    // tile from the splats and makes its mesh. Draws into the frame buffer,
    // so only the textured ground draw calls it.
    void BuildChunks();
    // Mark the chunks and the cells that meet the view volume; the world's
    // draw calls both, in this order, before the scene is drawn.
    void MarkVisibleChunks(const PlaneSet& planes);
    void MarkVisibleCells(const PlaneSet& planes);
    // The lowest vertex of the triangles of the chunks marked visible that meet
    // the view's planes, world units; the largest float when there is none.
    // Where every line of sight starts above all of those chunks, over the
    // chunk grid, triangles turned away from the eye are left out: nearer ground
    // hides them.
    float LowestVisibleGround(const SightView& view) const;
    // The lowest and highest vertices of the mesh triangles over the
    // rectangle (x0, y0)-(x1, y1), world units: no point of the ground as
    // drawn there lies outside them. False where the rectangle is not all
    // over the chunk grid, a chunk it reaches has no mesh yet, or the mesh of
    // a chunk it reaches that is not marked visible leaves the box the chunk
    // is marked by (the chunk might then not be drawn where its ground
    // shows; one marked visible is drawn).
    bool GroundHeightsWithin(float x0, float y0, float x1, float y1, float& lowest, float& highest) const;
    void DrawGround(const CRenderState& state);
    // Whether DrawGround can take the render state's lights together: the
    // context has the program, and nobody forbade it (AllowLightsTogether).
    static bool CanDrawLightsTogether();
    // Tests compare the frame with the lights laid on one by one.
    static void AllowLightsTogether(bool allowed);
    // Tests compare the frame with each light's highlight map read on its
    // own where the render state brings them packed in one.
    static void AllowPackedHighlights(bool allowed);
    void DrawWater(const CRenderState& state);
    void DrawGroundOutline();
    // Adds the ground and then the water renderable to the renderer's list;
    // Remove takes out each that is a member of that renderer.
    void AddToDrawRegistry(SceneRenderer& renderer);
    void RemoveFromDrawRegistry(SceneRenderer& renderer);

    // ---- paint tiles and ground splats (ground_splats.cpp, paint_draw.cpp)

    // Splat layout from the cell size, then every cell's splats, columns in
    // the outer loop.
    void RegenerateSplats();
    // Remakes one cell's splats from its land type with the game's random
    // source, invalidating the chunks under the old and the new splats.
    void GenerateCellSplats(int cell);
    // Bracket drawing into one chunk's tile; a cleared tile starts
    // transparent black, otherwise from its own image. Given a world
    // rectangle outside which nothing is drawn, the tile's texels outside it
    // may be left out of the render.
    void BeginPaintTile(int column, int row, bool clear, const Vec2* min = nullptr, const Vec2* max = nullptr);
    void EndPaintTile();
    // Hands the item to the terrain, which paints it at its next flush.
    void QueuePaint(std::unique_ptr<CPaintItem> item);
    // Draws every queued item into the tiles it overlaps, in queue order,
    // then deletes them all. Nothing (the items wait) while there are no
    // chunks; items queued before the first ground draw overlap no tile.
    void FlushPaintQueue();
    // Deletes every queued item, the last first.
    void ClearPendingPaint();
    // Draws a swirl (captured from the tiles first) and a blended and an
    // added decal, each shining, as the paint flush would, into a blank
    // stand-in for the first tile: the states of the paint items' draws
    // meet the software renderer once, at a level's load rather than at
    // the first stroke of play. No tile and no pixel of the window changes;
    // the queued items wait. False, nothing drawn, before the chunks' first
    // build or inside a tile's render.
    bool WarmUpPaint();
    // Copies the paint under the world rectangle [min, max] into the whole
    // target texture (at most 512 pixels a side).
    void CopyPaintToTexture(const Vec2& min, const Vec2& max, CTexture* target);
    // Draws every splat at 0.4 of its size, program-wide; a change repaints
    // this terrain's tiles at the next textured draw.
    void SetSmallSplats(bool on);
    static bool SmallSplats();

    // ---- what the rest of the terrain, the world and the editor read

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int CellCount() const { return m_cellCount; }
    float CellSizeX() const { return m_cellSizeX; }
    float CellSizeY() const { return m_cellSizeY; }
    int TileSize() const { return m_tileSize; }
    int ChunkColumns() const { return m_chunkColumns; }
    int ChunkRows() const { return m_chunkRows; }
    float ChunkSize() const { return m_chunkSize; }
    bool RebuildsAll() const { return m_rebuildAll; }
    int SplatsPerCellX() const { return m_splatsPerCellX; }
    int SplatsPerCellY() const { return m_splatsPerCellY; }
    int SplatsPerCell() const { return m_splatsPerCell; }
    std::int32_t EditCounter() const { return m_editCounter; }
    const std::vector<std::uint16_t>& LandTypeLayer() const { return m_landType; }
    const std::vector<float>& GroundLayer() const { return m_ground; }
    const std::vector<float>& SurfaceLayer() const { return m_surface; }
    const std::vector<float>& WaterDepthLayer() const { return m_waterDepth; }
    const std::vector<float>& WaterSpeedLayer() const { return m_waterSpeed; }
    const std::vector<std::int32_t>& WetLayer() const { return m_wet; }
    const std::vector<std::int32_t>& ActiveLayer() const { return m_active; }
    const std::vector<std::uint8_t>& VisibleLayer() const { return m_visible; }
    // Splat k of the layout above (cell k / splats per cell); the count of
    // them; a copy of all of them in that order.
    const CGroundSplat& Splat(std::size_t k) const;
    std::size_t SplatCount() const;
    std::vector<CGroundSplat> Splats() const;
    const std::vector<std::unique_ptr<CTerrainChunk>>& Chunks() const { return m_chunks; }
    const std::vector<std::unique_ptr<CPaintItem>>& PendingPaint() const { return m_pendingPaint; }
    CTexture* WaterTexture() const { return m_waterTexture; }
    // The texture drawn on the water surface; null for none.
    void SetWaterTexture(CTexture* texture) { m_waterTexture = texture; }
    CTexture* SparkleTexture() const { return m_sparkleTexture; }
    CTexture* RippleTexture() const { return m_rippleTexture; }
    CTerrainGroundRenderable& GroundRenderable() { return m_groundRenderable; }
    CTerrainWaterRenderable& WaterRenderable() { return m_waterRenderable; }

private:
    // What every cell's splats share: their count along each side, and the
    // size a land type's radius is scaled by.
    struct CSplatLayout {
        float perX = 0.0f, perY = 0.0f, scale = 0.0f;
    };
    CSplatLayout SplatLayout() const;
    // GenerateCellSplats for a cell in the grid into its splats at out,
    // invalidating only when told to.
    void ScatterCellSplats(int cell, const CSplatLayout& layout, bool invalidate, CGroundSplat* out);
    // The splats per cell from the cell size.
    void LayOutSplats();
    // The cell's first splat; the writable one copies its block first when
    // the block is kept elsewhere.
    const CGroundSplat* CellSplats(int cell) const;
    CGroundSplat* WritableCellSplats(int cell);
    // Whether the blocks hold the splats of every cell of the grid.
    bool SplatsCoverGrid() const;
    // How many random numbers scattering every cell's splats draws.
    std::uint64_t SplatDraws() const;
    // Takes kept splats in place of a scatter when they were kept on this
    // grid and layout; false, nothing done, otherwise.
    bool AdoptSplats(const CKeptSplats& kept);
    friend class CTerrainTestAccess; // tests lay out hand-made grids

    bool InGrid(int col, int row) const {
        return col >= 0 && row >= 0 && col < m_width && row < m_height;
    }
    // Bilinear height of a layer at (x, y), raw units; GetHeight's rule.
    float Interpolate(const std::vector<float>& layer, float x, float y) const;
    float LayerSample(const std::vector<float>& layer, int col, int row) const;
    // Both renderables recompute their boxes (the grid's size changed).
    void MarkBoundsChanged();
    // The valid and visible flags of every chunk to false and its list gone.
    void InvalidateAllChunks();
    // Invalidates the chunks under the world rectangle (splat rule: nothing
    // before the first build).
    void InvalidateChunksIn(float minX, float minY, float maxX, float maxY);
    // Calls add(cell) for the start cell and every cell 4-connected to it
    // through cells for which qualifies(cell) holds, in the order they are
    // reached (right, next row, previous row, left of each in turn).
    template <typename Qualifies, typename OnCell>
    void CollectRegion(int start, Qualifies qualifies, OnCell add) const;
    // One chunk's mesh from the heights (step b to g of a chunk build).
    void BuildChunkMesh(CTerrainChunk& chunk, float x0, float y0);
    // One chunk's tile from the splats over it and half a chunk around.
    void RepaintTile(int column, int row);
    // The tile transform of chunk (column, row) on the modelview matrix.
    void ApplyTileTransform(int column, int row) const;

    std::vector<std::unique_ptr<CTerrainChunk>> m_chunks; // column + row × chunk columns
    std::int32_t m_tileSize = -1;
    std::int32_t m_chunkColumns = -1;
    std::int32_t m_chunkRows = -1;
    float m_chunkSize = -1.0f;
    bool m_rebuildAll = false;
    std::vector<std::unique_ptr<CPaintItem>> m_pendingPaint;

    std::vector<std::uint16_t> m_landType;
    std::vector<float> m_ground;
    std::vector<float> m_surface; // ground + water depth
    std::vector<float> m_waterDepth;
    std::vector<float> m_waterSpeed;
    std::vector<std::int32_t> m_wet;
    std::vector<std::int32_t> m_active;
    std::vector<std::uint8_t> m_visible;
    std::int32_t m_width = -1;
    std::int32_t m_height = -1;
    std::int32_t m_cellCount = -1;
    float m_cellSizeX = -1.0f;
    float m_cellSizeY = -1.0f;
    std::int32_t m_splatsPerCellX = -1;
    std::int32_t m_splatsPerCellY = -1;
    std::int32_t m_splatsPerCell = -1;
    std::int32_t m_editCounter = 0;
    float m_flowTimer = 0.0f;
    std::vector<int> m_overdrawn; // scratch of the flow step's refill
    // Cell c owns splats (c mod kSplatBlockCells) × splats per cell onward
    // in block c / kSplatBlockCells.
    std::vector<std::shared_ptr<CSplatBlock>> m_splatBlocks;
    const CKeptSplats* m_offeredSplats = nullptr;
    CTexture* m_waterTexture = nullptr;
    CTexture* m_sparkleTexture = nullptr;
    CTexture* m_rippleTexture = nullptr;
    DrawQueue m_splatQueue;
    bool m_paintOpen = false; // between BeginPaintTile and EndPaintTile of a real tile
    CTerrainGroundRenderable m_groundRenderable;
    CTerrainWaterRenderable m_waterRenderable;
};
