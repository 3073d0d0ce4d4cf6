// Settings that let a test drive the real program unattended. Each changes
// nothing when unset:
//   KEST_MESSAGE_BOXES=log     boxes are logged to standard error, never shown
//   KEST_MESSAGE_ANSWERS=...   answers for logged boxes, in order (OK,Cancel,Yes,No)
//   KEST_QUIT_AFTER_FRAMES=N   the frame loop ends after N frames
//   KEST_FIXED_DT=seconds      every frame's time step is this value
//   KEST_SESSION_PORT=N        the level editor's network test play hosts
//                              and joins on port N instead of the game's own
//   KEST_SCREENSHOT=file.png   the last frame drawn before quitting is saved
//   KEST_SCREENSHOTS=N:file.png,...  the frame drawn once N frames are made
//                              is saved, the picture a run quitting after N
//                              frames would leave in KEST_SCREENSHOT
//   KEST_AUDIO_FILE=file.wav   the game's sound is mixed frame by frame, each
//                              frame's time step of it, into this wave file
//                              (16-bit stereo PCM) instead of the sound card
//   KEST_PRESS_KEYS=N:K,...    key K (a letter, a digit or Esc) is pressed
//                              after frame N and let go after the next one
//   KEST_RIGHT_CLICKS=N:X:Y,... the pointer goes to pixel (X, Y) of the window
//                              and the right button is pressed after frame N,
//                              let go after the next one
//   KEST_INPUT=file            a script of input events by frame number, fed
//                              as the window's own events (see ParseInputScript);
//                              the window's real keys, pointer and focus are
//                              then ignored, so nothing else on the display
//                              can disturb the run
//   KEST_WRITE_FAULT=ERROR:folder  the file layer's writes inside folder fail
//                              with ERROR (platform/file_writes.h)
//   KEST_CONTROL=socket        a run steers the program through the Unix
//                              socket it listens on (platform/control_channel.h):
//                              between frames the program answers what it is
//                              asked, takes input events and makes the frames
//                              it is told to, and waits for the run otherwise
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AutomationSettings {
    long long quitAfterFrames = -1; // below 0: run until told to quit
    double fixedDt = -1.0;          // below 0: measured
    int sessionPort = 0;            // 0: the game's own
    std::string screenshot;         // empty: none
    struct Shot {
        long long frame = 0; // saved in the frame that makes this many
        std::string path;
    };
    std::vector<Shot> shots;
    std::string audioFile;          // empty: sound goes to the sound card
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
    // One scripted input event.
    struct InputEvent {
        enum Kind { KeyDown, KeyUp, Move, ButtonDown, ButtonUp, ButtonDouble };
        long long frame = 0; // fed once this many frames are made
        Kind kind = KeyDown;
        int a = 0; // the virtual key, the button (0 left, 1 middle, 2 right) or x
        int b = 0; // y of a move
    };
    bool inputScripted = false; // KEST_INPUT is set: only the script gives input
    std::vector<InputEvent> input;
    std::string controlPath;    // KEST_CONTROL; empty: no run steers the program
};

// Reads a KEST_PRESS_KEYS list; entries that do not read are skipped.
std::vector<AutomationSettings::KeyPress> ParseKeyPresses(const std::string& text);
// Reads a KEST_RIGHT_CLICKS list; entries that do not read are skipped.
std::vector<AutomationSettings::Click> ParseClicks(const std::string& text);

// Reads a KEST_SCREENSHOTS list; entries that do not read are skipped.
std::vector<AutomationSettings::Shot> ParseShots(const std::string& text);

// Reads a KEST_INPUT script. One event a line, blank lines and lines from
// "#" on ignored:
//   N keydown K | N keyup K      K: a letter, a digit, Space, Enter, Esc,
//                                Tab, Back, or a virtual-key number (decimal
//                                or 0x hex, 1 to 255)
//   N move X Y                   the pointer to client pixel (X, Y)
//   N buttondown B | N buttonup B   B: left, middle or right
//   N dblclick B                 B goes down again as the second press of a
//                                double click: the window's double-click
//                                message in place of a button-down
// N is the number of frames made before the event is fed. Lines that do not
// read are skipped and their numbers, from 1, added to badLines.
std::vector<AutomationSettings::InputEvent> ParseInputScript(const std::string& text, std::vector<int>* badLines);
// Reads one event of such a script without its frame number ("keydown W",
// "move 400 300"); false when it does not read.
bool ParseInputEvent(const std::string& text, AutomationSettings::InputEvent& event);

// Read from the environment once. A KEST_INPUT file that cannot be read or
// has lines that do not read is reported in a box.
const AutomationSettings& Automation();
// Tests may replace the settings.
void SetAutomation(const AutomationSettings& settings);

// Reads the current GL back buffer (before the swap) and writes it as a PNG.
bool SaveBackBufferPNG(const std::string& path);
// Writes top-down RGB rows (3 bytes a pixel) as a PNG, compressed with zlib.
bool WritePNG(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
