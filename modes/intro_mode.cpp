#include "modes/intro_mode.h"

#include "render/resource_list.h"
#include "world/level_descriptions.h"

bool CIntroMode::Enter() {
    // The list loads last first: grass gets index 0.
    ResourceList level;
    ResetResourceList(level);
    level.Add("landtype", "dirt");
    level.Add("landtype", "grass");
    return LoadRequiredDescriptions(level);
}

bool CIntroMode::Leave() {
    FreeLevelDescriptions();
    return true;
}
