/*
 * Turns the KEST_ environment variables into one AutomationSettings value, and RGB pixels into PNG
 * files. The first Automation call reads the environment and keeps the result in g_settings, which
 * later calls return and SetAutomation replaces. The list parsers split at commas through
 * ForEachEntry and drop what does not parse, while ParseInputScript works line by line and can
 * report the numbers of bad lines. For a picture, SaveBackBufferPNG fetches and flips the GL rows,
 * WritePNG packs them into chunks, and AtomicSaveBytes stores the result.
 */
#include "platform/automation.h"

#include "platform/atomic_save.h"
#include "platform/gl.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/read_file.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <sstream>

#include <zlib.h>

namespace {

// Empty until the first Automation or SetAutomation call. When SetAutomation comes first, the
// environment is not read at all.
std::optional<AutomationSettings> g_settings;

// A number that fails its check leaves the field at its default, the same as an unset variable.
AutomationSettings FromEnvironment() {
    AutomationSettings s;
    if (const char* v = std::getenv("KEST_QUIT_AFTER_FRAMES")) {
        char* end = nullptr;
        long long n = std::strtoll(v, &end, 10);
        // strtoll gives 0 when it finds no digits; end still standing at v tells that apart from a
        // real 0, which is a valid frame count.
        if (end != v && n >= 0) s.quitAfterFrames = n;
    }
    if (const char* v = std::getenv("KEST_FIXED_DT")) {
        // Read in the classic locale, whatever the user's locale says.
        double d = -1.0;
        const char* last = v + std::strlen(v);
        auto [end, ec] = std::from_chars(v, last, d);
        // A step of 0 is accepted. "nan" and "inf" parse as numbers but fail the range test.
        if (ec == std::errc() && end != v && d >= 0.0 && d < 10.0) s.fixedDt = d;
    }
    if (const char* v = std::getenv("KEST_SESSION_PORT")) {
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        // The number must fill the whole text, so "8080x" is refused. 0 is refused too, since it
        // is the field's value for no port given.
        if (end != v && *end == '\0' && n >= 1 && n <= 0xFFFF) s.sessionPort = static_cast<int>(n);
    }
    if (const char* v = std::getenv("KEST_SCREENSHOT")) s.screenshot = v;
    if (const char* v = std::getenv("KEST_SCREENSHOTS")) s.shots = ParseShots(v);
    if (const char* v = std::getenv("KEST_AUDIO_FILE")) s.audioFile = v;
    if (const char* v = std::getenv("KEST_PRESS_KEYS")) s.keyPresses = ParseKeyPresses(v);
    if (const char* v = std::getenv("KEST_RIGHT_CLICKS")) s.rightClicks = ParseClicks(v);
    if (const char* v = std::getenv("KEST_CONTROL")) s.controlPath = v;
    if (const char* v = std::getenv("KEST_INPUT")) {
        // Set before the file is read: a script that cannot be read still leaves the run on
        // scripted input, with no events.
        s.inputScripted = true;
        std::string text;
        if (!PlatformReadFile(v, text)) {
            ShowMessageBox(std::string("The input script ") + v + " could not be read.", "KEST_INPUT", MB_OK);
        } else {
            std::vector<int> bad;
            // Events from the good lines are kept even when other lines are reported as bad.
            s.input = ParseInputScript(text, &bad);
            if (!bad.empty()) {
                std::string lines;
                for (int line : bad) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
                ShowMessageBox(std::string("The input script ") + v + " has lines that do not read: " + lines + ".",
                               "KEST_INPUT", MB_OK);
            }
        }
    }
    return s;
}

// A whole number in [low, high], decimal or 0x hex, nothing after it.
bool ReadWhole(const std::string& word, long long low, long long high, long long& out) {
    const char* p = word.data();
    const char* last = p + word.size();
    int base = 10;
    // from_chars does not take a "0x" prefix itself, so it is stepped over here. A bare "0x" stays
    // in base 10, where reading stops at the x and the word is refused.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        p += 2;
        base = 16;
    }
    const auto [stop, ec] = std::from_chars(p, last, out, base);
    // out may already hold a number outside the range when this returns false, so callers must
    // drop it then.
    return ec == std::errc() && stop == last && p != last && out >= low && out <= high;
}

// Tries the names, then a single character, then a number, and the order matters: "5" is the digit
// key (code 53), while "05" or "0x05" is virtual key 5. Names match by exact case, so "esc" is
// refused. Letters and digits need no table because their virtual-key codes equal their capital
// ASCII codes.
bool ReadKey(const std::string& word, int& vk) {
    static const struct {
        const char* name;
        int vk;
    } kNames[] = {{"Space", VK_SPACE}, {"Enter", VK_RETURN}, {"Esc", VK_ESCAPE}, {"Tab", VK_TAB}, {"Back", VK_BACK}};
    for (const auto& n : kNames)
        if (word == n.name) {
            vk = n.vk;
            return true;
        }
    if (word.size() == 1) {
        char c = word[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            vk = c;
            return true;
        }
        return false;
    }
    long long n = 0;
    if (!ReadWhole(word, 1, 255, n)) return false;
    vk = static_cast<int>(n);
    return true;
}

// Hands each entry of a comma-separated list (empty ones included) to read.
template <typename Read>
void ForEachEntry(const std::string& text, Read read) {
    std::size_t at = 0;
    // With <= a trailing comma still yields its empty entry: "a," hands over "a" and then "".
    // After the last entry at is size + 1, which ends the loop.
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        read(text.substr(at, end - at));
        at = end + 1;
    }
}

} // namespace

// "12:w" gives frame 12 and key 'W'. Presses stay in the order of the list, not sorted by frame,
// and of the named keys only "Esc" is known here, unlike in ReadKey.
std::vector<AutomationSettings::KeyPress> ParseKeyPresses(const std::string& text) {
    std::vector<AutomationSettings::KeyPress> presses;
    ForEachEntry(text, [&](const std::string& entry) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos) return;
        long long frame = -1;
        const auto [stop, ec] = std::from_chars(entry.data(), entry.data() + colon, frame);
        // The number must reach exactly to the colon, so "12 :W" and ":W" are both dropped.
        if (ec != std::errc() || stop != entry.data() + colon || frame < 0) return;
        const std::string name = entry.substr(colon + 1);
        if (name == "Esc") {
            presses.push_back({frame, VK_ESCAPE});
            return;
        }
        if (name.size() != 1) return;
        char key = name[0];
        if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
        if (!((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) return;
        presses.push_back({frame, key});
    });
    return presses;
}

std::vector<AutomationSettings::Click> ParseClicks(const std::string& text) {
    std::vector<AutomationSettings::Click> clicks;
    ForEachEntry(text, [&](const std::string& entry) {
        // Three whole numbers split by colons, nothing after them.
        long long parts[3] = {-1, -1, -1};
        const char* p = entry.data();
        const char* last = entry.data() + entry.size();
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i) {
            const auto [stop, ec] = std::from_chars(p, last, parts[i]);
            // The limit of 100000 holds for the frame number as well as for the two coordinates.
            ok = ec == std::errc() && stop != p && parts[i] >= 0 && parts[i] <= 100000;
            p = stop;
            // Steps over the colon after the first and second number only. "30:400" fails here at
            // i = 1, because p has already reached the end; after a third number the check below
            // the loop refuses any rest.
            if (ok && i < 2) ok = p != last && *p++ == ':';
        }
        if (!ok || p != last) return;
        clicks.push_back({parts[0], static_cast<int>(parts[1]), static_cast<int>(parts[2])});
    });
    return clicks;
}

// Only the first colon splits, so "10:out:a.png" gives frame 10 and path "out:a.png". A path
// cannot hold a comma, since ForEachEntry cuts there first. Frames start at 1 because a shot
// belongs to the frame that completes the count.
std::vector<AutomationSettings::Shot> ParseShots(const std::string& text) {
    std::vector<AutomationSettings::Shot> shots;
    ForEachEntry(text, [&](const std::string& entry) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos || colon + 1 == entry.size()) return;
        long long frame = -1;
        if (!ReadWhole(entry.substr(0, colon), 1, 1LL << 40, frame)) return;
        shots.push_back({frame, entry.substr(colon + 1)});
    });
    return shots;
}

std::vector<AutomationSettings::InputEvent> ParseInputScript(const std::string& text, std::vector<int>* badLines) {
    using Event = AutomationSettings::InputEvent;
    std::vector<Event> events;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so reported numbers match the lines
        // of the script.
        ++number;
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting on white space also drops the carriage return of a line that ends in CR LF.
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        Event e;
        long long x = 0, y = 0;
        // Three words are the least an event has, which makes w[1] and w[2] valid in the branches
        // below.
        bool ok = w.size() >= 3 && ReadWhole(w[0], 0, 1LL << 40, e.frame);
        if (ok && (w[1] == "keydown" || w[1] == "keyup")) {
            e.kind = w[1] == "keydown" ? Event::KeyDown : Event::KeyUp;
            ok = w.size() == 3 && ReadKey(w[2], e.a);
        } else if (ok && w[1] == "move") {
            e.kind = Event::Move;
            // The word count is tested first, since w[3] exists only in a line of four words. When
            // a number is refused, the values copied below go nowhere, as the event is not pushed.
            ok = w.size() == 4 && ReadWhole(w[2], 0, 100000, x) && ReadWhole(w[3], 0, 100000, y);
            e.a = static_cast<int>(x);
            e.b = static_cast<int>(y);
        } else if (ok && (w[1] == "buttondown" || w[1] == "buttonup" || w[1] == "dblclick")) {
            e.kind = w[1] == "buttondown" ? Event::ButtonDown
                     : w[1] == "buttonup" ? Event::ButtonUp
                                          : Event::ButtonDouble;
            const char* const buttons[] = {"left", "middle", "right"};
            // The default of 0 would mean the left button, so -1 marks a name that matched none.
            e.a = -1;
            for (int i = 0; i < 3; ++i)
                if (w.size() == 3 && w[2] == buttons[i]) e.a = i;
            ok = e.a >= 0;
        } else {
            ok = false;
        }
        if (ok) events.push_back(e);
        else if (badLines) badLines->push_back(number);
    }
    // Events may stand in any order in the script. A stable sort keeps those of one frame as
    // written, so a keydown stays ahead of its keyup.
    std::stable_sort(events.begin(), events.end(), [](const Event& l, const Event& r) { return l.frame < r.frame; });
    return events;
}

bool ParseInputEvent(const std::string& text, AutomationSettings::InputEvent& event) {
    // One line of a script at frame 0; a "#" or a line feed in it would make
    // it another line, or none.
    if (text.find_first_of("#\n\r") != std::string::npos) return false;
    const std::vector<AutomationSettings::InputEvent> events = ParseInputScript("0 " + text, nullptr);
    // Refused text gives an empty list, and event is then left as it was. An event that reads has
    // frame 0.
    if (events.size() != 1) return false;
    event = events[0];
    return true;
}

namespace {

// Most significant byte first, as PNG wants it: 258 is appended as 00 00 01 02.
void PutU32BE(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// Exactly four characters of type are read. The length counts data alone, while the checksum
// covers type and data, which is why both are joined in body. Empty data gives a length of 0 and a
// checksum over the type only.
void Chunk(std::string& out, const char* type, const std::string& data) {
    PutU32BE(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    PutU32BE(out, static_cast<std::uint32_t>(crc));
}

} // namespace

const AutomationSettings& Automation() {
    if (!g_settings) g_settings = FromEnvironment();
    return *g_settings;
}

// A reference obtained from Automation earlier shows the new settings too, but pointers into its
// lists or strings may no longer hold.
void SetAutomation(const AutomationSettings& settings) { g_settings = settings; }

bool WritePNG(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    // The cast comes first so that the product is formed in size_t and not in int. A picture of 2
    // x 2 needs 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return false;
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    PutU32BE(ihdr, static_cast<std::uint32_t>(width));
    PutU32BE(ihdr, static_cast<std::uint32_t>(height));
    // The length is passed because the text holds zero bytes; without it the string would end
    // after two.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    Chunk(png, "IHDR", ihdr);

    // Scan lines, each with filter byte 0, compressed into one zlib stream.
    std::string raw;
    const size_t row = static_cast<size_t>(width) * 3;
    // One more byte a row for the filter: 2 x 2 pixels take 2 * (6 + 1) = 14 bytes.
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(rgb.data() + y * row), row);
    }
    // packed goes in as the room available, the worst case for this input, and comes back as the
    // size used, to which z is then cut.
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::string z(packed, '\0');
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &packed, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    z.resize(packed);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return AtomicSaveBytes(path, png);
}

// Needs a current GL context. The picture's size is that of the current viewport, but reading
// starts at pixel (0, 0) whatever the viewport's origin.
bool SaveBackBufferPNG(const std::string& path) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0) return false;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 3);
    // GL's default alignment of 4 would pad rows: at width 5 a row of 15 bytes would take 16, and
    // the read would run past the end of pixels.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    std::vector<std::uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(w) * 3;
    // With h = 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + (h - 1 - y) * row, row, flipped.begin() + y * row);
    return WritePNG(path, w, h, flipped);
}
