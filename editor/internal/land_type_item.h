// One land type as the land panel's pickers show it: the square in the land
// type's colour, one of its splat textures (chosen anew at every draw) over
// it in its next colour, and its name as the tooltip. The panel owns the items; an item points at its land type in
// g_LandTypeList and treats one that has left the list as none, so a cleared
// list never leaves it reading freed memory. Window thread only.
#pragma once

#include "editor/internal/item_picker.h"

#include <string>

class CLandType;

class CLandTypeItem : public CPickerItem {
public:
    // The land type while it is still an entry of g_LandTypeList, else null.
    const CLandType* LiveLandType() const;

    // The land type's first colour over the unit square, then one of its
    // textures picked at random (by the editor's own generator, so drawing
    // moves none of the game's random sequence) in its second colour (its
    // first when it has one); without colours one white quad of the texture
    // (land_tool_panel_draw.cpp).
    void Draw() override;
    // The land type's name; empty for none.
    std::string GetName() const override;

    const CLandType* landType = nullptr; // not owned
};
