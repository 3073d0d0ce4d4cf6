// The demo level's road played closed loop (tests/app/play_driver.h), as a
// player who reads the screen plays it: the welcome answered, the elder
// talked to and his gift taken, then the gold marker followed and each
// stage met where it shows (the stone in the sluice shoved with a painted
// spiral, the marksman lit with a flare and felled with painted bolts, the
// stones sprayed, the rocks of the pass bombed from where the blasts do not
// reach, the first on open ground beside them, which must go off) up to
// the shrine, whose closing shows. Each step runs frames until
// the game answers that the stage is done; none waits a guessed time.
//
// The steps only steer: the checks of every frame are the driver's, and
// each step answers false with the driver's Why when the road cannot go on.
#pragma once

#include "tests/app/play_driver.h"

// What the closing's four answers say.
inline constexpr const char* kTheEnd = "The end.";
inline constexpr const char* kHome = "Take me home to the village.";
inline constexpr const char* kAgain = "Walk the road again.";
inline constexpr const char* kLeave = "Save and leave the game.";

// The frames at which the road reached its stages (-1: not reached), and
// the frames the first bomb at the pass, dropped on open ground beside its
// rocks, took from the click to going off.
struct RoadFrames {
    long long welcome = -1, gift = -1, sluice = -1, lampWalk = -1, marksman = -1, stones = -1, pass = -1,
              shrine = -1;
    long long openGroundBomb = -1;
};

// The welcome's answer: from a new game's first frame to the welcome
// answered.
bool Welcome(PlayDriver& d);
// From the program's start through the main menu's New Game to the welcome
// answered: the opening every run that plays from the gift on shares.
bool NewGameWelcomed(PlayDriver& d);
// The elder talked to and his gift chosen, until the talk ends.
bool ElderGift(PlayDriver& d);
// From the gift to the shrine's closing, showing its answers.
bool WalkTheRoad(PlayDriver& d, RoadFrames& at);
// Waits for the gold marker to show a point of the road other than `from`.
bool NextWayMarker(PlayDriver& d, Point2 from, Point2& at, const std::string& what);
// Whether the closing at the shrine shows (its four answers).
bool ClosingShows(const GameState& s);
// The shrine, right clicked where the hero stands before it, offers the
// closing's answers again (but "The end.").
bool ExamineShrine(PlayDriver& d);
// The shrine's answers, as they show (the closing shown again) or else
// examined.
bool ShrineAnswers(PlayDriver& d);
