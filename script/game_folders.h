// The game's data folders, for the checks that keep a save folder apart from
// them: a save folder is emptied for a new game or a level change, so it may
// hold none of the game's data. The global variable table owns the paths;
// the list returned is a copy.
#pragma once

#include <string>
#include <vector>

// The value of every path_* global variable of string type but the saves
// root (path_save) itself.
std::vector<std::string> GameDataFolders();
