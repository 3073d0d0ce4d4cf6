/*
 * Advances a game time, shows it as text and derives light from it. The clock window adds scaled
 * frame time to its minute count and rewrites its label from that count. The text and colour
 * functions take the time as an argument and read no clock, so they also work when none is
 * current. One shared pointer, set on construction, names the current clock.
 */
#include "world/world_clock.h"

#include <cmath>
#include <cstdio>

namespace {

CWorldClock* g_currentClock = nullptr;

struct DayKey {
    float hour;
    ColorRGBA colour;
};

// Hours must ascend and span 0 to 24, since the lookup walks neighbouring pairs. The first and
// last colours match, so the light doesn't jump at midnight.
const DayKey kDayKeys[] = {
    {0.0f, ColorRGBA().Set(0.2f, 0.2f, 0.2f, 1.0f)},  {9.0f, ColorRGBA().Set(0.4f, 0.6f, 0.3f, 1.0f)},
    {12.0f, ColorRGBA().Set(1.0f, 1.0f, 1.0f, 1.0f)}, {18.0f, ColorRGBA().Set(0.7f, 0.3f, 0.2f, 1.0f)},
    {19.0f, ColorRGBA().Set(0.3f, 0.3f, 0.3f, 1.0f)}, {21.0f, ColorRGBA().Set(0.1f, 0.1f, 0.4f, 1.0f)},
    {24.0f, ColorRGBA().Set(0.2f, 0.2f, 0.2f, 1.0f)},
};
constexpr int kDayKeyCount = sizeof(kDayKeys) / sizeof(kDayKeys[0]);

ColorRGBA Mix(const ColorRGBA& a, const ColorRGBA& b, float s) {
    ColorRGBA c;
    return c.Set(a.r * (1.0f - s) + b.r * s, a.g * (1.0f - s) + b.g * s, a.b * (1.0f - s) + b.b * s,
                 a.a * (1.0f - s) + b.a * s);
}

} // namespace

CWorldClock* CurrentWorldClock() { return g_currentClock; }

CWorldClock::CWorldClock() {
    g_currentClock = this;
    width = kWidth;
    height = kHeight;
    framed = true;
    hasTitleBar = false;
    Client().y = GetTopInset();
    m_label.textHeight = 16.0f;
    m_label.color.Set(0.0f, 0.0f, 0.0f, 1.0f);
    Refresh();
    AddChild(&m_label);
}

CWorldClock::~CWorldClock() {
    // The label is a member and is destroyed before the base window, so it has to leave the child
    // list first.
    RemoveChild(&m_label);
    // A clock built later may have become current, and it stays so.
    if (g_currentClock == this) g_currentClock = nullptr;
}

void CWorldClock::Update(float dt) {
    CGuiWindow::Update(dt);
    if (paused) return;
    // With dt in seconds, a rate of 60 adds one game minute a second.
    time += dt * rate / 60.0f;
    Refresh();
}

void CWorldClock::Refresh() {
    m_label.SetText(ClockText(time).c_str());
    m_label.x = (GetClientWidth() - FrameInset() - m_label.width) / 2.0f;
    m_label.y = (GetClientHeight() - GetTopInset() - m_label.height) / 2.0f;
}

std::string ClockText(float time) {
    // Hours and minutes in double, so that no time (a script may set any
    // number) overflows an integer.
    double t = time;
    if (t < 0.0) {
        // For example, -30 becomes 1410, shown as "11:30 p.m.".
        t = std::fmod(t, 1440.0);
        if (t < 0.0) t += 1440.0;
        if (t >= 1440.0) t = 0.0; // a remainder just below 0 rounds up to a whole day
        if (t == 0.0) t = 0.0;    // a whole day before: no "-0"
    }
    double hours = std::trunc(t / 60.0);
    const double minutes = std::trunc(t - hours * 60.0);
    // Decided before 12 is subtracted, or 13:00 would read as morning.
    const bool afternoon = hours > 11.0;
    if (hours > 12.0) hours -= 12.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.0f:%s%.0f%s", hours, minutes < 10.0 ? "0" : "", minutes,
                  afternoon ? " p.m." : " a.m.");
    return text;
}

ColorRGBA DayColour(float time) {
    float hour = time / 60.0f;
    // Hour -1 becomes 23, and 25 becomes 1 in the branch below.
    if (hour < 0.0f) hour += 24.0f * std::ceil(-hour / 24.0f);
    else if (hour > 24.0f) hour -= 24.0f * std::floor(hour / 24.0f);
    for (int i = 0; i + 1 < kDayKeyCount; ++i) {
        const DayKey& start = kDayKeys[i];
        const DayKey& end = kDayKeys[i + 1];
        // Half-open ranges give a key hour to the pair it starts. At 630 minutes, hour 10.5 lies
        // halfway from 9 to 12, giving red 0.7.
        if (start.hour <= hour && hour < end.hour)
            return Mix(start.colour, end.colour, (hour - start.hour) / (end.hour - start.hour));
    }
    // Exactly 24 (and a time that is no number) takes the last key alone.
    return kDayKeys[kDayKeyCount - 1].colour;
}

// Weight 0 keeps the ambient colour and 1 replaces it; the weight isn't clamped.
ColorRGBA TimeOfDayAmbient(const ColorRGBA& ambient, float weight, float time) {
    return Mix(ambient, DayColour(time), weight);
}
