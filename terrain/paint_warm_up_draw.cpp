// The paint side's warm-up: the states the paint items draw with, drawn
// once through the tiles' own render into a stand-in for the first tile, so
// that the software renderer turns them into code while a level loads and
// not at the first stroke or spell of play.
#include "terrain/terrain.h"

#include "platform/gl.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "terrain/internal/terrain_chunk.h"
#include "terrain/paint_items.h"

#include <algorithm>
#include <string>

namespace {

// The stand-in decal texture's side: a power of two with an alpha channel,
// as every decal texture of the game's data is.
constexpr int kStandInSide = 64;
// The swirl's radius and the decals' size as fractions of a chunk.
constexpr float kSwirlRadius = 0.1f;
constexpr float kDecalSize = 0.2f;
// Degrees; any twist draws with the same states.
constexpr float kSwirlTwist = 90.0f;

} // namespace

bool CTerrain::WarmUpPaint() {
    if (m_chunkColumns <= 0 || m_chunkRows <= 0 || m_tileSize <= 0 || !(m_chunkSize > 0.0f) || m_paintOpen)
        return false;
    const Vec2 middle{0.5f * m_chunkSize, 0.5f * m_chunkSize};
    // The swirl's capture reads the tiles as they are (a framebuffer object
    // over its own texture, the tiles' texels replacing its pixels).
    CPaintSwirl swirl;
    swirl.centre = middle;
    swirl.radius = kSwirlRadius * m_chunkSize;
    swirl.twist = kSwirlTwist;
    swirl.CaptureFromTerrain(*this);

    CTexture* standIn = CreateAnonymousTexture(kStandInSide, kStandInSide);
    // A blended decal shining and an added one taking shine away: every
    // colour pass and shine pass a decal draws with.
    CGroundDecal blended, added;
    for (CGroundDecal* decal : {&blended, &added}) {
        decal->texture = standIn;
        decal->position = middle;
        decal->size = {kDecalSize * m_chunkSize, kDecalSize * m_chunkSize};
    }
    blended.shine = 1.0f;
    added.additive = true;
    added.shine = -1.0f;

    // Drawn as the paint flush draws them, into a blank texture of the
    // tile's kind standing in for the first tile: no tile changes.
    CTerrainChunk& chunk = *m_chunks.front();
    CTexture* const tile = chunk.tileTexture;
    CTextureManager& library = TheTextureManager();
    library.PushDetailLevel(1);
    CTexture* const scratch = CreateAnonymousTexture(tile->width, tile->height);
    library.PopDetailLevel();
    chunk.tileTexture = scratch;
    Vec2 low{}, high{}, decalLow{}, decalHigh{};
    swirl.GetBounds(&low, &high);
    blended.GetBounds(&decalLow, &decalHigh);
    low = {std::min(low.x, decalLow.x), std::min(low.y, decalLow.y)};
    high = {std::max(high.x, decalHigh.x), std::max(high.y, decalHigh.y)};
    BeginPaintTile(0, 0, false, &low, &high);
    ApplyTileTransform(0, 0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    swirl.Draw();
    blended.Draw();
    added.Draw();
    EndPaintTile();
    chunk.tileTexture = tile;
    ReleaseTexture(std::string(scratch->name));
    ReleaseTexture(std::string(standIn->name));
    return true;
}
