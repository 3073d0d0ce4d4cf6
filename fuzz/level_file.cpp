// A whole level file (header, required resources, body), read by name from
// the level folder as starting a level reads it, into a world that already
// holds a level with an obstacle and the player. A level that reads saves
// back (the rule of fuzz_support.h): written into a folder of its own, it
// reads again into a new world, which writes the same file. A level that
// does not read leaves the world as it was: its body, its player and its
// on-load script (the undo of a damaged read).
#include "fuzz/support/fuzz_support.h"

#include "characters/character.h"
#include "fuzz/support/obstacle_descriptions.h"
#include "script/script_runtime.h"
#include "world/kest_world.h"
#include "world/level_file.h"

#include <sstream>

namespace {

// The world a level is read into: a small level with a rock and the player.
void Populate(CKestWorld& world) {
    world.NewLevel("meadow", 3, 2);
    world.SetOnLoadScript("plain");
    world.MakeObstacle(1.5f, 0.5f, ObstacleDescRegistry::Find("rock")->index);
    if (auto* player = dynamic_cast<CCharacter*>(world.MakeCharacter(0))) player->SetName("player");
}

// The body, the player's record and the on-load script.
std::string State(CKestWorld& world) {
    std::ostringstream out;
    FUZZ_CHECK(world.WriteLevelBody(out));
    CWorldCharacter* player = world.FindCharacter("player");
    FUZZ_CHECK(player && player->Save(out));
    return out.str() + world.LevelName() + '\0' + world.OnLoadScript();
}

// The level written into a fresh folder under the private one, read back
// as its file; "" when it could not be written.
std::string Written(CKestWorld& world, const char* name) {
    const std::string folder = FuzzFreshFolder(name);
    std::string bytes;
    if (!world.WriteLevel(folder) || !FuzzReadLevelFile(folder, world.LevelName(), bytes))
        return "";
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzObstacleDescriptions();
    FuzzCharacterTunables();
    FuzzScriptFolder();
    FuzzFolderVars({"path_level", "path_texture", "path_land_type", "path_character", "path_item"});
    if (size > 1 << 20) return 0;
    FuzzWriteFile(std::string("fuzzed") + kLevelFileExtension, data, size);
    {
        CKestWorld world;
        Populate(world);
        const std::string before = State(world);
        if (!world.ReadLevel("fuzzed", "")) {
            FUZZ_CHECK(State(world) == before);
        } else {
            const std::string first = Written(world, "first");
            FUZZ_CHECK(!first.empty());
            CKestWorld back;
            FUZZ_CHECK(back.ReadLevel(world.LevelName(), FuzzFolder() + "first/"));
            FUZZ_CHECK(Written(back, "second") == first);
        }
    }
    ResetScriptRuntime();
    return 0;
}
