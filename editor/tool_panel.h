// The base of the level editor's six tool panels, one for each editing mode
// (land, water, obstacle, character, region, light). The editor holds each
// panel as a member, sets its back pointer, and calls these operations on
// the panel of the current mode only. A plain panel does nothing; each
// mode's panel overrides what it uses. Window thread only.
#pragma once

#include <vector>

class CLevelEditor;
class CWidget;
struct ColorRGBA;
struct RubberBand;
struct MouseState;

class CEditorToolPanel {
public:
    virtual ~CEditorToolPanel() = default;

    // Puts the panel's widgets on the editor, and takes them off again.
    virtual void Show() {}
    virtual void Hide() {}
    // A mouse event that no child widget of the editor took.
    virtual void OnMouse(const MouseState&, float, float) {}
    // After the world, in the world's projection.
    virtual void Draw() {}
    // Every frame while no dialog is pending.
    virtual void Update(float) {}
    // Drops the operation in progress (a drag, a half-made shape).
    virtual void Cancel() {}

    CLevelEditor* editor = nullptr; // set by the editor that holds the panel

protected:
    // Each widget added to the editor where it is not yet a child of it, and
    // each taken off where it is.
    void AddToEditor(const std::vector<CWidget*>& widgets);
    void RemoveFromEditor(const std::vector<CWidget*>& widgets);
    // The ground marker of that radius and colour at the cursor's world
    // point, see-through: blending on for it alone (tool_panel_draw.cpp).
    void DrawCursorMarker(float radius, const ColorRGBA& colour) const;
    // An active rubber band as a white outline on the ground where it
    // began, as the cursor saw it; nothing for an inactive one.
    void DrawRubberBand(const RubberBand& band) const;
};
