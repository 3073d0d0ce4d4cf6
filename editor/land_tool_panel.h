// The land mode's tool panel. The designer paints land types onto terrain
// cells (one cell a frame while the left button is held, one undo step a
// stroke), flood-fills a region of equal land type on a release, picks a
// cell's land type into the current picker with Shift, and switches the
// small ground splats. Four pickers hold the land types loaded when the
// panel is first shown; keys 1 to 4 choose the current one, whose choice
// the tools use. Paint and fill are radio buttons (B, G).
//
// The panel is a member of the editor. It owns its pickers and the items
// they show (made on the first Show, then only attached and detached); an
// item points at its land type in g_LandTypeList without owning it and stands
// for none once that land type has left the list. Window thread only.
#pragma once

#include "editor/icon_buttons.h"
#include "editor/tool_panel.h"

#include <cstdint>
#include <memory>
#include <vector>

class CItemPickerBase;
class CLandType;
class CLandTypeItem;
class CWidget;
template <typename T>
class CItemPicker;

class CLandToolPanel : public CEditorToolPanel {
public:
    static constexpr int kPickers = 4;
    // Window pixels: the first picker's x, the item cell, and the places of
    // the buttons.
    static constexpr float kFirstX = 340.0f;
    static constexpr float kItemSize = 60.0f;
    static constexpr float kPaintX = 604.0f;
    static constexpr float kFillX = 644.0f;
    static constexpr float kLandSmallX = 704.0f;
    // The cursor marker of paint and fill.
    static constexpr float kPaintMarkerRadius = 0.25f;
    static constexpr float kFillMarkerRadius = 0.666f;

    CLandToolPanel();
    ~CLandToolPanel() override;

    // The first call makes the pickers from g_LandTypeList and places the
    // buttons; every call adds the widgets that are not yet on the editor.
    void Show() override;
    // Takes the widgets that are on the editor off it; nothing before the
    // first Show.
    void Hide() override;
    // Shift and a left release pick; otherwise fill on a left release or
    // paint while the left button is held.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    // The cursor marker (land_tool_panel_draw.cpp).
    void Draw() override;
    // Keys 1 to 4, the current picker to the front, the small splats.
    void Update(float dt) override;

    // The land type the current picker has chosen, or null.
    const CLandType* ChosenLandType() const;
    // The seven widgets in the order Show adds them (none before then).
    std::vector<CWidget*> Widgets();

    std::unique_ptr<CItemPicker<CLandTypeItem>> pickers[kPickers];
    std::vector<CLandTypeItem> items;
    CItemPickerBase* currentPicker = nullptr;
    bool paintMode = true;
    CToolRadioButton<bool> paintButton;
    CToolRadioButton<bool> fillButton;
    CEditorToggleButton landSmallButton;
    bool built = false;

private:
    void Build();
};
