// The bundled land type for the benchmarks that draw ground: the texture and
// land-type folders of the source tree's data and "grass" loaded into the
// program-wide g_LandTypeList, which keeps it for the run, so a terrain made
// after it (CTerrain::MakeFlat, CKestWorld::NewLevel) is covered with grass
// as the game's levels are. Call it with the source folder current and a GL
// window made (the land type's textures need one).
#pragma once

#include "bench/bench_globals.h"
#include "terrain/land_type.h"

namespace benchland {

using benchglobals::SetFolder;

// The first land type loaded, null when the grass did not load.
inline CLandType* LoadGrass() {
    SetFolder("path_texture", "Data/textures/");
    SetFolder("path_land_type", "Data/land_types/");
    LoadLandTypeIfNeeded("grass");
    LoadLandType();
    return g_LandTypeList.empty() ? nullptr : g_LandTypeList[0].get();
}

} // namespace benchland
