// What a run steering the program from outside (KEST_CONTROL) is told of
// the game being played, between frames: what the HUD shows (the hero's
// health and paint as its gauges have them, the money, whether it shows)
// and the skill in the hero's hand, over what the world tells
// (world/world_report.h) and the things the skills left in it (bombs and
// their blasts, controllers/skills/skill_report.h); and where a world point of the game shows in the
// window of the frame drawn next.
//
// The current playing mode (the last of PlayingModeList) answers; before a
// game is entered, or once it is left, there is none. The report owns
// copies only. Window thread only.
#pragma once

#include "controllers/skills/skill_report.h"
#include "core/vector.h"
#include "world/world_report.h"

#include <string>
#include <vector>

struct PlayReport {
    std::string game;       // the game's name
    bool hudShown = false;  // the HUD is shown, or sliding in
    float health = 0.0f;    // the HUD's share of the hero's health left
    float paint = 0.0f;     // and of its paint
    int money = 0;
    std::string skill;      // the selected skill's kind; empty for none
    bool hero = false;      // a living hero plays
    WorldReport world;
    std::vector<SkillThingReport> things;
};

// The current playing mode's report; false (report untouched) without one.
bool ReportPlay(PlayReport& report);
// Where (x, y, z) of the game's world shows in the window; without z, the
// ground's point there. False without a game, or behind the eye.
bool PlayWindowPoint(float x, float y, const float* z, Vec2& at);
