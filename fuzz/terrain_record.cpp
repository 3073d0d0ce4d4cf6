// The terrain record of level files, read by a terrain as a level's body
// reads it, with two land types loaded ("grass" and "dirt", made in memory)
// and the textures looked for in an empty folder. A record that loads saves
// back (the rule of fuzz_support.h), and still does after its water flows.
#include "fuzz/support/fuzz_support.h"

#include "terrain/land_type.h"
#include "terrain/terrain.h"

#include <memory>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_texture"});
    if (g_LandTypeList.empty()) {
        for (const char* name : {"grass", "dirt"}) {
            auto landType = std::make_unique<CLandType>();
            landType->name = name;
            landType->index = static_cast<kest_long>(g_LandTypeList.size());
            g_LandTypeList.push_back(std::move(landType));
        }
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CTerrain terrain;
    std::istringstream in(bytes);
    if (!terrain.Load(in)) return 0;
    FUZZ_CHECK(terrain.Width() > 0 && terrain.Height() > 0);
    FuzzCheckRecord(terrain);
    terrain.FlowWater();
    FuzzCheckRecord(terrain);
    return 0;
}
