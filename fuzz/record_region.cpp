// The region's record inside level and save files (vertices with their
// selected flags, the solid byte, the region file's name): a record that
// loads keeps a selected count that matches its flags, saves back (the rule
// of fuzz_support.h), and is written back to the bytes it was read from
// (the reserved byte as 0).
#include "fuzz/support/fuzz_support.h"

#include "objects/regions/region.h"

#include <algorithm>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_region"});
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CRegion region;
    std::istringstream in(bytes);
    if (!region.Load(in)) return 0;
    const std::streamoff read = in.tellg();
    FUZZ_CHECK(region.selected.size() == region.vertices.size());
    FUZZ_CHECK(region.selectedCount == std::count(region.selected.begin(), region.selected.end(), 1));
    region.GetCentroid();
    region.DistanceTo(0.0f, 0.0f, 0.0f);

    std::string expected = bytes.substr(0, static_cast<std::size_t>(read));
    expected[2] = '\0';
    FUZZ_CHECK(FuzzCheckRecord(region) == expected);
    return 0;
}
