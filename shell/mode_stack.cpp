#include "shell/mode_stack.h"

#include "shell/game_mode.h"
#include "shell/gui/gui_root.h"

namespace {
bool g_quit = false;
} // namespace

void RequestQuit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
void ClearQuitRequest() { g_quit = false; }

CModeStack::~CModeStack() { DropAllModes(); }

bool CModeStack::Draw() { return modes.empty() || modes.back()->Draw(); }

void CModeStack::Offer(CGameMode* mode, int command) {
    if (pendingMode && pendingMode != mode) delete pendingMode;
    pendingMode = mode;
    pendingCommand = command;
}

void CModeStack::RequestChange(CGameMode* mode) {
    if (modes.empty() || !mode) return;
    Offer(mode, kChange);
}

void CModeStack::RequestPush(CGameMode* mode) {
    if (mode) Offer(mode, kPush);
}

void CModeStack::RequestPop() {
    if (modes.empty()) return;
    delete pendingMode;
    pendingMode = nullptr;
    pendingCommand = kPop;
}

bool CModeStack::Update(float dt) {
    if (!modes.empty() && !modes.back()->Update(dt)) return false;
    // A request filed from inside Enter or Leave is carried out in this same
    // update.
    while (pendingCommand != kNone) {
        const int command = pendingCommand;
        pendingCommand = kNone;
        if (!CarryOut(command)) return false;
    }
    return true;
}

bool CModeStack::CarryOut(int command) {
    // The incoming mode is taken off the pending slot before any Leave or
    // Enter runs, so a request those file cannot delete it under us.
    CGameMode* incoming = nullptr;
    if (command == kChange || command == kPush) {
        incoming = pendingMode;
        pendingMode = nullptr;
        if (!incoming) return true;
    }

    switch (command) {
    case kChange:
        // A pop carried out before this change may have emptied the stack;
        // the change then only puts the new mode on.
        if (!modes.empty()) {
            CGameMode* top = modes.back();
            g_GuiRoot.RemoveChild(&top->widgetRoot);
            if (!top->Leave()) {
                // Nothing replaced the top: the offer stays filed unless a
                // newer one came meanwhile.
                if (pendingMode) delete incoming;
                else pendingMode = incoming;
                return false;
            }
            delete top;
            modes.pop_back();
        }
        break;
    case kPush:
        if (!modes.empty()) g_GuiRoot.RemoveChild(&modes.back()->widgetRoot); // covered: no Leave
        break;
    case kPop: {
        if (modes.empty()) return true;
        CGameMode* top = modes.back();
        g_GuiRoot.RemoveChild(&top->widgetRoot);
        if (!top->Leave()) return false;
        delete top;
        modes.pop_back();
        if (modes.empty()) RequestQuit();
        else g_GuiRoot.AddChild(&modes.back()->widgetRoot); // uncovered: no Enter
        return true;
    }
    default: return true;
    }

    modes.push_back(incoming);
    incoming->owner = application;
    g_GuiRoot.AddChild(&incoming->widgetRoot);
    return incoming->Enter();
}

void CModeStack::DropAllModes() {
    if (!modes.empty()) g_GuiRoot.RemoveChild(&modes.back()->widgetRoot);
    while (!modes.empty()) {
        CGameMode* top = modes.back();
        top->Leave();
        modes.pop_back();
        delete top;
    }
    delete pendingMode;
    pendingMode = nullptr;
    pendingCommand = kNone;
}
