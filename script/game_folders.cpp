/*
 * Walks the global variable table under its lock and copies out the string variables whose names
 * begin with path_, leaving out path_save.
 */
#include "script/game_folders.h"

#include "platform/lock.h"
#include "script/global_var.h"

std::vector<std::string> GameDataFolders() {
    std::vector<std::string> folders;
    GlobalVarTable& table = GlobalVars();
    CLockGuard guard(table.Lock());
    for (const GlobalVar& var : table.Records())
        if (var.name.rfind("path_", 0) == 0 && var.name != "path_save" && var.Type() == GVT_STRING)
            folders.push_back(*static_cast<const std::string*>(var.GetData(GVT_STRING)));
    return folders;
}
