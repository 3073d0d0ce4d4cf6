// The unattended-input script (KEST_INPUT), read from a file at start-up,
// and one event of a steering run (KEST_CONTROL's "input" line): every
// event read carries a known kind, a key, button or pixel in range, the
// events come out in frame order, and the lines that did not read are
// named once each, in order, within the script; a run's event reads only
// as one line's event.
#include "fuzz/support/fuzz_support.h"

#include "platform/automation.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<int> bad;
    const std::vector<AutomationSettings::InputEvent> events = ParseInputScript(text, &bad);
    using Event = AutomationSettings::InputEvent;
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(events.size() + bad.size() <= static_cast<std::size_t>(lines));
    FUZZ_CHECK(std::is_sorted(bad.begin(), bad.end()) && std::adjacent_find(bad.begin(), bad.end()) == bad.end());
    for (int line : bad) FUZZ_CHECK(line >= 1 && line <= lines);
    const auto inRange = [](const Event& e) {
        switch (e.kind) {
        case Event::KeyDown:
        case Event::KeyUp: return e.a >= 1 && e.a <= 255;
        case Event::Move: return e.a >= 0 && e.a <= 100000 && e.b >= 0 && e.b <= 100000;
        case Event::ButtonDown:
        case Event::ButtonUp:
        case Event::ButtonDouble: return e.a >= 0 && e.a <= 2;
        }
        return false;
    };
    Event one;
    if (ParseInputEvent(text, one)) {
        FUZZ_CHECK(inRange(one) && one.frame == 0);
        FUZZ_CHECK(ParseInputScript("0 " + text, nullptr).size() == 1);
    }
    long long frame = 0;
    for (const Event& e : events) {
        FUZZ_CHECK(e.frame >= frame);
        frame = e.frame;
        FUZZ_CHECK(inRange(e));
    }
    return 0;
}
