// The indicators' record in the saved game (layout in world/indicators.h).
#include "world/indicators.h"

#include "platform/binstream.h"
#include "platform/paths.h"
#include "render/texture_manager.h"
#include "script/global_var.h"

#include <cstdint>
#include <limits>

namespace {

// A saved icon is the library's name of a texture under path_texture; any
// other name (or one the path gate refuses) leaves the indicator without.
CTexture* IconFromRecord(const std::string& stored) {
    // Save writes an empty name for an indicator without an icon.
    if (stored.empty()) return nullptr;
    const std::string* folder = GetGlobalVarString("path_texture");
    // The stored name must begin with the folder's present value, and only what follows it is
    // resolved again. With a folder of "tex/", a stored "tex/ui/arrow.png" leaves "ui/arrow.png".
    if (!folder || stored.compare(0, folder->size(), *folder) != 0) return nullptr;
    std::string path;
    if (!ResolvePath(*folder, stored.substr(folder->size()), path)) return nullptr;
    return GetTexture(path);
}

// Red, green, blue, alpha: ReadColour takes them in the same order, so the two change together.
// The chain stops at the first write that fails.
bool WriteColour(std::ostream& out, const ColorRGBA& c) {
    return bin::WriteF32(out, c.r) && bin::WriteF32(out, c.g) && bin::WriteF32(out, c.b) && bin::WriteF32(out, c.a);
}

bool ReadColour(std::istream& in, ColorRGBA& c) {
    return bin::ReadF32(in, c.r) && bin::ReadF32(in, c.g) && bin::ReadF32(in, c.b) && bin::ReadF32(in, c.a);
}

} // namespace

// Writes the settings and the fade reached, in the order Load reads them. Targets and markers are
// left out, since Update finds and builds them again.
bool CIndicator::Save(std::ostream& out) const {
    bool ok = bin::WriteString(out, name) && bin::WriteF32(out, fadeRate) && bin::WriteF32(out, fade) &&
              bin::WriteF32(out, bobHeight) && bin::WriteBool(out, positionFlag);
    // The flag goes out before this branch, so that Load knows which of the two forms follows:
    // three floats, or a name and the health flag.
    if (positionFlag)
        ok = ok && bin::WriteF32(out, position.x) && bin::WriteF32(out, position.y) && bin::WriteF32(out, position.z);
    else
        ok = ok && bin::WriteString(out, characterName) && bin::WriteBool(out, healthFlag);
    return ok && bin::WriteF32(out, size) && WriteColour(out, colour) && bin::WriteBool(out, edgeFlag) &&
           bin::WriteString(out, icon ? icon->name : std::string());
}

// Gives false at the first read that fails, with the fields before it already overwritten, so
// after a false the indicator is not to be used.
bool CIndicator::Load(std::istream& in) {
    targets.clear();
    markers.clear();
    if (!bin::ReadString(in, name) || !bin::ReadF32(in, fadeRate) || !bin::ReadF32(in, fade) ||
        !bin::ReadF32(in, bobHeight) || !bin::ReadBool(in, positionFlag))
        return false;
    if (positionFlag) {
        if (!bin::ReadF32(in, position.x) || !bin::ReadF32(in, position.y) || !bin::ReadF32(in, position.z))
            return false;
    } else if (!bin::ReadString(in, characterName) || !bin::ReadBool(in, healthFlag)) {
        return false;
    }
    std::string iconName;
    // The icon's name is held to the longest path allowed, and is turned into a texture only once
    // the whole record has been read.
    if (!bin::ReadF32(in, size) || !ReadColour(in, colour) || !bin::ReadBool(in, edgeFlag) ||
        !bin::ReadString(in, iconName, kMaxPathTotal))
        return false;
    icon = IconFromRecord(iconName);
    return true;
}

bool CIndicatorList::Save(std::ostream& out) const {
    // The count goes first as a signed 32-bit number, then the records one after another with
    // nothing between them.
    if (!bin::WriteI32(out, static_cast<std::int32_t>(m_indicators.size()))) return false;
    for (const CIndicator& indicator : m_indicators)
        if (!indicator.Save(out)) return false;
    return true;
}

bool CIndicatorList::Load(std::istream& in) {
    Clear();
    std::uint32_t count = 0;
    // A negative count reads as one above the int32 range.
    if (!bin::ReadCount(in, count, kMinIndicatorRecordBytes) ||
        count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    // Each record is read straight into its place in the list, so after a failure the list still
    // holds those read so far, the last of them unfinished.
    for (std::uint32_t i = 0; i < count; ++i)
        if (!m_indicators.emplace_back().Load(in)) return false;
    return true;
}
