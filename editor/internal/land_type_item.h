// One land type as the land panel's pickers show it: a texture of the land
// type (chosen anew at every draw) over the item's square, and its name as
// the tooltip. The panel owns the items; an item points at its land type in
// LandTypeList and treats one that has left the list as none, so a cleared
// list never leaves it reading freed memory. Window thread only.
#pragma once

#include "editor/internal/item_picker.h"

#include <string>

class CLandType;

class CLandTypeItem : public CPickerItem {
public:
    // The land type while it is still an entry of LandTypeList, else null.
    const CLandType* LiveLandType() const;

    // White, one of the land type's textures picked at random (by the
    // editor's own generator, so drawing moves none of the game's random
    // sequence), or no texture; one quad over the unit square
    // (land_type_item_draw.cpp).
    void Draw() override;
    // The land type's name; empty for none.
    std::string GetName() const override;

    const CLandType* landType = nullptr; // not owned
};
