// The level editor's 40 x 40 icon buttons, each showing a 32 x 32 picture:
// the tool radio button that stores its value in a panel variable, the latch
// whose click the owner polls, the toggle with an on state, and the mode-bar
// button that selects the editor's tool panel and carries a check box.
//
// Buttons are members of their owners (the editor and its tool panels); the
// variables they select into and the flags their check boxes show belong to
// the owners and must outlive the buttons. Everything is polled: a click
// leaves its mark (a latch, a toggle's state, a selected value) for the
// owner's once-a-frame update, so a click between two polls is never lost,
// and two clicks between polls count once. Window thread only.
#pragma once

#include "shell/gui/button.h"
#include "shell/gui/check_box.h"
#include "shell/gui/widget_container.h"
#include "shell/keyboard.h"

#include <cstdint>
#include <initializer_list>

class CEditorToolPanel;

// The shared geometry: 40 x 40, the picture at (4, 4), 32 x 32, its texture
// rectangle (0, 1, 1, 0) so that pictures stand upright.
class CEditorIconButton : public CIconButton {
public:
    static constexpr float kSize = 40.0f;
    static constexpr float kInset = 4.0f;

    CEditorIconButton();
};

// One value of a panel variable: a click, or its hot key going down while
// the button is in the widget tree (its panel shown), stores the value; the
// button looks pressed whenever the variable holds it. Hot keys are
// virtual-key codes, 0 for none; since only buttons in the tree are updated,
// the same key serves different panels.
template <typename T>
class CToolRadioButton : public CEditorIconButton {
public:
    CToolRadioButton(T* selectionVar, std::uint8_t key) : selection(selectionVar), hotKey(key) {}

    void OnClick() override {
        if (selection) *selection = value;
        pressed = true;
    }
    void Update(float dt) override {
        CButton::Update(dt);
        if (hotKey != 0 && g_Keyboard.Pressed(hotKey)) OnClick();
        if (selection && *selection == value) pressed = true;
    }

    T* selection = nullptr;
    T value{};
    std::uint8_t hotKey = 0;
};

// A push button whose click stays latched in `clicked` until the owner
// reads it and sets it back to false.
class CEditorLatchButton : public CEditorIconButton {
public:
    void OnClick() override { clicked = true; }

    bool clicked = false;
};

// Where a tool panel's button stands on the panel row along the top of the
// window, and the picture it shows from the path_level_editor folder.
struct IconButtonPlace {
    CEditorIconButton* button;
    float x;
    const char* picture;
};

// Each button at its x on the top row (y 0) with its picture; without
// path_level_editor the buttons show none.
void PlaceIconButtons(std::initializer_list<IconButtonPlace> places);

// A button that flips `on` at each click and keeps its pressed look while
// on; once off again it behaves as any button.
class CEditorToggleButton : public CEditorIconButton {
public:
    void OnClick() override;
    void Update(float dt) override;

    bool on = false;
};

// The mode bar's button: a radio button over the editor's current tool
// panel (F1 to F6 as hot keys) with a small check box to its right, bound
// to a flag of the owner's. The panel pointers are only stored and
// compared.
class CModeBarButton : public CToolRadioButton<CEditorToolPanel*> {
public:
    CModeBarButton(CEditorToolPanel** selectionVar, std::uint8_t key);

    // The picture, the value, the check box's flag and the position; the
    // check box sits 2 pixels right of the button, centred on its height.
    void Setup(float px, float py, const char* picture, CEditorToolPanel* panel, bool* shown);
    // The button, then its check box, each added only when not yet a child.
    void AddTo(CWidgetContainer& container);
    // Each removed where it is a child.
    void RemoveFrom(CWidgetContainer& container);

    CCheckBox checkBox;
};
