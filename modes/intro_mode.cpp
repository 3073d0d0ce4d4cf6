#include "modes/intro_mode.h"

#include "modes/front_end_backdrop.h"
#include "modes/intro_scene.h"
#include "render/resource_list.h"
#include "shell/screen.h"
#include "world/level_descriptions.h"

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

    // The list loads last first: grass gets index 0.
    ResourceList level;
    ResetResourceList(level);
    level.Add("landtype", "dirt");
    level.Add("landtype", "grass");
    const bool ground = LoadRequiredDescriptions(level);
    // Models that fail have shown their boxes; the intro goes on without them.
    m_scene = std::make_unique<CIntroScene>();
    m_scene->Start();
    return ground;
}

bool CIntroMode::Leave() {
    if (widgetRoot.Contains(&quitButton)) widgetRoot.RemoveChild(&quitButton);
    if (CFrontEndBackdrop* backdrop = GetFrontEndBackdrop()) backdrop->Stop();
    m_scene.reset();
    FreeLevelDescriptions();
    return true;
}

bool CIntroMode::Draw() {
    DrawFrontEndScreen();
    if (m_scene) m_scene->Draw();
    return true;
}

bool CIntroMode::Update(float dt) {
    UpdateFrontEndScreen(dt);
    if (m_scene) m_scene->Update(dt);
    return true;
}
