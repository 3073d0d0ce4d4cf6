/*
 * Reads and writes the small records of a level file: header, spawn points, ambient light and list
 * counts. Readers fill a local copy and hand it over after its last field arrived, so a short
 * stream leaves the caller's record alone. The stream carries no field tags, so each reader must
 * take the fields in its writer's order and widths.
 */
#include "world/level_file.h"

#include "platform/binstream.h"

#include <istream>
#include <limits>
#include <ostream>

bool WriteLevelHeader(std::ostream& out, const LevelFileHeader& header) {
    return bin::WriteI32(out, header.version) && bin::WriteI32(out, header.minPlayers) &&
           bin::WriteI32(out, header.maxPlayers);
}

bool ReadLevelHeader(std::istream& in, LevelFileHeader& header) {
    LevelFileHeader read;
    if (!bin::ReadI32(in, read.version) || !bin::ReadI32(in, read.minPlayers) || !bin::ReadI32(in, read.maxPlayers))
        return false;
    header = read;
    return true;
}

bool WriteLevelSpawnPoint(std::ostream& out, const LevelSpawnPoint& point) {
    return bin::WriteF32(out, point.x) && bin::WriteF32(out, point.y);
}

bool ReadLevelSpawnPoint(std::istream& in, LevelSpawnPoint& point) {
    LevelSpawnPoint read;
    if (!bin::ReadF32(in, read.x) || !bin::ReadF32(in, read.y)) return false;
    point = read;
    return true;
}

bool WriteLevelAmbient(std::ostream& out, bool on, const LevelAmbient& ambient) {
    if (!on) return bin::WriteU8(out, kLevelAmbientOff);
    return bin::WriteU8(out, kLevelAmbientOn) && bin::WriteF32(out, ambient.red) &&
           bin::WriteF32(out, ambient.green) && bin::WriteF32(out, ambient.blue) && bin::WriteF32(out, ambient.weight);
}

bool ReadLevelAmbient(std::istream& in, bool& on, LevelAmbient& ambient) {
    std::uint8_t flag = 0;
    if (!bin::ReadU8(in, flag)) return false;
    // Set before the floats are read: a stream that ends among them returns false with on already
    // true and ambient unchanged.
    on = flag == kLevelAmbientOn;
    if (!on) return true;
    LevelAmbient read;
    if (!bin::ReadF32(in, read.red) || !bin::ReadF32(in, read.green) || !bin::ReadF32(in, read.blue) ||
        !bin::ReadF32(in, read.weight))
        return false;
    ambient = read;
    return true;
}

bool WriteLevelCount(std::ostream& out, std::size_t count) {
    // A larger count would not fit the signed field and could come back negative, which the reader
    // refuses.
    if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
    return bin::WriteI32(out, static_cast<std::int32_t>(count));
}

bool ReadLevelCount(std::istream& in, std::int32_t& count, std::size_t minRecordBytes) {
    std::int32_t read = 0;
    if (!bin::ReadI32(in, read)) return false;
    // Dividing the bytes left avoids a product that could overflow: with 40 bytes left and 16 per
    // record, 40 / 16 = 2, so a count of 3 fails. A minimum of 0 skips this test.
    if (read < 0 || (minRecordBytes > 0 && static_cast<std::size_t>(read) > bin::BytesLeft(in) / minRecordBytes)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    count = read;
    return true;
}
