// The region mode's tool panel. The edit tool (key 1) draws a region vertex
// by vertex on left releases and closes it on its first vertex (solid when
// the physical toggle is on); with no region being drawn a left release on
// an edge inserts a vertex there and a right release on a vertex removes it
// (a region left with two or fewer goes). The move tool (key 2) selects
// vertices with a rubber band (Ctrl adds, Alt removes), moves the selected
// vertices of every region with a left drag from one of them and turns them
// with a right drag about the point where it began, each drag one undo step.
// The action tool (key 3) gives the region under a left release its region
// file. The Delete key drops the selected vertices, and with them every
// region left with fewer than three.
//
// The region being drawn is a world object from its first vertex on (saved
// with the level, seen by undo snapshots); Cancel deletes it, as does a
// switch to another tool. The panel holds it by pointer only and checks it
// against the world's region list before every use, and the Delete key's
// sweep leaves it alone, so a world replaced or a region deleted elsewhere
// never leaves the panel holding a freed one.
//
// The panel is a member of the editor and owns its four buttons; the
// regions belong to the world. Window thread only.
#pragma once

#include "editor/icon_buttons.h"
#include "editor/rubber_band.h"
#include "editor/tool_panel.h"

#include <vector>

class CRegion;

class CRegionToolPanel : public CEditorToolPanel {
public:
    enum : int { kEdit = 0, kMove = 1, kAction = 2 };
    // The hit radius of every vertex and edge test, in world units.
    static constexpr float kHitRadius = 0.5f;
    // Radians a right drag turns the selection per world unit of x.
    static constexpr float kTurnPerUnit = 0.333f;
    // Window pixels of the buttons: three tools, a gap, the toggle.
    static constexpr float kFirstX = 340.0f;
    static constexpr float kToggleX = 480.0f;

    CRegionToolPanel();

    // The first call places and pictures the buttons; every call adds those
    // not yet on the editor (edit, move, action, physical).
    void Show() override;
    void Hide() override;
    // The edit, move and action tools.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    // The rubber band and the cursor's ground marker
    // (drawn by the panel base).
    void Draw() override;
    // Drops the region being drawn once another tool is chosen; the Delete
    // key.
    void Update(float dt) override;
    // Deletes the region being drawn, without an undo step.
    void Cancel() override;

    // The world's regions in list order (none when it has no region list).
    std::vector<CRegion*> Regions() const;
    // The region being drawn, or null; null too once it has left the world.
    CRegion* Making();

    int tool = kEdit;
    CToolRadioButton<int> editButton;
    CToolRadioButton<int> moveButton;
    CToolRadioButton<int> actionButton;
    CEditorToggleButton physicalToggle;
    CRegion* making = nullptr; // owned by the world; see Making()
    RubberBand band;
    bool moving = false;
    bool rotating = false;
    float pivotX = 0.0f;
    float pivotY = 0.0f;
    bool built = false;

private:
    void Edit(const MouseState& mouse, float cx, float cy);
    void Move(const MouseState& mouse, float cx, float cy, float px, float py);
    void Action(const MouseState& mouse, float cx, float cy);
};
