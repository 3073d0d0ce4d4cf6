// A saved game's lump.sav, read into a world from a save folder as loading a
// game reads it: the level it names (a small level the target writes into
// the folder once, needing no resources), the clock, the player and the
// other records, and the record of the level file saved with it (which the
// folder's file must match). A save that reads holds its player, and saves back (the
// rule of fuzz_support.h): the game written from it into a folder of its
// own reads again into a new world, which writes the same lump.sav and
// level file.
#include "fuzz/support/fuzz_support.h"

#include "platform/binstream.h"
#include "platform/read_file.h"
#include "script/script_runtime.h"
#include "world/kest_world.h"
#include "world/level_file.h"
#include "world/save_game_file.h"

#include <sstream>

namespace {

// The level the seeds name, "meadow", in the private folder.
void WriteMeadow() {
    static bool written = false;
    if (written) return;
    written = true;
    FuzzFolderVars({"path_level"});
    FuzzWriteFile(std::string("meadow") + kLevelFileExtension, FuzzMeadowLevelFile());
}

// The game written into a fresh folder under the private one: lump.sav
// followed by the level file, or "" when it could not be written.
std::string Written(CKestWorld& world, const char* name) {
    const std::string folder = FuzzFreshFolder(name);
    world.SetPlaying(true);
    std::string lump, level;
    if (!world.WriteSaveGame(folder, "") || !PlatformReadFile(folder + kSaveGameFileName, lump) ||
        !FuzzReadLevelFile(folder, world.LevelName(), level))
        return "";
    return lump + level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzCharacterTunables();
    FuzzScriptFolder();
    WriteMeadow();
    if (size > 1 << 20) return 0;
    FuzzWriteFile(kSaveGameFileName, data, size);
    {
        CKestWorld world;
        if (world.ReadSaveGame(FuzzFolder())) {
            FUZZ_CHECK(!world.Characters().empty());
            const std::string first = Written(world, "first");
            FUZZ_CHECK(!first.empty());
            CKestWorld back;
            FUZZ_CHECK(back.ReadSaveGame(FuzzFolder() + "first/"));
            FUZZ_CHECK(Written(back, "second") == first);
        }
    }
    ResetScriptRuntime();
    return 0;
}
