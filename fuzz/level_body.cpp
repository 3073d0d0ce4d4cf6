// A level's body (names, terrain, obstacles, characters, entities, spawn
// points, ambient light), read into a world as the level reader and the
// editor's undo read it, against the target's obstacle descriptions
// (fuzz/support/obstacle_descriptions.h). A body that reads is written, and
// what it wrote reads back into a second world with the same names and
// counts and is written again at the same length (records' floats may
// round once).
#include "fuzz/support/fuzz_support.h"

#include "fuzz/support/obstacle_descriptions.h"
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
    FUZZ_CHECK(world.terrain.Width() > 0 && world.terrain.Height() > 0);

    std::ostringstream saved;
    FUZZ_CHECK(world.WriteLevelBody(saved));
    CKestWorld back;
    std::istringstream again(saved.str());
    FUZZ_CHECK(back.ReadLevelBody(again));
    FUZZ_CHECK(back.levelName == world.levelName && back.onLoadScript == world.onLoadScript);
    FUZZ_CHECK(back.Obstacles().size() == world.Obstacles().size());
    FUZZ_CHECK(back.Entities().size() == world.Entities().size());
    FUZZ_CHECK(back.SpawnPoints().size() == world.SpawnPoints().size());
    FUZZ_CHECK(back.sceneRenderer.lightManager.AmbientOn() == world.sceneRenderer.lightManager.AmbientOn());
    std::ostringstream savedAgain;
    FUZZ_CHECK(back.WriteLevelBody(savedAgain) && savedAgain.str().size() == saved.str().size());
    return 0;
}
