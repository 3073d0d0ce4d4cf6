// The world's dialogues: an event shown in the dialogue window, and what a
// dialogue does around it (the cursor, the world's clock, the player's brush).

#include "world/kest_world.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "script/global_var.h"
#include "shell/screen.h"
#include "world/internal/world_parts.h"

#include <sstream>

namespace {

// The window stands this far from the screen's sides and bottom, and takes
// this share of the screen's height.
constexpr float kScreenMargin = 30.0f;
constexpr float kHeightShare = 0.475f;
// The player's brush fades out over this many seconds, and back in over
// that many.
constexpr float kBrushFadeOut = 1.0f;
constexpr float kBrushFadeIn = 4.0f;

// Reads the event file path_event + name + ".ded". A name that would leave
// the event folder is a file that does not open.
bool LoadEventFile(CKestEvent& event, const std::string& name) {
    const std::string* folder = GetGlobalVarString("path_event");
    if (!folder) return false; // after the "Global Var Error" box
    std::string path;
    if (!ResolvePath(*folder, name + ".ded", path)) {
        ShowMessageBox("Could Not Open File.", "DED Parsing Error In " + *folder + name + ".ded",
                       MB_OK | MB_ICONWARNING);
        return false;
    }
    return event.LoadFile(path);
}

} // namespace

bool CKestWorld::StartEvent(const std::string& nameOrText, bool fromFile) {
    const bool wasIdle = m_dialogue->Event().Finished();
    CKestEvent event;
    if (fromFile) {
        if (!LoadEventFile(event, nameOrText)) return false;
    } else {
        std::istringstream text(nameOrText);
        if (!event.LoadFromStream(text)) return false;
    }
    event.Start(); // an event that offers nothing shows its text until the next update
    m_dialogue->SetEvent(event);
    if (!m_widgets->Contains(m_dialogue.get())) m_widgets->AddChild(m_dialogue.get());

    const float screenWidth = static_cast<float>(GetScreenWidth());
    const float screenHeight = static_cast<float>(GetScreenHeight());
    m_dialogue->width = screenWidth - 2.0f * kScreenMargin;
    m_dialogue->height = screenHeight * kHeightShare;
    m_dialogue->y = screenHeight - m_dialogue->height - kScreenMargin;
    CenterWidgetX(*m_dialogue, 0.0f, screenWidth);
    // A long text grows the window upward, up to the same margin from the
    // screen's top, rather than being cut off.
    m_dialogue->GrowUpTo(screenHeight - 2.0f * kScreenMargin);
    m_dialogue->SetState(0);

    // A dialogue replacing a running one shows the cursor only once.
    if (wasIdle) PlatformShowCursorNested(true);
    m_clock->paused = true;
    if (CWorldCharacter* player = FindCharacter("player")) player->FadeBrushTo(0.0f, kBrushFadeOut);
    return true;
}

bool CKestWorld::DialogueBox(ScreenBox& box) const {
    if (!m_widgets->Contains(m_dialogue.get())) return false;
    // The world's widgets stand at the window's origin.
    const CDialogueWindow& d = *m_dialogue;
    box = {d.x, d.y, d.x + d.width, d.y + d.height};
    return true;
}

bool CKestWorld::EndEvent() {
    m_dialogue->SetEvent(CKestEvent());
    if (!m_widgets->Contains(m_dialogue.get())) return false;
    m_widgets->RemoveChild(m_dialogue.get());
    PlatformShowCursorNested(false);
    m_clock->paused = false;
    if (CWorldCharacter* player = FindCharacter("player")) player->FadeBrushTo(1.0f, kBrushFadeIn);
    return true;
}
