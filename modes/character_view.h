// The character screen's view of the player: a framed window whose one
// widget fills its client area and shows the player character's own model,
// standing at the origin of a small 3D view of its own (the set-up of
// modes/internal/model_viewport.h), whatever the character's place in the
// world. While the view lives the model breathes ("breathe" at weight 10,
// given when the view is made), and after random waits of 0 to about 12
// seconds it plays "look" once over 4 seconds, fading in over its first and
// out over its last 0.4 seconds; the view steps the model (deformation and
// animation) itself. The waits come from the project's random source. A
// model without these animations is left alone.
//
// Ownership: the window holds the widget by value and links it into its
// client area for its whole life; the player is the world's. Closing the
// view removes "look" and leaves "breathe". Window thread only.
#pragma once

#include "shell/gui/gui_window.h"
#include "shell/gui/widget.h"

class CCharacter;

// Sizes widget to the window's client area: the window less its frame on
// both sides, a scroll bar where one is attached, and the top inset.
void FitToClientArea(CGuiWindow& window, CWidget& widget);
// The model panels' hit test: the mouse strictly inside the widget, whose
// frame has its origin at (ox, oy) on the screen.
bool StrictlyInside(const CWidget& widget, const MouseState& mouse, float ox, float oy);

class CCharacterViewWidget : public CWidget, public CMouseTarget {
public:
    explicit CCharacterViewWidget(CCharacter* player);

    // Draws the player's model in the widget's rectangle.
    void Draw() override;
    // The look animation's timing, then one step of the player's model.
    void Update(float dt) override;
    // True strictly inside the widget; the widget takes the mouse there and
    // does nothing with it.
    bool HitTest(const MouseState& mouse, float ox, float oy) override;
    void OnMouse(const MouseState&, float, float) override {}
    CWidget* GetWidget() override { return this; }

    // Below 0: a new wait is drawn at the next update. Counts down a
    // quarter of the time; "look" plays while it falls from 1 to 0.
    float lookTimer = -1.0f;
    CCharacter* player; // not owned

private:
    void StepLook(float dt);
};

class CCharacterView : public CGuiWindow {
public:
    explicit CCharacterView(CCharacter* player);
    ~CCharacterView() override;

    // The window's update, then the view widget fills the client area.
    void Update(float dt) override;

    CCharacterViewWidget view;
    CCharacter* player; // not owned
};
