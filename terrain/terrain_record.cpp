// The terrain record's reader and writer, and the terrain's Save and Load
// through them. Load reads and checks the whole record before it changes
// anything, so a bad record leaves the terrain as it was.
#include "terrain/terrain_record.h"

#include "core/trunc.h"
#include "platform/binstream.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "terrain/internal/ground_splat.h"
#include "terrain/internal/texture_folder.h"
#include "terrain/land_type.h"
#include "terrain/terrain.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

std::int16_t ToInt16(float raw) {
    // Truncated toward zero and held in the field's range (a set ground or
    // a typed depth may lie beyond it); within it, as the cast truncates.
    if (raw > -32769.0f && raw < 32768.0f) return static_cast<std::int16_t>(static_cast<int>(raw));
    return static_cast<std::int16_t>(std::clamp(TruncToInt(raw), -32768, 32767));
}

} // namespace

bool WriteTerrainRecord(std::ostream& out, const TerrainRecord& record) {
    return WriteTerrainRecordHead(out, record) &&
           WriteTerrainRecordCells(out, record.cells.size(), [&record](std::size_t i) { return record.cells[i]; });
}

bool WriteTerrainRecordHead(std::ostream& out, const TerrainRecord& record) {
    bool ok = bin::WriteI32(out, 0);
    for (const std::string& name : record.textureNames) ok = ok && bin::WriteString(out, name);
    ok = ok && bin::WriteU16(out, static_cast<std::uint16_t>(record.landTypes.size()));
    for (const TerrainRecordLandType& entry : record.landTypes)
        ok = ok && bin::WriteI16(out, entry.index) && bin::WriteString(out, entry.name);
    return ok && bin::WriteI32(out, record.width) && bin::WriteI32(out, record.height) &&
           bin::WriteF32(out, record.cellSizeX) && bin::WriteF32(out, record.cellSizeY);
}

bool ReadTerrainRecordHead(std::istream& in, TerrainRecord& record) {
    std::int32_t reserved = 0;
    if (!bin::ReadI32(in, reserved)) return false;
    for (std::string& name : record.textureNames)
        if (!bin::ReadString(in, name)) return false;

    std::uint16_t count = 0;
    if (!bin::ReadU16(in, count)) return false;
    // Each entry takes at least three bytes (its index and a name's end), so
    // a short record reserves no more than it holds.
    record.landTypes.clear();
    record.landTypes.reserve(std::min<std::size_t>(count, bin::BytesLeft(in) / 3));
    for (std::uint16_t i = 0; i < count; ++i) {
        TerrainRecordLandType entry;
        if (!bin::ReadI16(in, entry.index) || !bin::ReadString(in, entry.name)) return false;
        record.landTypes.push_back(std::move(entry));
    }

    if (!bin::ReadI32(in, record.width) || !bin::ReadI32(in, record.height) || !bin::ReadF32(in, record.cellSizeX) ||
        !bin::ReadF32(in, record.cellSizeY))
        return false;
    if (record.width <= 0 || record.height <= 0 || record.width > kTerrainRecordMaxSide ||
        record.height > kTerrainRecordMaxSide)
        return false;
    if (!std::isfinite(record.cellSizeX) || !std::isfinite(record.cellSizeY) || !(record.cellSizeX > 0.0f) ||
        !(record.cellSizeY > 0.0f) || record.cellSizeX > kTerrainRecordMaxCellSize ||
        record.cellSizeY > kTerrainRecordMaxCellSize)
        return false;

    const std::uint64_t cells = static_cast<std::uint64_t>(record.width) * static_cast<std::uint64_t>(record.height);
    if (cells * static_cast<std::uint64_t>(SplatsAlongCell(record.cellSizeX)) *
            static_cast<std::uint64_t>(SplatsAlongCell(record.cellSizeY)) >
        kTerrainRecordMaxSplats)
        return false;
    // A short record fails before anything its sides ask for is allocated.
    return cells * sizeof(TerrainRecordCell) <= bin::BytesLeft(in);
}

bool ReadTerrainRecord(std::istream& in, TerrainRecord& record) {
    if (!ReadTerrainRecordHead(in, record)) return false;
    record.cells.resize(TerrainRecordCellCount(record));
    return ReadTerrainRecordCells(in, record.cells.size(),
                                  [&record](std::size_t i, const TerrainRecordCell& cell) { record.cells[i] = cell; });
}

// ---- the terrain's record

namespace {

// A texture's name without the texture folder; none, or a name shorter than
// the folder, is saved as an empty name.
std::string SavedName(const CTexture* texture, std::size_t folderLength) {
    if (!texture || texture->name.size() < folderLength) return std::string();
    return texture->name.substr(folderLength);
}

// The texture a saved name names; an empty name is no texture.
CTexture* LoadedTexture(const std::string& folder, const std::string& name) {
    return name.empty() ? nullptr : GetTextureFromData(folder, name);
}

// One bit for each land type index.
using UsedLandTypes = std::array<std::uint64_t, (std::size_t{kNoLandType} + 1) / 64>;

// A record's saved land type indices and the indices they load as, sorted
// by the saved index: a record names a few, where a table of every index
// would be made and cleared for each terrain read.
class LoadedLandTypes {
public:
    // The saved index loads as that one from now on.
    void Set(std::uint16_t saved, std::uint16_t loaded) {
        const auto at = std::lower_bound(m_pairs.begin(), m_pairs.end(), saved, BySaved);
        if (at != m_pairs.end() && at->first == saved) at->second = loaded;
        else m_pairs.insert(at, {saved, loaded});
    }
    // What the saved index loads as: land type 0 unless set.
    std::uint16_t Find(std::uint16_t saved) const {
        const auto at = std::lower_bound(m_pairs.begin(), m_pairs.end(), saved, BySaved);
        return at != m_pairs.end() && at->first == saved ? at->second : 0;
    }

private:
    static bool BySaved(const std::pair<std::uint16_t, std::uint16_t>& pair, std::uint16_t saved) {
        return pair.first < saved;
    }
    std::vector<std::pair<std::uint16_t, std::uint16_t>> m_pairs;
};

} // namespace

bool CTerrain::Save(std::ostream& out) const {
    TerrainRecord record;
    const std::size_t folderLength = TextureFolder().size();
    record.textureNames[0] = SavedName(m_waterTexture, folderLength);
    record.textureNames[1] = SavedName(m_rippleTexture, folderLength);
    record.textureNames[2] = SavedName(m_sparkleTexture, folderLength);

    // The land types the cells use, by index, a bit each; a cell whose index
    // names no loaded land type has none in the record.
    UsedLandTypes used{};
    for (const std::uint16_t index : m_landType) used[index >> 6] |= std::uint64_t{1} << (index & 63);
    for (std::size_t word = 0; word < used.size(); ++word) {
        for (std::uint64_t bits = used[word]; bits != 0; bits &= bits - 1) {
            const std::size_t index = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            const CLandType* landType = LandTypeAt(static_cast<std::uint16_t>(index));
            if (landType) record.landTypes.push_back({static_cast<std::int16_t>(index), landType->name});
            else used[word] &= ~(std::uint64_t{1} << (index & 63));
        }
    }

    record.width = std::max(m_width, 0);
    record.height = std::max(m_height, 0);
    record.cellSizeX = m_cellSizeX;
    record.cellSizeY = m_cellSizeY;
    return WriteTerrainRecordHead(out, record) &&
           WriteTerrainRecordCells(out, m_landType.size(), [this, &used](std::size_t c) {
               const std::uint16_t index = m_landType[c];
               const bool named = (used[index >> 6] >> (index & 63)) & 1;
               return TerrainRecordCell{named ? static_cast<std::int16_t>(index) : std::int16_t{-1},
                                        ToInt16(m_ground[c]), ToInt16(m_waterDepth[c])};
           });
}

bool CTerrain::Load(std::istream& in) {
    // Offered for this read alone.
    const CKeptSplats* kept = std::exchange(m_offeredSplats, nullptr);
    TerrainRecord record;
    if (!ReadTerrainRecordHead(in, record)) return false;
    const std::size_t cells = TerrainRecordCellCount(record);
    // The cells go straight into the grid when the stream holds all of them
    // (it tells how much it holds); from one that cannot tell, they are read
    // first, so that a short record changes nothing.
    const bool holdsAll = bin::BytesLeft(in) != std::numeric_limits<std::size_t>::max();
    if (!holdsAll) {
        record.cells.resize(cells);
        if (!ReadTerrainRecordCells(in, cells, [&record](std::size_t i, const TerrainRecordCell& cell) {
                record.cells[i] = cell;
            }))
            return false;
    }
    // Saved indices to the land types loaded now, found by name, by the
    // saved index's 16 bits; an index the table does not name is land type
    // 0, and -1 is none unless the table names it.
    LoadedLandTypes indices;
    indices.Set(static_cast<std::uint16_t>(std::int16_t{-1}), kNoLandType);
    for (const TerrainRecordLandType& entry : record.landTypes) {
        const CLandType* landType = FindLandType(entry.name);
        if (!landType || landType->index < 0 || landType->index >= kNoLandType) return false;
        indices.Set(static_cast<std::uint16_t>(entry.index), static_cast<std::uint16_t>(landType->index));
    }

    const std::string folder = TextureFolder();
    m_waterTexture = LoadedTexture(folder, record.textureNames[0]);
    // In the order Save writes them, so a level saved again after loading
    // keeps both names where they were.
    m_rippleTexture = LoadedTexture(folder, record.textureNames[1]);
    m_sparkleTexture = LoadedTexture(folder, record.textureNames[2]);

    Resize(record.width, record.height, record.cellSizeX, record.cellSizeY);
    const auto put = [this, &indices](std::size_t c, const TerrainRecordCell& cell) {
        m_landType[c] = indices.Find(static_cast<std::uint16_t>(cell.landType));
        m_ground[c] = static_cast<float>(cell.ground);
        m_waterDepth[c] = static_cast<float>(cell.depth);
        m_surface[c] = m_ground[c] + m_waterDepth[c];
    };
    if (holdsAll) ReadTerrainRecordCells(in, cells, put); // the bytes are there: it cannot fall short
    else
        for (std::size_t c = 0; c < cells; ++c) put(c, record.cells[c]);
    if (!kept || !AdoptSplats(*kept)) RegenerateSplats();
    MarkBoundsChanged();
    return true;
}
