// The light mode's tool panel. The designer places light objects on the
// ground (each a new light, standing at ll_height with the ll_range and
// ll_softness of the globals), drags one with the move tool (the whole drag
// one undo step) or opens its properties with a right release there,
// deletes one with the delete tool, and opens the ambient light dialog with
// the sun button. A light is picked by a box 2.61 wide and 3 high round its
// place; the earlier light in the world's list wins.
//
// The panel is a member of the editor and owns its four buttons; the lights
// belong to the world. The dragged light is only compared with the world's
// list before it is used, so a light deleted or a world replaced during a
// drag ends the drag. Window thread only.
#pragma once

#include "editor/icon_buttons.h"
#include "editor/tool_panel.h"

class CLightObject;

class CLightToolPanel : public CEditorToolPanel {
public:
    enum : int { kPlace = 0, kMove = 1, kDelete = 2 };
    // The pick box round a light.
    static constexpr float kIconWidth = 0.87f * 3.0f;
    static constexpr float kIconHeight = 3.0f;
    // A new light's base height; its emitter's height makes up the rest.
    static constexpr float kBaseHeight = 4.0f;
    static constexpr float kFullLevel = 100.0f;
    // Window pixels of the buttons.
    static constexpr float kPlaceX = 340.0f;
    static constexpr float kSunX = 480.0f;

    CLightToolPanel();

    // The first call places and pictures the buttons; every call adds those
    // not yet on the editor (place, move, delete, sun).
    void Show() override;
    void Hide() override;
    // The place, move and delete tools.
    void OnMouse(const MouseState& mouse, float ox, float oy) override;
    // The cursor's ground marker (drawn by the panel base).
    void Draw() override;
    // A sun click asks for the ambient light dialog when none is pending.
    void Update(float dt) override;
    // Ends a drag.
    void Cancel() override { dragging = nullptr; }

    // The first light of the world's list whose place lies strictly within
    // half the pick box of (x, y), or null.
    CLightObject* PickLight(float x, float y) const;

    int tool = kPlace;
    CToolRadioButton<int> placeButton;
    CToolRadioButton<int> moveButton;
    CToolRadioButton<int> deleteButton;
    CEditorLatchButton sunButton;
    CLightObject* dragging = nullptr; // compared with the world's lights before use
    bool built = false;

private:
    // Whether light is still in the world's light list.
    bool InWorld(const CLightObject* light) const;
    void Place(float x, float y);
};
