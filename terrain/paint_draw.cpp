// The GL side of the paint tiles: drawing into a chunk's tile through the
// program's render-to-texture service, the tile repaint from the ground
// splats in a colour and a shine pass, the paint flush of queued items, and
// the copy of painted ground into another texture.
#include "terrain/terrain.h"

#include "core/math_constants.h"
#include "core/trunc.h"
#include "platform/gl.h"
#include "render/geometry.h"
#include "render/texture_manager.h"
#include "scene/tex_fx.h"
#include "terrain/internal/ground_splat.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/paint_item.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels a tile's part is widened by on each side.
constexpr int kPartMargin = 2;
// Splats whose shine is below this add nothing to the tile's alpha.
constexpr float kLeastShine = 0.0005f;
constexpr float kSmallSplatScale = 0.4f;

// Drawing into a texture makes a flat picture: whatever the frame left
// switched on (depth test against the scene, culling, stencil, scissor,
// generated texture coordinates) must not touch it, and every channel is
// written until a pass masks some. Undone by glPopAttrib.
void PushFlatPictureState() {
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

} // namespace

namespace {

// Draws splats in order as quads, one glBegin for every run of splats that
// share a texture: llvmpipe pays for every draw, and a tile holds
// thousands of splats. The corners are turned and placed here rather than
// on the matrix stack; drawing one splat at a time gives the same picture.
class SplatPainter {
public:
    SplatPainter() = default;
    ~SplatPainter() { Flush(); }
    SplatPainter(const SplatPainter&) = delete;
    SplatPainter& operator=(const SplatPainter&) = delete;

    // The splat's colour pass, or its shine pass when shinePass is set: its
    // square turned by its rotation about (x, y), at 0.4 of its size while
    // small splats are on, textured (null draws it plain).
    void Paint(const CGroundSplat& s) {
        if (s.shinePass && s.shineIntensity < kLeastShine) return;
        CTexture* texture = s.shinePass ? s.shineTexture : s.texture;
        if (!m_open || texture != m_texture) {
            Flush();
            BindTexture(texture);
            m_texture = texture;
            glBegin(GL_QUADS);
            m_open = true;
        }
        if (s.shinePass) glColor4f(0.0f, 0.0f, 0.0f, s.shineIntensity);
        else glColor4f(s.colour.r, s.colour.g, s.colour.b, s.colour.a);
        const float radians = s.rotation * kDegreesToRadiansF;
        const float scale = g_smallSplats ? kSmallSplatScale : 1.0f;
        const float c = std::cos(radians) * scale, n = std::sin(radians) * scale;
        const float h = s.halfSize;
        // Texture (0, 0) at (-h, h), (1, 0) at (h, h), (1, 1) at (h, -h), (0, 1) at (-h, -h).
        const float corners[4][4] = {{0, 0, -h, h}, {1, 0, h, h}, {1, 1, h, -h}, {0, 1, -h, -h}};
        for (const auto& k : corners) {
            glTexCoord2f(k[0], k[1]);
            glVertex2f(s.x + k[2] * c - k[3] * n, s.y + k[2] * n + k[3] * c);
        }
    }
    void Flush() {
        if (!m_open) return;
        glEnd();
        m_open = false;
    }

private:
    CTexture* m_texture = nullptr;
    bool m_open = false;
};

} // namespace

void CGroundSplat::Draw() {
    SplatPainter painter;
    painter.Paint(*this);
}

void CTerrain::BeginPaintTile(int column, int row, bool clear, const Vec2* min, const Vec2* max) {
    m_paintOpen = column >= 0 && row >= 0 && column < m_chunkColumns && row < m_chunkRows;
    if (!m_paintOpen) return;
    CTexture* tile = m_chunks[static_cast<std::size_t>(column + row * m_chunkColumns)]->tileTexture;
    PushFlatPictureState();
    g_TexFX.SetPreserveScreen(true);
    g_TexFX.SetDrawTargetFirst(!clear);
    // The rectangle in the tile's pixels (ApplyTileTransform), widened by
    // whole pixels against the rounding of the transform.
    int part[4] = {0, 0, tile->width, tile->height};
    if (!clear && min && max) {
        const float scale = static_cast<float>(m_tileSize - 2) / m_chunkSize;
        const float side = static_cast<float>(m_tileSize);
        // Held within the tile (a NaN at its start), so it converts.
        const auto pixel = [scale, side](float world, float origin) {
            const float p = 1.0f + (world - origin) * scale;
            return p > 0.0f ? std::min(p, side) : 0.0f;
        };
        const float x0 = static_cast<float>(column) * m_chunkSize, y0 = static_cast<float>(row) * m_chunkSize;
        part[0] = static_cast<int>(std::floor(pixel(min->x, x0))) - kPartMargin;
        part[1] = static_cast<int>(std::floor(pixel(min->y, y0))) - kPartMargin;
        part[2] = static_cast<int>(std::ceil(pixel(max->x, x0))) + kPartMargin;
        part[3] = static_cast<int>(std::ceil(pixel(max->y, y0))) + kPartMargin;
    }
    // Off the screen where the context can: the tile comes out the same,
    // and the screen's corner is neither saved nor drawn back.
    const bool offscreen = g_TexFX.SetOffscreenCorner(true);
    g_TexFX.BeginRenderPart(tile, part[0], part[1], part[2], part[3]);
    g_TexFX.SetOffscreenCorner(offscreen);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    if (clear) {
        const float t = static_cast<float>(m_tileSize);
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, t + 1.0f);
        glVertex2f(t + 1.0f, t + 1.0f);
        glVertex2f(t + 1.0f, -1.0f);
        glVertex2f(-1.0f, -1.0f);
        glEnd();
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
    }
    glPushMatrix();
}

void CTerrain::EndPaintTile() {
    if (!m_paintOpen) return;
    m_paintOpen = false;
    glPopMatrix();
    g_TexFX.EndRender();
    glPopAttrib();
}

void CTerrain::ApplyTileTransform(int column, int row) const {
    // World (x0, y0) lands on pixel (1, 1), the opposite corner on (T - 1, T - 1).
    const float t = static_cast<float>(m_tileSize);
    const float inner = (t - 2.0f) / t;
    glTranslatef(1.0f, 1.0f, 0.0f);
    glScalef(inner, inner, 1.0f);
    glScalef(t / m_chunkSize, t / m_chunkSize, 1.0f);
    glTranslatef(-static_cast<float>(column) * m_chunkSize, -static_cast<float>(row) * m_chunkSize, 0.0f);
}

void CTerrain::RepaintTile(int column, int row) {
    m_splatQueue.Clear();
    const float size = m_chunkSize;
    const float x0 = static_cast<float>(column) * size, y0 = static_cast<float>(row) * size;
    const float x1 = x0 + size, y1 = y0 + size;
    // The cells under the chunk and half a chunk around it.
    const int c0 = std::max(0, TruncToInt((x0 - 0.5f * size) / m_cellSizeX));
    const int c1 = std::min(m_width, TruncToInt((x1 + 0.5f * size) / m_cellSizeX));
    const int r0 = std::max(0, TruncToInt((y0 - 0.5f * size) / m_cellSizeY));
    const int r1 = std::min(m_height, TruncToInt((y1 + 0.5f * size) / m_cellSizeY));
    std::vector<CGroundSplat*> listed;
    // A grid resized and not scattered since has no splats to paint.
    const std::size_t per = SplatsCoverGrid() ? static_cast<std::size_t>(m_splatsPerCell) : 0;
    for (int c = c0; c < c1 && per != 0; ++c) {
        for (int r = r0; r < r1; ++r) {
            // Flags for the passes are all a paint writes to them.
            CGroundSplat* first = const_cast<CGroundSplat*>(CellSplats(c + r * m_width));
            for (CGroundSplat* s = first; s != first + per; ++s) {
                if (s->x + s->halfSize > x0 && s->x - s->halfSize < x1 && s->y + s->halfSize > y0 &&
                    s->y - s->halfSize < y1) {
                    m_splatQueue.Add(s);
                    listed.push_back(s);
                }
            }
        }
    }
    m_splatQueue.Sort();

    BeginPaintTile(column, row, true);
    ApplyTileTransform(column, row);
    // The sorted queue drawn in order, as DrawQueue::Draw would, batched.
    auto drawQueue = [this]() {
        glEnable(GL_TEXTURE_2D);
        SplatPainter painter;
        for (int i = 0; i < m_splatQueue.Count(); ++i) painter.Paint(*static_cast<CGroundSplat*>(m_splatQueue.At(i)));
    };
    // Colours over transparent black, blended by the textures' alpha.
    for (CGroundSplat* s : listed) s->shinePass = false;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    drawQueue();
    // The shine intensities add up in alpha.
    glBlendFunc(GL_ONE, GL_ONE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    for (CGroundSplat* s : listed) s->shinePass = true;
    drawQueue();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    EndPaintTile();
}

void CTerrain::FlushPaintQueue() {
    if (m_pendingPaint.empty() || m_chunkColumns <= 0) return;
    const std::size_t count = m_pendingPaint.size();
    std::vector<Vec2> mins(count), maxs(count);
    for (std::size_t k = 0; k < count; ++k) m_pendingPaint[k]->GetBounds(&mins[k], &maxs[k]);

    const int tiles = m_chunkColumns * std::max(0, m_chunkRows);
    std::vector<std::vector<std::size_t>> onTile(static_cast<std::size_t>(tiles));
    for (int t = 0; t < tiles; ++t) {
        const float c = static_cast<float>(t % m_chunkColumns), r = static_cast<float>(t / m_chunkColumns);
        const Vec2 tileMin{c * m_chunkSize, r * m_chunkSize};
        const Vec2 tileMax{(c + 1.0f) * m_chunkSize, (r + 1.0f) * m_chunkSize};
        for (std::size_t k = 0; k < count; ++k)
            if (RectsOverlap2D(mins[k], maxs[k], tileMin, tileMax)) onTile[static_cast<std::size_t>(t)].push_back(k);
    }

    for (int column = 0; column < m_chunkColumns; ++column) {
        for (int row = 0; row < m_chunkRows; ++row) {
            const std::vector<std::size_t>& items = onTile[static_cast<std::size_t>(column + row * m_chunkColumns)];
            if (items.empty()) continue;
            // Only the part the items' rectangles cover, when every item
            // keeps within its own.
            Vec2 low = mins[items[0]], high = maxs[items[0]];
            bool within = true;
            for (std::size_t k : items) {
                within = within && m_pendingPaint[k]->DrawsWithinBounds();
                low = {std::min(low.x, mins[k].x), std::min(low.y, mins[k].y)};
                high = {std::max(high.x, maxs[k].x), std::max(high.y, maxs[k].y)};
            }
            BeginPaintTile(column, row, false, within ? &low : nullptr, within ? &high : nullptr);
            ApplyTileTransform(column, row);
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (std::size_t k : items) m_pendingPaint[k]->Draw();
            EndPaintTile();
        }
    }
    ClearPendingPaint();
}

void CTerrain::CopyPaintToTexture(const Vec2& min, const Vec2& max, CTexture* target) {
    if (!target || !(max.x > min.x) || !(max.y > min.y)) return;
    const float a = static_cast<float>(target->width), b = static_cast<float>(target->height);
    const float cs = m_chunkSize;
    const float h = 1.0f / static_cast<float>(m_tileSize);
    const float spanX = max.x - min.x, spanY = max.y - min.y;

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST); // and left off
    PushFlatPictureState();
    g_TexFX.SetPreserveScreen(true);
    g_TexFX.SetDrawTargetFirst(false);
    g_TexFX.SetLinearFilter(false);
    // Straight into the target where the context can: a capture a brush
    // makes twice a frame then costs the screen's corner nothing.
    const bool direct = g_TexFX.SetDirectRender(true);
    g_TexFX.BeginRender(target);
    glLoadIdentity();
    // Ground beyond the tiles is unpainted, not whatever the screen held:
    // the whole target transparent black, by a clear where the render has
    // the target to itself (the clear colour goes with the attributes).
    glDisable(GL_BLEND);
    if (g_TexFX.RendersDirect()) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glDisable(GL_TEXTURE_2D);
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        glRectf(-1.0f, -1.0f, a + 1.0f, b + 1.0f);
    }
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The tiles' texels as they are (as white modulates them): the
    // rasteriser's plainest fill.
    GLint envMode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    if (m_chunkColumns > 0 && m_chunkRows > 0 && cs > 0.0f) {
        const int c0 = std::max(0, TruncToInt(min.x / cs)), c1 = std::min(m_chunkColumns, TruncToInt(max.x / cs) + 1);
        const int r0 = std::max(0, TruncToInt(min.y / cs)), r1 = std::min(m_chunkRows, TruncToInt(max.y / cs) + 1);
        for (int c = c0; c < c1; ++c) {
            for (int r = r0; r < r1; ++r) {
                const float tx = static_cast<float>(c) * cs, ty = static_cast<float>(r) * cs;
                // The tile's part inside the rectangle, in tile and in rectangle fractions.
                const float ox0 = std::max(0.0f, (min.x - tx) / cs);
                const float ox1 = std::min(1.0f, 1.0f - ((tx + cs) - max.x) / cs);
                const float rx0 = std::max(0.0f, (tx - min.x) / spanX);
                const float rx1 = std::min(1.0f, 1.0f - (max.x - (tx + cs)) / spanX);
                const float oy0 = std::max(0.0f, (min.y - ty) / cs);
                const float oy1 = std::min(1.0f, 1.0f - ((ty + cs) - max.y) / cs);
                const float ry0 = std::max(0.0f, (ty - min.y) / spanY);
                const float ry1 = std::min(1.0f, 1.0f - (max.y - (ty + cs)) / spanY);
                // Tile fractions on the inner pixels.
                const float tcx0 = h + (1.0f - 2.0f * h) * ox0, tcx1 = h + (1.0f - 2.0f * h) * ox1;
                const float tcy0 = h + (1.0f - 2.0f * h) * oy0, tcy1 = h + (1.0f - 2.0f * h) * oy1;
                BindTexture(m_chunks[static_cast<std::size_t>(c + r * m_chunkColumns)]->tileTexture);
                glDisable(GL_BLEND);
                glBegin(GL_QUADS);
                glTexCoord2f(tcx0, 1.0f - tcy1);
                glVertex2f(a * rx0, b * ry1);
                glTexCoord2f(tcx1, 1.0f - tcy1);
                glVertex2f(a * rx1, b * ry1);
                glTexCoord2f(tcx1, 1.0f - tcy0);
                glVertex2f(a * rx1, b * ry0);
                glTexCoord2f(tcx0, 1.0f - tcy0);
                glVertex2f(a * rx0, b * ry0);
                glEnd();
            }
        }
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode);
    g_TexFX.EndRender();
    g_TexFX.SetDirectRender(direct);
    glPopAttrib();
}
