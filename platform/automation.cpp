#include "platform/automation.h"

#include "platform/atomic_save.h"
#include "platform/gl.h"
#include "platform/keys.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdlib>
#include <optional>

#include <zlib.h>

namespace {

std::optional<AutomationSettings> g_settings;

AutomationSettings FromEnvironment() {
    AutomationSettings s;
    if (const char* v = std::getenv("KEST_QUIT_AFTER_FRAMES")) {
        char* end = nullptr;
        long long n = std::strtoll(v, &end, 10);
        if (end != v && n >= 0) s.quitAfterFrames = n;
    }
    if (const char* v = std::getenv("KEST_FIXED_DT")) {
        // Read in the classic locale, whatever the user's locale says.
        double d = -1.0;
        const char* last = v + std::strlen(v);
        auto [end, ec] = std::from_chars(v, last, d);
        if (ec == std::errc() && end != v && d >= 0.0 && d < 10.0) s.fixedDt = d;
    }
    if (const char* v = std::getenv("KEST_SCREENSHOT")) s.screenshot = v;
    if (const char* v = std::getenv("KEST_PRESS_KEYS")) s.keyPresses = ParseKeyPresses(v);
    if (const char* v = std::getenv("KEST_RIGHT_CLICKS")) s.rightClicks = ParseClicks(v);
    return s;
}

// Hands each entry of a comma-separated list (empty ones included) to read.
template <typename Read>
void ForEachEntry(const std::string& text, Read read) {
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        read(text.substr(at, end - at));
        at = end + 1;
    }
}

} // namespace

std::vector<AutomationSettings::KeyPress> ParseKeyPresses(const std::string& text) {
    std::vector<AutomationSettings::KeyPress> presses;
    ForEachEntry(text, [&](const std::string& entry) {
        const std::size_t colon = entry.find(':');
        if (colon == std::string::npos) return;
        long long frame = -1;
        const auto [stop, ec] = std::from_chars(entry.data(), entry.data() + colon, frame);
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
            ok = ec == std::errc() && stop != p && parts[i] >= 0 && parts[i] <= 100000;
            p = stop;
            if (ok && i < 2) ok = p != last && *p++ == ':';
        }
        if (!ok || p != last) return;
        clicks.push_back({parts[0], static_cast<int>(parts[1]), static_cast<int>(parts[2])});
    });
    return clicks;
}

namespace {

void PutU32BE(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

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

void SetAutomation(const AutomationSettings& settings) { g_settings = settings; }

bool WritePNG(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return false;
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    PutU32BE(ihdr, static_cast<std::uint32_t>(width));
    PutU32BE(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    Chunk(png, "IHDR", ihdr);

    // Scan lines, each with filter byte 0, compressed into one zlib stream.
    std::string raw;
    const size_t row = static_cast<size_t>(width) * 3;
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(rgb.data() + y * row), row);
    }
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

bool SaveBackBufferPNG(const std::string& path) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    int w = viewport[2], h = viewport[3];
    if (w <= 0 || h <= 0) return false;
    std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL rows run bottom-up; PNG rows top-down.
    std::vector<std::uint8_t> flipped(pixels.size());
    const size_t row = static_cast<size_t>(w) * 3;
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + (h - 1 - y) * row, row, flipped.begin() + y * row);
    return WritePNG(path, w, h, flipped);
}
