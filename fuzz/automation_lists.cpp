// The lists of the unattended-run settings, read as the program reads its
// environment: KEST_PRESS_KEYS, KEST_RIGHT_CLICKS and KEST_FILE_CHOICES (the
// KEST_INPUT script has a target of its own, input_script). The input holds
// the three values, split at zero bytes. Every press names a key of the key
// table and a frame from 0; every click a frame and a window pixel in range;
// every choice is trimmed, holds no comma and is not empty, and the dialogs
// it answers get an existing file or a cancel.
#include "fuzz/support/fuzz_support.h"

#include "platform/automation.h"
#include "platform/filedialog.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

namespace {

// The part of the input before the next zero byte, from at on.
std::string Part(const std::string& text, std::size_t& at) {
    if (at > text.size()) return {};
    std::size_t end = text.find('\0', at);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(at, end - at);
    at = end + 1;
    return part;
}

bool Blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    const std::string keys = Part(text, at), clicks = Part(text, at), choices = Part(text, at);

    const auto countOf = [](const std::string& list) {
        return static_cast<std::size_t>(std::count(list.begin(), list.end(), ',')) + 1;
    };
    const auto presses = ParseKeyPresses(keys);
    FUZZ_CHECK(presses.size() <= countOf(keys));
    for (const auto& press : presses) FUZZ_CHECK(press.frame >= 0 && press.key > 0 && press.key < 256);

    const auto pixels = ParseClicks(clicks);
    FUZZ_CHECK(pixels.size() <= countOf(clicks));
    for (const auto& click : pixels) {
        FUZZ_CHECK(click.frame >= 0 && click.frame <= 100000);
        FUZZ_CHECK(click.x >= 0 && click.x <= 100000 && click.y >= 0 && click.y <= 100000);
    }

    const std::vector<std::string> listed = ParseFileChoices(choices);
    FUZZ_CHECK(listed.size() <= countOf(choices));
    for (const std::string& choice : listed) {
        FUZZ_CHECK(!choice.empty() && choice.find(',') == std::string::npos);
        FUZZ_CHECK(!Blank(choice.front()) && !Blank(choice.back()));
    }
    CListedFileChoices dialogs(listed);
    for (std::size_t i = 0; i <= listed.size(); ++i) {
        std::string path;
        if (!dialogs.Run(FileDialogRequest{}, path)) continue;
        std::error_code error;
        FUZZ_CHECK(i < listed.size() && path == listed[i] && std::filesystem::is_regular_file(path, error));
    }
    FUZZ_CHECK(dialogs.Answered() == listed.size());
    return 0;
}
