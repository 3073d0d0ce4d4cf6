#include "modes/intro_mode.h"

#include "modes/front_end_backdrop.h"
#include "modes/load_game_mode.h"
#include "modes/new_game_mode.h"
#include "modes/options_mode.h"
#include "modes/start_level_mode.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"

#include <new>

void CNewGameButton::OnClick() { PushAction(new (std::nothrow) CNewGameMode(application)); }
void CLoadGameButton::OnClick() { PushAction(new (std::nothrow) CLoadGameMode(application)); }
void COptionsButton::OnClick() { PushAction(new (std::nothrow) COptionsMode(application)); }

CIntroMode::CIntroMode() = default;
CIntroMode::~CIntroMode() = default;

bool CIntroMode::Enter() {
    // The main menu's column, its places from the window's height.
    const float h = static_cast<float>(GetScreenHeight());
    struct {
        CMenuButton* button;
        const char* label;
        float above;
    } const column[] = {{&newGameButton, "New Game", 350.0f},
                        {&loadGameButton, "Load Game", 300.0f},
                        {&optionsButton, "Options", 250.0f},
                        {&quitButton, "Quit", 150.0f}};
    for (const auto& c : column) {
        c.button->application = owner;
        c.button->x = 20.0f;
        c.button->y = h - c.above;
        c.button->SetLabel(c.label);
        widgetRoot.AddChild(c.button);
    }
    if (CFrontEndBackdrop* backdrop = GetFrontEndBackdrop()) {
        backdrop->Start();
        backdrop->SetBannerText("Tarrowmere v0.92e");
        backdrop->banner.alpha = backdrop->banner.targetAlpha = 1.0f;
    }
    // A new game, carried out in this same frame.
    if (CModeStack* stack = ModeStackOf(owner))
        stack->RequestPush(new (std::nothrow) CStartLevelMode(owner, kNewGameName, true));
    return true;
}

bool CIntroMode::Leave() {
    for (CMenuButton* button : {static_cast<CMenuButton*>(&newGameButton), static_cast<CMenuButton*>(&loadGameButton),
                                static_cast<CMenuButton*>(&optionsButton), static_cast<CMenuButton*>(&quitButton)})
        if (widgetRoot.Contains(button)) widgetRoot.RemoveChild(button);
    if (CFrontEndBackdrop* backdrop = GetFrontEndBackdrop()) backdrop->Stop();
    return true;
}

bool CIntroMode::Draw() {
    DrawFrontEndScreen();
    return true;
}

bool CIntroMode::Update(float dt) {
    UpdateFrontEndScreen(dt);
    return true;
}
