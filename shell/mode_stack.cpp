#include "shell/mode_stack.h"

#include "core/kest_assert.h"
#include "shell/game_mode.h"
#include "shell/gui/gui_root.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
// The game nests a handful of modes (the front end's screens, play, the
// character screen over it); a stack deeper than this has a mode pushing
// modes without end.
constexpr int kDeepestModeStack = 16;

bool g_quit = false;
std::string g_stepFailure;

// Every live stack, so an application can be found as its stack.
std::vector<CModeStack*>& LiveStacks() {
    static std::vector<CModeStack*> stacks;
    return stacks;
}
} // namespace

void RequestQuit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
void ClearQuitRequest() { g_quit = false; }

void NoteStepFailure(const std::string& cause) { g_stepFailure = cause; }

std::string TakeStepFailure() { return std::exchange(g_stepFailure, std::string()); }

CModeStack::CModeStack() { LiveStacks().push_back(this); }

CModeStack::~CModeStack() {
    DropAllModes();
    std::vector<CModeStack*>& stacks = LiveStacks();
    stacks.erase(std::remove(stacks.begin(), stacks.end(), this), stacks.end());
}

CModeStack* ModeStackOf(const CApplication* application) {
    if (!application) return nullptr;
    for (CModeStack* stack : LiveStacks())
        if (stack->application == application) return stack;
    return nullptr;
}

bool CModeStack::Draw() { return m_modes.empty() || m_modes.back()->Draw(); }

void CModeStack::Offer(CGameMode* mode, int command) {
    if (m_pendingMode && m_pendingMode != mode) delete m_pendingMode;
    m_pendingMode = mode;
    m_pendingCommand = command;
}

void CModeStack::RequestChange(CGameMode* mode) {
    if (m_modes.empty() || !mode) return;
    Offer(mode, kChange);
}

void CModeStack::RequestPush(CGameMode* mode) {
    if (mode) Offer(mode, kPush);
}

void CModeStack::RequestPop() {
    if (m_modes.empty()) return;
    delete m_pendingMode;
    m_pendingMode = nullptr;
    m_pendingCommand = kPop;
}

bool CModeStack::Update(float dt) {
    if (!m_modes.empty() && !m_modes.back()->Update(dt)) return false;
    // A request filed from inside Enter or Leave is carried out in this same
    // update.
    while (m_pendingCommand != kNone) {
        const int command = m_pendingCommand;
        m_pendingCommand = kNone;
        if (!CarryOut(command)) return false;
    }
    return true;
}

bool CModeStack::CarryOut(int command) {
    // The incoming mode is taken off the pending slot before any Leave or
    // Enter runs, so a request those file cannot delete it under us.
    CGameMode* incoming = nullptr;
    if (command == kChange || command == kPush) {
        incoming = m_pendingMode;
        m_pendingMode = nullptr;
        if (!incoming) return true;
        // A mode offered while on the stack would be left and deleted twice.
        KEST_ASSERT(std::find(m_modes.begin(), m_modes.end(), incoming) == m_modes.end());
    }

    switch (command) {
    case kChange:
        // A pop carried out before this change may have emptied the stack;
        // the change then only puts the new mode on.
        if (!m_modes.empty()) {
            CGameMode* top = m_modes.back();
            g_GuiRoot.RemoveChild(&top->widgetRoot);
            if (!top->Leave()) {
                // Nothing replaced the top: the offer stays filed unless a
                // newer one came meanwhile.
                if (m_pendingMode) delete incoming;
                else m_pendingMode = incoming;
                return false;
            }
            delete top;
            m_modes.pop_back();
        }
        break;
    case kPush:
        if (!m_modes.empty()) g_GuiRoot.RemoveChild(&m_modes.back()->widgetRoot); // covered: no Leave
        break;
    case kPop: {
        if (m_modes.empty()) return true;
        CGameMode* top = m_modes.back();
        g_GuiRoot.RemoveChild(&top->widgetRoot);
        if (!top->Leave()) return false;
        delete top;
        m_modes.pop_back();
        if (m_modes.empty()) RequestQuit();
        else g_GuiRoot.AddChild(&m_modes.back()->widgetRoot); // uncovered: no Enter
        return true;
    }
    default: return true;
    }

    m_modes.push_back(incoming);
    KEST_ASSERT(Count() <= kDeepestModeStack);
    incoming->owner = application;
    g_GuiRoot.AddChild(&incoming->widgetRoot);
    return incoming->Enter();
}

void CModeStack::DropAllModes() {
    if (!m_modes.empty()) g_GuiRoot.RemoveChild(&m_modes.back()->widgetRoot);
    while (!m_modes.empty()) {
        CGameMode* top = m_modes.back();
        top->Leave();
        m_modes.pop_back();
        delete top;
    }
    delete m_pendingMode;
    m_pendingMode = nullptr;
    m_pendingCommand = kNone;
}
