/*
 * Gives the front-end screens their common draw, update and button handling. Every update asks for
 * the music again, which does nothing while the theme already plays.
 */
#include "modes/front_end_screen.h"

#include "modes/front_end_backdrop.h"
#include "modes/front_end_music.h"
#include "modes/menu_button.h"
#include "shell/screen.h"

bool CFrontEndScreen::Draw() { return DrawFrontEndScreen(); }

bool CFrontEndScreen::Update(float dt) {
    PlayFrontEndMusic();
    return UpdateFrontEndScreen(dt);
}

void CFrontEndScreen::AddMenuColumn(std::initializer_list<MenuColumnEntry> column) {
    const float h = static_cast<float>(GetScreenHeight());
    for (const MenuColumnEntry& entry : column) {
        entry.button->x = kColumnX;
        // y runs downwards, so 100 above the edge of a 600-pixel window gives 500. The height is
        // read at this call only.
        entry.button->y = h - entry.above;
        entry.button->SetLabel(entry.label);
        widgetRoot.AddChild(entry.button);
    }
}

void CFrontEndScreen::RemoveWidgets(std::initializer_list<CWidget*> widgets) {
    for (CWidget* widget : widgets)
        if (widgetRoot.Contains(widget)) widgetRoot.RemoveChild(widget);
}
