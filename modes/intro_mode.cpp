#include "modes/intro_mode.h"

#include "render/resource_list.h"
#include "scene/model_showcase.h"
#include "world/level_descriptions.h"

CIntroMode::CIntroMode() = default;
CIntroMode::~CIntroMode() = default;

bool CIntroMode::Enter() {
    // The list loads last first: grass gets index 0.
    ResourceList level;
    ResetResourceList(level);
    level.Add("landtype", "dirt");
    level.Add("landtype", "grass");
    const bool ground = LoadRequiredDescriptions(level);
    // Models that fail have shown their boxes; the intro goes on without them.
    m_showcase = std::make_unique<CModelShowcase>();
    m_showcase->Start();
    return ground;
}

bool CIntroMode::Leave() {
    m_showcase.reset();
    FreeLevelDescriptions();
    return true;
}

bool CIntroMode::Draw() {
    if (m_showcase) m_showcase->Draw();
    return true;
}

bool CIntroMode::Update(float dt) {
    if (m_showcase) m_showcase->Update(dt);
    return true;
}
