// A level's body (names, terrain, obstacles, characters, entities, spawn
// points, ambient light), read into a world as the level reader and the
// editor's undo read it, against the target's obstacle descriptions
// (fuzz/support/obstacle_descriptions.h). A body that reads saves back (the
// rule of fuzz_support.h), into a second world with the same names and
// counts.
#include "fuzz/support/fuzz_support.h"

#include "fuzz/support/obstacle_descriptions.h"
#include "scene/scene_renderer.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzObstacleDescriptions();
    FuzzCharacterTunables();
    if (size > 1 << 20) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CKestWorld world;
    std::istringstream in(bytes);
    if (!world.ReadLevelBody(in)) return 0;
    FUZZ_CHECK(world.Terrain().Width() > 0 && world.Terrain().Height() > 0);

    const std::string saved = FuzzCheckSavesBack([&](std::ostream& out) { return world.WriteLevelBody(out); },
                                                  [](std::istream& again, std::ostream& out) {
                                                      CKestWorld back;
                                                      return back.ReadLevelBody(again) && back.WriteLevelBody(out);
                                                  });
    CKestWorld back;
    std::istringstream again(saved);
    FUZZ_CHECK(back.ReadLevelBody(again));
    FUZZ_CHECK(back.LevelName() == world.LevelName() && back.OnLoadScript() == world.OnLoadScript());
    FUZZ_CHECK(back.Obstacles().size() == world.Obstacles().size());
    FUZZ_CHECK(back.Entities().size() == world.Entities().size());
    FUZZ_CHECK(back.SpawnPoints().size() == world.SpawnPoints().size());
    FUZZ_CHECK(back.Scene().lightManager.AmbientOn() == world.Scene().lightManager.AmbientOn());
    return 0;
}
