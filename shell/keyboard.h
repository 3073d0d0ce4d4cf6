// The keyboard, read by state. Once a frame the frame loop polls every key
// into `current`, keeping the table before it in `previous`, so a key is
// held while current[k] is set and newly pressed in the one frame where
// current[k] is set and previous[k] is clear. Typed text comes from the same
// edges, so text fields need no character messages.
#pragma once

#include <cstdint>

class KeyboardState {
public:
    // The buffer GetTypedChars writes into must hold this many bytes.
    static constexpr int kTypedBufferSize = 50;

    KeyboardState() { Clear(); }

    void Clear();
    // Takes a new snapshot of all 256 keys. While the program has no keyboard
    // focus the table freezes, so no key gains an edge until the focus comes
    // back. dt is not used.
    void Poll(float dt);
    // Writes what the keys newly pressed at the last poll type on a US
    // keyboard, NUL-terminated; at most 49 characters. Enter and Tab type a
    // line feed and a tab only when allowEnterTab is set.
    void GetTypedChars(char* buffer, bool allowEnterTab) const;

    bool Held(int vk) const { return vk >= 0 && vk < 256 && current[vk] != 0; }
    bool Pressed(int vk) const { return Held(vk) && previous[vk] == 0; }

    std::uint8_t current[256];
    std::uint8_t previous[256];
};

extern KeyboardState g_Keyboard;
