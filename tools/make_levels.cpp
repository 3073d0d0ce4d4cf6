// Writes the game's bundled levels into Data/levels/ (or the folder given):
// the intro's, made by the intro scene's own level builder from the bundled
// descriptions and written through the world's level writer, so the file
// holds exactly what the game reads back. Reads the bundled globals file for
// the data folders; run from the repository root by tools/make_levels.sh.
// Exits 1 when the level could not be written or any box was shown.
#include "platform/msgbox.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "tools/intro_level/intro_scene.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    CreateGlobalLock(); // as the program entry makes it, for the globals file
    GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel");
    LoadRequiredDescriptions(CIntroScene::Descriptions());
    bool written = false;
    {
        CKestWorld world;
        CIntroScene::BuildLevel(world);
        std::string folder = argc > 1 ? argv[1] : "";
        if (!folder.empty() && folder.back() != '/') folder += '/';
        written = world.WriteLevel(folder);
    }
    FreeLevelDescriptions();
    DeleteGlobalLock();
    if (!written || !MessageBoxJournal().empty()) {
        std::fprintf(stderr, "make_levels: the intro's level was not written cleanly\n");
        return 1;
    }
    return 0;
}
