// The world's clock of the time of day and the day's light it gives.
//
// CWorldClock is the small framed window (no title bar) that shows the time,
// for example "1:00 a.m.". The world owns one as a member; the playing mode
// places it among the world's widgets, which update it every frame. Its time
// counts minutes from the first midnight and is never wrapped; it moves by
// the rate (game minutes per real minute) while not paused, and its text
// changes only at an update in which it is not paused.
//
// The current clock is the one the time_get, time_set and time_set_rate
// commands act on: every clock makes itself current when it is built, and
// there is none once that clock has gone. Window thread only.
//
// DayColour and TimeOfDayAmbient are the lighting's rules on a clock time
// (the world's ApplyTimeOfDay hands the result to its light manager); they
// wrap the time into one day, unlike the clock.
#pragma once

#include "core/color_rgba.h"
#include "shell/gui/gui_window.h"
#include "shell/gui/text_label.h"

#include <string>

class CWorldClock : public CGuiWindow {
public:
    static constexpr float kWidth = 105.0f;
    static constexpr float kHeight = 30.0f;

    // 1:00 a.m. at 60 game minutes a real minute, running; becomes current.
    CWorldClock();
    // Takes the label out of the client area; no clock is current afterwards
    // when this one was.
    ~CWorldClock() override;

    // The window's own update; then, unless paused, advances the time by
    // dt × rate / 60 and writes and centres the text.
    void Update(float dt) override;

    const CTextLabel& Label() const { return m_label; }
    // Writes and centres the text for the time as it stands; the update
    // does so unless paused, this also for a time set while paused (a game
    // read under a dialogue).
    void Refresh();

    float time = 60.0f;  // minutes since the first midnight
    float rate = 60.0f;  // game minutes a real minute; below 0 turns it back
    bool paused = false;

private:
    CTextLabel m_label;
};

// The clock the time commands act on; null when there is none.
CWorldClock* CurrentWorldClock();

// The clock's text for a time in minutes: the hour (less 12 past 12 o'clock,
// no leading zero), ":", the minutes in two digits, then " p.m." when the
// hour is above 11, else " a.m.". A time of a day or more keeps these rules
// (25 hours is "13:00 p.m."); a time below 0 shows the same time of day in
// the first day.
std::string ClockText(float time);

// The colour of the day's key colours at a clock time: the hour wrapped into
// [0, 24] (exactly 24 stays 24), blended between the two key hours around it.
ColorRGBA DayColour(float time);
// The ambient light at a clock time: ambient × (1 − weight) + the day's
// colour × weight, alpha included.
ColorRGBA TimeOfDayAmbient(const ColorRGBA& ambient, float weight, float time);
