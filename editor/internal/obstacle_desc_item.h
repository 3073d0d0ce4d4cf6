// The obstacle panel's pickers and their items. An item shows one obstacle
// description (its model's preview, its name as the tooltip); a picker is
// an item picker that also chooses the panel's Place tool when it is
// clicked, and stops being the current picker once another tool is chosen.
// The panel owns both; an item points at its description in the registry
// and treats one that has left it as none. Window thread only.
#pragma once

#include "editor/internal/item_picker.h"
#include "editor/obstacle_tool_panel.h"

#include <string>

class CObstacleDesc;

class CObstacleDescItem : public CPickerItem {
public:
    // The description while the registry still holds it, else null.
    const CObstacleDesc* LiveDesc() const;

    // The description's preview (obstacle_tool_panel.cpp).
    void Draw() override;
    // The description's name; empty for none.
    std::string GetName() const override;

    const CObstacleDesc* desc = nullptr; // not owned
};

class CObstacleDescPicker : public CItemPicker<CObstacleDescItem> {
public:
    // A left or right release over the picker chooses Place, then the
    // picker works as any.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    // As the current picker while the tool is not Place: the group has no
    // current picker any more.
    void Update(float dt) override;

    ObstacleTool* tool = nullptr; // the panel's
    ObstacleTool value = ObstacleTool::Place;
};
