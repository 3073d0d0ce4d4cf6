// The terrain's grid: construction, sizing, the flat new terrain, the
// terrain's frame (the water's timer, the queued paint, the edit counter),
// the point queries, and the two renderables' frames and boxes.
#include "terrain/terrain.h"

#include "core/trunc.h"
#include "render/texture_manager.h"
#include "scene/scene_renderer.h"
#include "terrain/internal/ground_splat.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/internal/texture_folder.h"
#include "terrain/land_type.h"
#include "terrain/paint_item.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The top of the terrain's boxes, world units.
constexpr float kBoxTop = 20.0f;
// Half the step of the normals' height differences, world units.
constexpr float kNormalStep = 0.1f;
// Cells this far outside any grid are outside all the same; bounding the
// index keeps col + 1 and row + 1 defined for any point.
constexpr int kFarCell = 1 << 30;

int CellOf(float v, float cellSize) {
    return std::clamp(TruncToInt(v / cellSize), -kFarCell, kFarCell);
}

// A null type or an index outside 0 to kNoLandType - 1 becomes kNoLandType, so the narrowing cast
// cannot wrap into the index of another type.
std::uint16_t LandTypeIndexOf(const CLandType* landType) {
    if (!landType || landType->index < 0 || landType->index >= kNoLandType) return kNoLandType;
    return static_cast<std::uint16_t>(landType->index);
}

} // namespace

// ---- renderables

CTerrainRenderable::CTerrainRenderable(CTerrain* owner) : terrain(owner) { castsShadow = false; }

// The identity: the terrain's local coordinates are world coordinates, with the grid's first
// sample at the origin.
const float* CTerrainRenderable::ComputeWorldMatrix(float* scratch) {
    std::fill(scratch, scratch + 16, 0.0f);
    scratch[0] = scratch[5] = scratch[10] = scratch[15] = 1.0f;
    return scratch;
}

// Derived from the grid's size, so a 128-cell width at 0.5 per cell gives a box 64 units long in
// x. The box's height is fixed and does not follow the ground.
void CTerrainRenderable::ComputeLocalBounds(Vec3* min, Vec3* max) {
    min->Set(0.0f, 0.0f, 0.0f);
    max->Set(static_cast<float>(terrain->Width()) * terrain->CellSizeX(),
             static_cast<float>(terrain->Height()) * terrain->CellSizeY(), kBoxTop);
}

CTerrainWaterRenderable::CTerrainWaterRenderable(CTerrain* owner) : CTerrainRenderable(owner) {
    opaque = false;
}

void CTerrainGroundRenderable::Draw(CRenderState* state) { terrain->DrawGround(*state); }
void CTerrainGroundRenderable::DrawOutline(float, float, float) { terrain->DrawGroundOutline(); }
float CTerrainGroundRenderable::LowestVisibleHeight(const SightView& view) {
    return terrain->LowestVisibleGround(view);
}
bool CTerrainGroundRenderable::GroundHeightsWithin(float x0, float y0, float x1, float y1, float& lowest,
                                                   float& highest) {
    return terrain->GroundHeightsWithin(x0, y0, x1, y1, lowest, highest);
}
bool CTerrainGroundRenderable::DrawsLightsTogether() { return CTerrain::CanDrawLightsTogether(); }
void CTerrainWaterRenderable::Draw(CRenderState* state) { terrain->DrawWater(*state); }

// ---- construction and size

CTerrain::CTerrain() : m_groundRenderable(this), m_waterRenderable(this) {}

CTerrain::~CTerrain() {
    DetachAll();
    m_chunks.clear();
    ClearPendingPaint();
}

void CTerrain::Resize(int w, int h, float cellSizeX, float cellSizeY) {
    const std::int64_t cells = static_cast<std::int64_t>(w) * h;
    // The product is taken in 64 bits because it may not fit an int: 50000 by 50000 is
    // 2,500,000,000, above the limit of 2,147,483,647. Such a size, or a negative one, gives an
    // empty grid.
    if (w < 0 || h < 0 || cells > std::numeric_limits<std::int32_t>::max()) w = h = 0;
    m_width = w;
    m_height = h;
    m_cellSizeX = cellSizeX;
    m_cellSizeY = cellSizeY;
    m_cellCount = w * h;
    // Paint still queued was placed for the old grid, so it is dropped undrawn.
    ClearPendingPaint();
    InvalidateAllChunks();

    const std::size_t n = static_cast<std::size_t>(m_cellCount);
    // assign overwrites every element, so nothing of the old grid survives even when the size is
    // unchanged. Cells start with land type index 0, not kNoLandType.
    m_landType.assign(n, 0);
    m_ground.assign(n, 0.0f);
    m_surface.assign(n, 0.0f);
    m_waterDepth.assign(n, 0.0f);
    m_waterSpeed.assign(n, 0.0f);
    m_wet.assign(n, 0);
    m_active.assign(n, 0);
    m_visible.assign(n, 0);
    m_rebuildAll = true;
}

void CTerrain::MakeFlat(int w, int h, float cellSizeX, float cellSizeY, const CLandType* landType,
                        float ground) {
    // Must come before the fills: it sizes the layers and zeroes them. The water depth keeps that
    // zero, so the new terrain is dry. The ground value is in layer units, where 10000 is 20 world
    // units high.
    Resize(w, h, cellSizeX, cellSizeY);
    std::fill(m_landType.begin(), m_landType.end(), LandTypeIndexOf(landType));
    std::fill(m_ground.begin(), m_ground.end(), ground);
    std::fill(m_surface.begin(), m_surface.end(), ground);
    RegenerateSplats();
    MarkBoundsChanged();
    const std::string folder = TextureFolder();
    m_waterTexture = GetTexture(folder + "sky_01.tga");
    m_sparkleTexture = GetTexture(folder + "water_sparkle.tga");
    m_rippleTexture = GetTexture(folder + "water_ripple.tga");
}

// The boxes depend on the cell counts and cell sizes, so this must follow any change to them.
// Resize leaves the call to its caller, as MakeFlat shows.
void CTerrain::MarkBoundsChanged() {
    for (CTerrainRenderable* r : {static_cast<CTerrainRenderable*>(&m_groundRenderable),
                                  static_cast<CTerrainRenderable*>(&m_waterRenderable)}) {
        r->localBoundsDirty = true;
        r->worldBoxDirty = true;
        r->warmupFrames = 2;
    }
}

// ---- the frame

void CTerrain::Update(float dt) {
    // A call either flows the water or counts down, so at most one step runs per frame however
    // long dt is. Adding kFlowStep instead of assigning it carries the overshoot over: a timer at
    // -0.01 restarts 0.01 short of a full step.
    if (m_flowTimer < 0.0f) {
        FlowWater();
        m_flowTimer += kFlowStep;
    } else {
        m_flowTimer -= dt;
    }
    FlushPaintQueue();
    ++m_editCounter;
}

// ---- queries

float CTerrain::LayerSample(const std::vector<float>& layer, int col, int row) const {
    // Layers are stored row by row. Samples outside the grid read as 0, so interpolated values
    // fade to 0 across the cell beyond the last sample.
    return InGrid(col, row) ? layer[static_cast<std::size_t>(col + row * m_width)] : 0.0f;
}

int CTerrain::ColumnOf(float x) const { return CellOf(x, m_cellSizeX); }
int CTerrain::RowOf(float y) const { return CellOf(y, m_cellSizeY); }

float CTerrain::GetGroundSample(int col, int row) const { return LayerSample(m_ground, col, row); }
float CTerrain::GetWaterSample(int col, int row) const { return LayerSample(m_waterDepth, col, row); }

// Samples sit at the cells' low corners, and u and v are the fractions of the way to the next
// ones. With s00 = 0, s10 = 100, s01 = 200, s11 = 300, u = 0.5 and v = 0.25, the four edge terms
// sum to 200, the corner terms subtract 100, and the result is 100.
float CTerrain::Interpolate(const std::vector<float>& layer, float x, float y) const {
    const int col = ColumnOf(x);
    const int row = RowOf(y);
    const float s00 = LayerSample(layer, col, row);
    const float s10 = LayerSample(layer, col + 1, row);
    const float s01 = LayerSample(layer, col, row + 1);
    const float s11 = LayerSample(layer, col + 1, row + 1);
    const float u = (x - static_cast<float>(col) * m_cellSizeX) / m_cellSizeX;
    const float v = (y - static_cast<float>(row) * m_cellSizeY) / m_cellSizeY;
    // The Coons-patch form, term by term in single precision; it equals the
    // bilinear interpolation of the four samples, but not bit for bit, and
    // heights that others compare must come out the same everywhere.
    const float h = (1.0f - u) * (s00 + v * (s01 - s00)) + u * (s10 + v * (s11 - s10)) +
                    v * (s01 + u * (s11 - s01)) + (1.0f - v) * (s00 + u * (s10 - s00)) -
                    ((1.0f - u) * (1.0f - v) * s00 + u * (1.0f - v) * s10 + u * v * s11 +
                     (1.0f - u) * v * s01);
    return h;
}

float CTerrain::GetHeight(float x, float y) const {
    const float h = Interpolate(m_ground, x, y);
    // Layer units to world units: 10000 becomes 20, which is also the top of the terrain's box.
    return h * 20.0f / 10000.0f;
}

namespace {

// v held within 0 to span; no number is the middle.
float HoldWithin(float v, float span) {
    // Tested first because clamp's comparisons are false for NaN and would let it through.
    if (std::isnan(v)) return 0.5f * span;
    return std::clamp(v, 0.0f, span);
}

} // namespace

Vec2 CTerrain::NearestGroundPoint(float x, float y) const {
    // The last sample lies at width - 1 cells, so 5 columns of 2 units span 0 to 8. The outer max
    // keeps the span from going negative, which clamp requires; an empty grid answers the origin.
    const float spanX = std::max(0.0f, static_cast<float>(std::max(m_width - 1, 0)) * m_cellSizeX);
    const float spanY = std::max(0.0f, static_cast<float>(std::max(m_height - 1, 0)) * m_cellSizeY);
    return {HoldWithin(x, spanX), HoldWithin(y, spanY)};
}

float CTerrain::GetWaterDepth(float x, float y) const {
    const float h = Interpolate(m_waterDepth, x, y);
    return h * 20.0f / 10000.0f;
}

namespace {

// The normal of a height field from its heights at the point and 0.1 to
// either side along x and y.
template <typename HeightAt>
Vec3 FieldNormal(float x, float y, HeightAt height) {
    const float d = kNormalStep;
    const float h = height(x, y);
    // Each vector is perpendicular to the slope towards one neighbour, and the four are summed.
    // Where the height rises 0.1 per 0.1 along x only, the sum is (-0.2, 0, 0.4), about (-0.447,
    // 0, 0.894) once normalized. The z parts add up to 4d, so for finite heights the length is not
    // zero.
    Vec3 n{height(x - d, y) - h, 0.0f, d};
    n += Vec3{0.0f, height(x, y - d) - h, d};
    n += Vec3{h - height(x + d, y), 0.0f, d};
    n += Vec3{0.0f, h - height(x, y + d), d};
    n.Normalize();
    return n;
}

} // namespace

Vec3 CTerrain::NormalAt(float x, float y) const {
    return FieldNormal(x, y, [this](float px, float py) { return GetHeight(px, py); });
}

// Holding the point at the last sample keeps the zeros outside the grid from pulling the far edges
// down: GetHeight half a cell past a sample of 5000 works from 2500, this from 5000. Only the far
// sides are held, not the low ones.
float CTerrain::MeshHeight(float x, float y) const {
    const float lastX = static_cast<float>(std::max(m_width - 1, 0)) * m_cellSizeX;
    const float lastY = static_cast<float>(std::max(m_height - 1, 0)) * m_cellSizeY;
    return GetHeight(std::min(x, lastX), std::min(y, lastY));
}

Vec3 CTerrain::MeshNormalAt(float x, float y) const {
    return FieldNormal(x, y, [this](float px, float py) { return MeshHeight(px, py); });
}

// The slope of the depth layer alone; the ground's height beneath the water plays no part.
Vec3 CTerrain::WaterNormalAt(float x, float y) const {
    return FieldNormal(x, y, [this](float px, float py) { return GetWaterDepth(px, py); });
}

std::uint16_t CTerrain::GetLandTypeAt(int col, int row) const {
    return InGrid(col, row) ? m_landType[static_cast<std::size_t>(col + row * m_width)] : kNoLandType;
}

// Where LandTypeAt finds no type the traction is a neutral 1.
float CTerrain::TractionAt(int col, int row) const {
    const CLandType* landType = LandTypeAt(GetLandTypeAt(col, row));
    return landType ? landType->traction : 1.0f;
}

// ---- the scene's lists

void CTerrain::AddToDrawRegistry(SceneRenderer& renderer) {
    renderer.AddRenderable(&m_groundRenderable);
    renderer.AddRenderable(&m_waterRenderable);
}

void CTerrain::RemoveFromDrawRegistry(SceneRenderer& renderer) {
    // The owner is compared first, so a renderable that is in no list or in another renderer's is
    // left alone.
    if (m_groundRenderable.Owner() == &renderer) renderer.RemoveRenderable(&m_groundRenderable);
    if (m_waterRenderable.Owner() == &renderer) renderer.RemoveRenderable(&m_waterRenderable);
}

// ---- paint queue bookkeeping

void CTerrain::QueuePaint(std::unique_ptr<CPaintItem> item) {
    // Null items are turned away here, so the queue holds none.
    if (item) m_pendingPaint.push_back(std::move(item));
}

// Destroys the undrawn items one at a time, newest first. A swirl hands its capture back to the
// texture library as it goes, so the library must still exist, also when the destructor calls
// this.
void CTerrain::ClearPendingPaint() {
    while (!m_pendingPaint.empty()) m_pendingPaint.pop_back();
}
