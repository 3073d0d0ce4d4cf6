// The indicators' record in saved games, read as the saved game reads it.
// A list that loads saves back (the rule of fuzz_support.h), and still does
// after a few updates and placements; one that fails keeps what it read.
#include "fuzz/support/fuzz_support.h"

#include "world/indicators.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_texture"});
    CIndicatorList list;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const bool loaded = list.Load(in);
    for (const CIndicator& indicator : list.Indicators()) FUZZ_CHECK(indicator.markers.empty());
    if (loaded) FuzzCheckRecord(list);
    Matrix4 m;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
    for (int frame = 0; frame < 3; ++frame) {
        list.Update(0.1f);
        list.PlaceAll(m, 800.0f, 600.0f);
    }
    if (loaded) FuzzCheckRecord(list);
    return 0;
}
