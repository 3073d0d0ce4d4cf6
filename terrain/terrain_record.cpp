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
#include <cmath>
#include <limits>
#include <map>

namespace {

std::int16_t ToInt16(float raw) {
    // Truncated toward zero and held in the field's range (a set ground or
    // a typed depth may lie beyond it).
    return static_cast<std::int16_t>(std::clamp(TruncToInt(raw), -32768, 32767));
}

void PutI16(std::uint8_t* at, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    at[0] = static_cast<std::uint8_t>(u & 0xFF);
    at[1] = static_cast<std::uint8_t>(u >> 8);
}

std::int16_t GetI16(const std::uint8_t* at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

} // namespace

bool WriteTerrainRecord(std::ostream& out, const TerrainRecord& record) {
    bool ok = bin::WriteI32(out, 0);
    for (const std::string& name : record.textureNames) ok = ok && bin::WriteString(out, name);
    ok = ok && bin::WriteU16(out, static_cast<std::uint16_t>(record.landTypes.size()));
    for (const TerrainRecordLandType& entry : record.landTypes)
        ok = ok && bin::WriteI16(out, entry.index) && bin::WriteString(out, entry.name);
    ok = ok && bin::WriteI32(out, record.width) && bin::WriteI32(out, record.height) &&
         bin::WriteF32(out, record.cellSizeX) && bin::WriteF32(out, record.cellSizeY);
    // The cells in one write.
    std::vector<std::uint8_t> bytes(record.cells.size() * sizeof(TerrainRecordCell));
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
        std::uint8_t* at = bytes.data() + i * sizeof(TerrainRecordCell);
        PutI16(at, record.cells[i].landType);
        PutI16(at + 2, record.cells[i].ground);
        PutI16(at + 4, record.cells[i].depth);
    }
    return ok && bin::WriteBytes(out, bytes.data(), bytes.size());
}

bool ReadTerrainRecord(std::istream& in, TerrainRecord& record) {
    std::int32_t reserved = 0;
    if (!bin::ReadI32(in, reserved)) return false;
    for (std::string& name : record.textureNames)
        if (!bin::ReadString(in, name)) return false;

    std::uint16_t count = 0;
    if (!bin::ReadU16(in, count)) return false;
    record.landTypes.assign(count, {});
    for (TerrainRecordLandType& entry : record.landTypes)
        if (!bin::ReadI16(in, entry.index) || !bin::ReadString(in, entry.name)) return false;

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
    const std::uint64_t size = cells * sizeof(TerrainRecordCell);
    // A short record fails before anything its sides ask for is allocated.
    if (size > bin::BytesLeft(in)) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!bin::ReadBytes(in, bytes.data(), bytes.size())) return false;
    record.cells.resize(static_cast<std::size_t>(cells));
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
        const std::uint8_t* at = bytes.data() + i * sizeof(TerrainRecordCell);
        record.cells[i] = {GetI16(at), GetI16(at + 2), GetI16(at + 4)};
    }
    return true;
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

} // namespace

bool CTerrain::Save(std::ostream& out) const {
    TerrainRecord record;
    const std::size_t folderLength = TextureFolder().size();
    record.textureNames[0] = SavedName(m_waterTexture, folderLength);
    record.textureNames[1] = SavedName(m_rippleTexture, folderLength);
    record.textureNames[2] = SavedName(m_sparkleTexture, folderLength);

    // The land types the cells use, by index; a cell whose index names no
    // loaded land type has none in the record.
    std::map<std::uint16_t, const CLandType*> used;
    for (const std::uint16_t index : m_landType)
        if (!used.count(index)) used[index] = LandTypeAt(index);
    for (const auto& [index, landType] : used)
        if (landType) record.landTypes.push_back({static_cast<std::int16_t>(index), landType->name});

    record.width = std::max(m_width, 0);
    record.height = std::max(m_height, 0);
    record.cellSizeX = m_cellSizeX;
    record.cellSizeY = m_cellSizeY;
    record.cells.resize(m_landType.size());
    for (std::size_t c = 0; c < record.cells.size(); ++c) {
        const std::uint16_t index = m_landType[c];
        record.cells[c] = {used[index] ? static_cast<std::int16_t>(index) : std::int16_t{-1}, ToInt16(m_ground[c]),
                           ToInt16(m_waterDepth[c])};
    }
    return WriteTerrainRecord(out, record);
}

bool CTerrain::Load(std::istream& in) {
    TerrainRecord record;
    if (!ReadTerrainRecord(in, record)) return false;
    // Saved indices to the land types loaded now, found by name.
    std::map<std::int16_t, std::uint16_t> indices;
    for (const TerrainRecordLandType& entry : record.landTypes) {
        const CLandType* landType = FindLandType(entry.name);
        if (!landType || landType->index < 0 || landType->index >= kNoLandType) return false;
        indices[entry.index] = static_cast<std::uint16_t>(landType->index);
    }

    const std::string folder = TextureFolder();
    m_waterTexture = LoadedTexture(folder, record.textureNames[0]);
    // In the order Save writes them, so a level saved again after loading
    // keeps both names where they were.
    m_rippleTexture = LoadedTexture(folder, record.textureNames[1]);
    m_sparkleTexture = LoadedTexture(folder, record.textureNames[2]);

    Resize(record.width, record.height, record.cellSizeX, record.cellSizeY);
    for (std::size_t c = 0; c < record.cells.size(); ++c) {
        const TerrainRecordCell& cell = record.cells[c];
        const auto found = indices.find(cell.landType);
        // An index the table does not name is land type 0; −1 is none.
        m_landType[c] = found != indices.end() ? found->second : cell.landType == -1 ? kNoLandType : 0;
        m_ground[c] = static_cast<float>(cell.ground);
        m_waterDepth[c] = static_cast<float>(cell.depth);
        m_surface[c] = m_ground[c] + m_waterDepth[c];
    }
    RegenerateSplats();
    MarkBoundsChanged();
    return true;
}
