/*
 * Wires the menu's buttons to the application, shows them as a column and runs the backdrop from
 * Enter to Leave. A click makes the next mode and passes it to PushAction, which hands it to the
 * mode stack.
 */
#include "modes/main_menu_mode.h"

#include "modes/front_end_backdrop.h"
#include "modes/level_editor_maker.h"
#include "modes/load_game_mode.h"
#include "modes/new_game_mode.h"
#include "modes/options_mode.h"

#include <new>

// The nothrow form gives null when memory runs out, and PushAction ignores null, so the menu just
// stays.
void CNewGameButton::OnClick() { PushAction(new (std::nothrow) CNewGameMode(application)); }
void CLoadGameButton::OnClick() { PushAction(new (std::nothrow) CLoadGameMode(application)); }
void COptionsButton::OnClick() { PushAction(new (std::nothrow) COptionsMode(application)); }
void CLevelEditorButton::OnClick() { PushAction(MakeLevelEditorMode(application)); }

CMainMenuMode::CMainMenuMode(CApplication* application) {
    // The buttons are of different classes, so each is cast to the shared base to give the braced
    // list one element type.
    for (CMenuButton* button : {static_cast<CMenuButton*>(&newGameButton), static_cast<CMenuButton*>(&loadGameButton),
                                static_cast<CMenuButton*>(&optionsButton), static_cast<CMenuButton*>(&levelEditorButton),
                                static_cast<CMenuButton*>(&quitButton)})
        button->application = application;
}

bool CMainMenuMode::Enter() {
    AddMenuColumn({{&newGameButton, "New Game", 350.0f},
                   {&loadGameButton, "Load Game", 300.0f},
                   {&optionsButton, "Options", 250.0f},
                   {&levelEditorButton, "Mirel", 200.0f},
                   {&quitButton, "Quit", 150.0f}});
    // The menu works without a backdrop; only the banner is missing then.
    if (CFrontEndBackdrop* backdrop = GetFrontEndBackdrop()) {
        backdrop->Start();
        backdrop->SetBannerText(kBanner);
        // Setting the target along with the current alpha leaves no difference between them to
        // fade across.
        backdrop->banner.alpha = backdrop->banner.targetAlpha = 1.0f;
    }
    return true;
}

bool CMainMenuMode::Leave() {
    RemoveWidgets({&newGameButton, &loadGameButton, &optionsButton, &levelEditorButton, &quitButton});
    if (CFrontEndBackdrop* backdrop = GetFrontEndBackdrop()) backdrop->Stop();
    return true;
}
