// The obstacle mode's tool panel. The designer places obstacles of the
// description chosen in one of two pickers (Place, chosen by clicking a
// picker), turned at random when the description asks; selects obstacles
// with a rubber band (Ctrl adds, Alt removes), moves the selection with the
// left button and turns it with the right (Shift copying it first), and
// deletes it with the Delete key, or at once with the Delete tool; the
// Properties tool opens the obstacle properties dialog on the obstacle under
// the cursor. A toggle shows the obstacles' collision outlines.
//
// The panel is a member of the editor. It owns its pickers and the items
// they show (made on the first Show, then only attached and detached); an
// item points at its description in the registry and stands for none once
// that description has left it. The selection points at obstacles the world
// owns, so the editor clears it whenever it replaces the world's content.
// Window thread only.
#pragma once

#include "editor/icon_buttons.h"
#include "editor/object_selection.h"
#include "editor/tool_panel.h"

#include <memory>
#include <vector>

class CItemPickerBase;
class CObstacleDescItem;
class CObstacleDescPicker;
class CObstaclePropertiesDialog;
class CWidget;

enum class ObstacleTool : int { Place = 0, Select = 1, Delete = 2, Properties = 3 };

class CObstacleToolPanel : public CEditorToolPanel {
public:
    static constexpr int kPickers = 2;
    // Window pixels: the first picker's x, the item cell, and the places of
    // the buttons.
    static constexpr float kFirstX = 340.0f;
    static constexpr float kItemSize = 85.0f;
    static constexpr float kSelectX = 522.0f;
    static constexpr float kDeleteX = 562.0f;
    static constexpr float kPropertiesX = 602.0f;
    static constexpr float kOutlineX = 662.0f;
    // Radians a right drag turns the selection per world unit of x.
    static constexpr float kTurnPerUnit = 0.333f;
    // The side of the box the Properties tool looks for obstacles in.
    static constexpr float kProbeSize = 0.05f;
    static constexpr float kMarkerRadius = 0.25f;

    CObstacleToolPanel();
    ~CObstacleToolPanel() override;

    // The first call makes the pickers from the loaded descriptions and
    // places the buttons; every call adds the widgets not yet on the editor.
    void Show() override;
    void Hide() override;
    // Place, Select and Delete, Properties.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    // The rubber band and the cursor marker (drawn by the panel base).
    void Draw() override;
    // The current picker to the front, the outline flag, and the deletion
    // of the selection (Delete tool, or the Delete key).
    void Update(float dt) override;
    // The selection is cleared.
    void Cancel() override;

    // The six widgets in the order Show adds them (none before then).
    std::vector<CWidget*> Widgets();

    ObstacleTool tool = ObstacleTool::Place;
    std::unique_ptr<CObstacleDescPicker> pickers[kPickers];
    std::vector<CObstacleDescItem> items;
    CItemPickerBase* currentPicker = nullptr;
    CToolRadioButton<ObstacleTool> selectButton;
    CToolRadioButton<ObstacleTool> deleteButton;
    CToolRadioButton<ObstacleTool> propertiesButton;
    CEditorToggleButton outlineButton;
    CObjectSelection selection;
    bool movingSelection = false;
    bool rotatingSelection = false;
    bool built = false;

private:
    void Build();
    void PlaceObstacle(const MouseState& mouse, float wx, float wy);
    void SelectAndMove(const MouseState& mouse, float wx, float wy, float px, float py);
    void OpenProperties(const MouseState& mouse, float wx, float wy);
};
