#include "world/faction_file.h"

bool LoadFactionFile(const std::string&) { return false; }
