#include "modes/intro_mode.h"

#include "modes/front_end_backdrop.h"
#include "modes/intro_scene.h"
#include "platform/read_file.h"
#include "render/resource_list.h"
#include "script/global_var.h"
#include "script/qel_command_table.h"
#include "script/script_instance.h"
#include "shell/keyboard.h"
#include "shell/screen.h"
#include "world/level_descriptions.h"

#include <cmath>
#include <sstream>
#include <string>

namespace {

// The intro's screen effects, as a level script would make them; the bars
// are drawn last, over the light. The scene opens in a soft glow that
// sharpens into the picture as it fades out in 0.15 s.
const std::string kIntroEffects =
    "screenFX_make(\"intro_bars\", \"letter box\", \"*size = 0.04;\");\n"
    "screenFX_fade(\"intro_bars\", 1.5, 1);\n"
    "screenFX_make(\"intro_light\", \"wash\", \"*color = colorRGB(1, 0.8, 0.5); *variance = 0.5;\");\n"
    "screenFX_fade(\"intro_light\", 3, 0.2);\n"
    "screenFX_make(\"intro_glow\", \"blur\");\n"
    "screenFX_fade(\"intro_glow\", 0, 0.5);\n"
    "screenFX_kill(\"intro_glow\", 0.15);\n"
    "screenFX_move(\"intro_bars\", 1);\n"
    // The figure's name rising over its head, fading in and out.
    "floating_text_make(\"Tarrowmere\", 11.45, 8, add(get_land_height(11.45, 8), 2.1), 0, 0, 0.1, 20,\n"
    "                   colorRGB(1, 0.95, 0.8), 8, 1.5, 2, 1);\n"
    // A boulder behind the figure, made by the level's script and set in
    // its place.
    "obs_make(\"rock\", \"intro_rock\", 9.6, 11.8, 0, 40);\n"
    "obs_move_to(\"intro_rock\", 9.8, 11.2);\n";

// The clock's distance from the window's bottom edge: clear of the
// letter-box bar (24 rows at 600).
constexpr float kClockAboveBottom = 36.0f;

// The bundled script that shapes the intro's land (tools/make_scripts.sh).
const char* const kLandScript = "intro_land.qel";

// Runs a script file of the script folder with every registered command; a
// file that does not open is reported as the script loaders report it.
void RunScriptFolderFile(const std::string& name) {
    const std::string* folder = GetGlobalVarString("path_script");
    if (!folder) return; // after the table's box
    const std::string path = *folder + name;
    std::string text;
    if (!PlatformReadFile(path, text)) {
        ReportScriptError("Could Not Open " + path + ".");
        return;
    }
    CScriptInstance script;
    std::istringstream in(text);
    script.Run(in); // a failing command has shown its box
}

} // namespace

CIntroMode::CIntroMode() = default;
// The panels reach the scene's player: they go first.
CIntroMode::~CIntroMode() { characterPanels.Close(); }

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

    const bool ground = LoadRequiredDescriptions(CIntroScene::Descriptions());
    // Models that fail have shown their boxes; the intro goes on without them.
    m_scene = std::make_unique<CIntroScene>();
    m_scene->Start();
    ActionWorld = &m_scene->World();
    // The world's clock at the bottom centre, above the letter-box bar.
    CWorldClock& clock = m_scene->World().clock;
    clock.x = std::floor((static_cast<float>(GetScreenWidth()) - clock.width) * 0.5f);
    clock.y = static_cast<float>(GetScreenHeight()) - clock.height - kClockAboveBottom;
    m_scene->World().widgets.AddChild(&clock);

    CScriptInstance script;
    std::istringstream text(kIntroEffects + m_scene->LampScript() + m_scene->MarkScript());
    script.Run(text); // a failing command has shown its box
    RunScriptFolderFile(kLandScript);
    return ground;
}

bool CIntroMode::Leave() {
    if (widgetRoot.Contains(&quitButton)) widgetRoot.RemoveChild(&quitButton);
    characterPanels.Close();
    if (CFrontEndBackdrop* backdrop = GetFrontEndBackdrop()) backdrop->Stop();
    m_scene.reset(); // its world clears ActionWorld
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
    if (m_scene && g_Keyboard.Pressed(CIntroCharacterPanels::kToggleKey))
        characterPanels.Toggle(widgetRoot, m_scene->Player());
    if (m_scene && !characterPanels.IsOpen()) m_scene->Update(dt);
    return true;
}
