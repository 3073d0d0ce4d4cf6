#include "modes/main_menu_mode.h"

#include "modes/front_end_backdrop.h"
#include "modes/level_editor_maker.h"
#include "modes/load_game_mode.h"
#include "modes/new_game_mode.h"
#include "modes/options_mode.h"
#include "shell/screen.h"

#include <new>

void CNewGameButton::OnClick() { PushAction(new (std::nothrow) CNewGameMode(application)); }
void CLoadGameButton::OnClick() { PushAction(new (std::nothrow) CLoadGameMode(application)); }
void COptionsButton::OnClick() { PushAction(new (std::nothrow) COptionsMode(application)); }
void CLevelEditorButton::OnClick() { PushAction(MakeLevelEditorMode(application)); }

CMainMenuMode::CMainMenuMode(CApplication* application) {
    for (CMenuButton* button : {static_cast<CMenuButton*>(&newGameButton), static_cast<CMenuButton*>(&loadGameButton),
                                static_cast<CMenuButton*>(&optionsButton), static_cast<CMenuButton*>(&levelEditorButton),
                                static_cast<CMenuButton*>(&quitButton)})
        button->application = application;
}

bool CMainMenuMode::Enter() {
    const float h = static_cast<float>(GetScreenHeight());
    struct {
        CMenuButton* button;
        const char* label;
        float above;
    } const column[] = {{&newGameButton, "New Game", 350.0f},     {&loadGameButton, "Load Game", 300.0f},
                        {&optionsButton, "Options", 250.0f},      {&levelEditorButton, "Mirel", 200.0f},
                        {&quitButton, "Quit", 150.0f}};
    for (const auto& c : column) {
        c.button->x = 20.0f;
        c.button->y = h - c.above;
    }
    for (const auto& c : column) c.button->SetLabel(c.label);
    for (const auto& c : column) widgetRoot.AddChild(c.button);
    if (CFrontEndBackdrop* backdrop = GetFrontEndBackdrop()) {
        backdrop->Start();
        backdrop->SetBannerText(kBanner);
        backdrop->banner.alpha = backdrop->banner.targetAlpha = 1.0f;
    }
    return true;
}

bool CMainMenuMode::Leave() {
    for (CMenuButton* button : {static_cast<CMenuButton*>(&newGameButton), static_cast<CMenuButton*>(&loadGameButton),
                                static_cast<CMenuButton*>(&optionsButton), static_cast<CMenuButton*>(&levelEditorButton),
                                static_cast<CMenuButton*>(&quitButton)})
        if (widgetRoot.Contains(button)) widgetRoot.RemoveChild(button);
    if (CFrontEndBackdrop* backdrop = GetFrontEndBackdrop()) backdrop->Stop();
    return true;
}

bool CMainMenuMode::Draw() { return DrawFrontEndScreen(); }

bool CMainMenuMode::Update(float dt) { return UpdateFrontEndScreen(dt); }
