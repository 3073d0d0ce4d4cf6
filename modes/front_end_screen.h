// What the front-end screens (main menu, new game, load game, options) share:
// the backdrop drawn and stepped under their widgets (modes/front_end_backdrop.h),
// the theme playing while they show (modes/front_end_music.h),
// their buttons in one column at the window's left edge, and taking their
// widgets down again when they leave.
//
// Ownership: the screen owns its widgets; the base only places them and
// adds them to, or takes them from, the screen's widget root. Window thread
// only.
#pragma once

#include "shell/game_mode.h"

#include <initializer_list>

class CMenuButton;
class CWidget;

// One button of a front-end screen's column: its label, and how far above
// the window's bottom edge it stands.
struct MenuColumnEntry {
    CMenuButton* button;
    const char* label;
    float above;
};

class CFrontEndScreen : public CGameMode {
public:
    // DrawFrontEndScreen; PlayFrontEndMusic and UpdateFrontEndScreen.
    bool Draw() override;
    bool Update(float dt) override;

    // The left edge of the column, in window pixels.
    static constexpr float kColumnX = 20.0f;

protected:
    // Each button at the column's x, its height above the window's bottom
    // edge, labelled and added to the widget root, in the order given.
    void AddMenuColumn(std::initializer_list<MenuColumnEntry> column);
    // Each widget that is a child of the widget root taken out of it.
    void RemoveWidgets(std::initializer_list<CWidget*> widgets);
};
