#include "modes/intro_mode.h"

#include "modes/front_end_backdrop.h"
#include "modes/start_level_mode.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"

#include <new>

CIntroMode::CIntroMode() = default;
CIntroMode::~CIntroMode() = default;

bool CIntroMode::Enter() {
    quitButton.application = owner;
    quitButton.x = 20.0f;
    quitButton.y = static_cast<float>(GetScreenHeight()) - 150.0f;
    quitButton.SetLabel("Quit");
    widgetRoot.AddChild(&quitButton);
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
    if (widgetRoot.Contains(&quitButton)) widgetRoot.RemoveChild(&quitButton);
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
