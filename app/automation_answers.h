// The answer to a steering run's "ask" (app/automation_control.h): the
// program's state between frames as lines of words, one thing a line, then
// the caller's "end". Numbers are written in the classic locale; texts in
// double quotes, with \" \\ and \n inside. In this order:
//   frame COUNT                     frames made since the program started
//   mode NAME                       the top mode's name (shell/game_mode.h)
//   button "LABEL" window PX PY     each text button of the top mode's own
//                                   widgets (the front end's column) and
//                                   the window pixel of its middle
// and while a game is played (modes/play_report.h):
//   game "NAME"
//   hud shown 0|1 health F paint F money N skill "KIND"
//   camera eye X Y Z look X Y Z follows "NAME"   (NAME empty: held free)
//   character "NAME" at X Y Z height H health H hurt H dead 0|1 awake 0|1
//             control "KIND" view 0|1 shows 0|1 window PX PY
//   damage "NAME" amount A from X Y Z marked 0|1 view 0|1
//   dialogue "SPEAKER" "PROMPT"
//   answer "TEXT" window PX PY panel 0|1
//   text "TEXT" window PX PY
//   marker "NAME" on "CHARACTER" at X Y Z view 0|1 window PX PY
//   thing "KIND" at X Y Z height H radius R spent 0|1
// one character line for each character of the world, a damage line for
// each hit one took since the last ask, the dialogue and its answers while
// one holds the world, a text line for each floating text on the screen
// and a marker line for each indicator's marker, on the character it marks
// ("" for a point; see world/world_report.h), and a thing line for each
// bomb and blast of the skills (controllers/skills/skill_report.h): a bomb
// drawn at X Y Z, H over the ground, spent once it has gone off; a blast's
// disc, R its reach as it grows, spent once its harm is dealt.
#pragma once

#include <string>

class CModeStack;

std::string StateAnswer(long long framesMade, const CModeStack& stack);
// A number as the answers write it: up to three decimals, no exponent.
std::string FormatNumber(double value);
