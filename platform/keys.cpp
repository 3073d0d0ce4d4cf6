/*
 * Keeps one down flag per virtual-key number and one focus flag, which the setters write and the
 * getters poll without a lock. Scancodes are translated by a separate function that touches no
 * state. Its 0 for an unmapped key can go straight to PlatformSetKeyDown, which ignores it.
 */
#include "platform/keys.h"

#include <SDL.h>

#include <array>

namespace {

std::array<bool, 256> g_down{};
bool g_focus = true;

// The generic Shift, Ctrl and Alt are down while either side is.
void UpdateGenericKeys() {
    // Worked out from both sides each time, so letting go of left Shift while right Shift is held
    // leaves VK_SHIFT down.
    g_down[VK_SHIFT] = g_down[VK_LSHIFT] || g_down[VK_RSHIFT];
    g_down[VK_CONTROL] = g_down[VK_LCONTROL] || g_down[VK_RCONTROL];
    g_down[VK_MENU] = g_down[VK_LMENU] || g_down[VK_RMENU];
}

} // namespace

std::int16_t PlatformGetKeyState(int vk) {
    if (vk < 0 || vk > 255) return 0;
    // As a signed 16-bit number 0xFF80 is -128, so a test for a negative state works; the lowest
    // bit stays clear.
    return g_down[static_cast<size_t>(vk)] ? static_cast<std::int16_t>(0xFF80) : 0;
}

bool PlatformHasFocus() { return g_focus; }

void PlatformSetKeyDown(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    g_down[static_cast<size_t>(vk)] = down;
    // The six side keys are numbered without a gap, 0xA0 to 0xA5, so one range test finds them.
    if (vk >= VK_LSHIFT && vk <= VK_RMENU) UpdateGenericKeys();
}

void PlatformSetFocus(bool focus) { g_focus = focus; }

// The generic keys are entries of the same table and go up too; the focus flag is left alone.
void PlatformReleaseAllKeys() { g_down.fill(false); }

int PlatformVirtualKeyFromScancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    // SDL numbers the digits 1 to 9 and then 0, so 0 needs a line of its own.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    // F5 gives 0x70 + 4 = 0x74, a number the enum has no name for.
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
    case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
    // Both Enter keys share one table entry, so releasing either marks it up.
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
    case SDL_SCANCODE_LSHIFT: return VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return VK_RCONTROL;
    case SDL_SCANCODE_LALT: return VK_LMENU;
    case SDL_SCANCODE_RALT: return VK_RMENU;
    default: return 0;
    }
}
