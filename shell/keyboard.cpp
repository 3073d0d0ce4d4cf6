/*
 * Turns two successive key snapshots into typed text. Poll shifts the current table into the
 * previous one and reads the keys anew; GetTypedChars then collects the keys with a fresh edge
 * through TypedText. Calling it twice between polls gives the same characters again, since it
 * consumes nothing.
 */
#include "shell/keyboard.h"

#include "platform/keys.h"

#include <cstring>

KeyboardState g_Keyboard;

void KeyboardState::Clear() {
    // With both tables zero, a key still down at the next poll counts as newly pressed.
    std::memset(current, 0, sizeof current);
    std::memset(previous, 0, sizeof previous);
}

void KeyboardState::Poll(float) {
    // Copied before the focus check, so without focus both tables become equal and held keys stop
    // counting as pressed.
    std::memcpy(previous, current, sizeof current);
    if (!PlatformHasFocus()) return;
    for (int k = 0; k < 256; ++k) {
        // A down key reports its sign bit set, and with it the top four bits.
        const auto state = static_cast<std::uint16_t>(PlatformGetKeyState(k));
        // All four top bits must be set: 0xF001 counts as down, 0x8000 alone does not.
        current[k] = (state & 0xF000) == 0xF000 ? 1 : 0;
    }
}

namespace {

struct KeyChar {
    int vk;
    char ch;
};

// The digit row with Shift, in the order 1..9, 0. Shift+5 types a blank, not
// "%", so typed text never carries a printf conversion.
constexpr KeyChar kShiftDigits[] = {
    {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', ' '},
    {'6', '^'}, {'7', '&'}, {'8', '*'}, {'9', '('}, {'0', ')'},
};

constexpr KeyChar kShiftPunctuation[] = {
    {VK_OEM_PLUS, '+'}, {VK_OEM_MINUS, '_'}, {VK_OEM_4, '{'},  {VK_OEM_6, '}'},      {VK_OEM_1, ':'},
    {VK_OEM_2, '?'},    {VK_OEM_COMMA, '<'}, {VK_OEM_PERIOD, '>'}, {VK_OEM_3, '~'}, {VK_OEM_5, '|'},
};

constexpr KeyChar kPlainPunctuation[] = {
    {VK_OEM_PLUS, '='}, {VK_OEM_MINUS, '-'}, {VK_OEM_4, '['},  {VK_OEM_6, ']'},      {VK_OEM_1, ';'},
    {VK_OEM_2, '/'},    {VK_OEM_COMMA, ','}, {VK_OEM_PERIOD, '.'}, {VK_OEM_3, '`'}, {VK_OEM_7, '\''},
};

// Appends characters up to the 49 the buffer has room for.
class TypedText {
public:
    explicit TypedText(char* buffer) : m_buffer(buffer) {}
    // Terminates the text when GetTypedChars returns; m_length is at most 49, so the zero stays
    // inside the 50 bytes.
    ~TypedText() { m_buffer[m_length] = '\0'; }
    void Add(char c) {
        if (m_length < KeyboardState::kTypedBufferSize - 1) m_buffer[m_length++] = c;
    }

private:
    char* m_buffer;
    int m_length = 0;
};

} // namespace

void KeyboardState::GetTypedChars(char* buffer, bool allowEnterTab) const {
    TypedText out(buffer);
    // Keys pressed in the same poll come out in table order, not typing order: B and A together
    // give "ab".
    if (Held(VK_SHIFT)) {
        for (int k = 'A'; k <= 'Z'; ++k)
            if (Pressed(k)) out.Add(static_cast<char>(k));
        for (const KeyChar& key : kShiftDigits)
            if (Pressed(key.vk)) out.Add(key.ch);
        for (const KeyChar& key : kShiftPunctuation)
            if (Pressed(key.vk)) out.Add(key.ch);
    } else {
        for (int k = 'A'; k <= 'Z'; ++k)
            if (Pressed(k)) out.Add(static_cast<char>(k + 32));
        for (int k = '0'; k <= '9'; ++k)
            if (Pressed(k)) out.Add(static_cast<char>(k));
        for (const KeyChar& key : kPlainPunctuation)
            if (Pressed(key.vk)) out.Add(key.ch);
    }
    if (Pressed(VK_SPACE)) out.Add(' ');
    if (allowEnterTab) {
        if (Pressed(VK_RETURN)) out.Add('\n');
        if (Pressed(VK_TAB)) out.Add('\t');
    }
}
