// Settings that let a test drive the real program unattended. Each changes
// nothing when unset:
//   KEST_MESSAGE_BOXES=log     boxes are logged to standard error, never shown
//   KEST_MESSAGE_ANSWERS=...   answers for logged boxes, in order (OK,Cancel,Yes,No)
//   KEST_QUIT_AFTER_FRAMES=N   the frame loop ends after N frames
//   KEST_FIXED_DT=seconds      every frame's time step is this value
//   KEST_SCREENSHOT=file.png   the last frame drawn before quitting is saved
//   KEST_PRESS_KEYS=N:K,...    key K (a letter, a digit or Esc) is pressed
//                              after frame N and let go after the next one
//   KEST_RIGHT_CLICKS=N:X:Y,... the pointer goes to pixel (X, Y) of the window
//                              and the right button is pressed after frame N,
//                              let go after the next one
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AutomationSettings {
    long long quitAfterFrames = -1; // below 0: run until told to quit
    double fixedDt = -1.0;          // below 0: measured
    std::string screenshot;         // empty: none
    struct KeyPress {
        long long frame = 0; // pressed once this many frames are made
        int key = 0;         // its virtual key: the capital letter or digit, or Escape's
    };
    std::vector<KeyPress> keyPresses;
    struct Click {
        long long frame = 0; // pressed once this many frames are made
        int x = 0, y = 0;    // window pixel, from the top left
    };
    std::vector<Click> rightClicks;
};

// Reads a KEST_PRESS_KEYS list; entries that do not read are skipped.
std::vector<AutomationSettings::KeyPress> ParseKeyPresses(const std::string& text);
// Reads a KEST_RIGHT_CLICKS list; entries that do not read are skipped.
std::vector<AutomationSettings::Click> ParseClicks(const std::string& text);

// Read from the environment once.
const AutomationSettings& Automation();
// Tests may replace the settings.
void SetAutomation(const AutomationSettings& settings);

// Reads the current GL back buffer (before the swap) and writes it as a PNG.
bool SaveBackBufferPNG(const std::string& path);
// Writes top-down RGB rows (3 bytes a pixel) as a PNG, compressed with zlib.
bool WritePNG(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
