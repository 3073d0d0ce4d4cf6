// Scripted frames of mouse and keyboard state for widget tests: each step
// rolls the records over as the frame loop does, then sets the new state.
#pragma once

#include "shell/gui/widget_container.h"
#include "shell/keyboard.h"
#include "shell/mouse.h"

#include <cstring>
#include <initializer_list>

namespace guitest {

// A pointer that moves and presses between frames.
struct Pointer {
    MouseState state;

    // The next frame's record: the pointer at (x, y) with the left (and
    // right) button held or not.
    const MouseState& Move(int x, int y, bool left, bool right = false) {
        state.RollOver(0.0f);
        state.x = x;
        state.y = y;
        state.left = left ? 1 : 0;
        state.right = right ? 1 : 0;
        return state;
    }
    // Starts at (x, y) with nothing held before or now.
    void Place(int x, int y) {
        state = MouseState{};
        state.x = state.prevX = x;
        state.y = state.prevY = y;
    }
};

// One frame as the frame loop runs it on the GUI: mouse, then update.
inline bool Frame(CWidgetContainer& root, Pointer& p, int x, int y, bool left, float dt = 0.016f) {
    const bool taken = root.DispatchMouse(p.Move(x, y, left), 0.0f, 0.0f);
    root.Update(dt);
    return taken;
}

// The keyboard for the next poll: exactly these keys held.
inline void Keys(std::initializer_list<int> held) {
    std::memcpy(g_Keyboard.previous, g_Keyboard.current, sizeof g_Keyboard.current);
    std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
    for (int vk : held) g_Keyboard.current[vk] = 1;
}

inline void NoKeys() { g_Keyboard.Clear(); }

} // namespace guitest
