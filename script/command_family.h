// What every script command family shares, so that a family's file holds
// only its commands: the argument kinds its checks list, the one check for a
// command that acts on the action world and finds none, and the family's
// table of names, entered in the command registry by one static object:
//
//   const ScriptCommandFamily s_timerCommands{
//       {TimerMake, "timer_make"},
//       {TimerKill, "timer_kill"},
//   };
//
// Nothing is owned; the registry keeps copies of the entries.
#pragma once

#include "script/command_registry.h"
#include "script/qel_command_table.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// The argument kinds of the kind lists CheckScriptArgs takes.
constexpr std::uint32_t kNum = SK_NUMBER;
constexpr std::uint32_t kStr = SK_STRING;

// The world a command names when it finds none: world, character, object and
// game-mode commands say "No Kest World Specified.", the commands acting on
// the action world's camera, screen effects, ground decals, floating texts,
// indicators, land changers and effects "No Action World Specified.".
enum class MissingWorld { Kest, Action };

// Reports "QEL " + command + ": No Kest World Specified." (or the Action
// wording) through ReportScriptError.
void ReportMissingWorld(const std::string& command, MissingWorld wording);

// The world the call acts on (CallWorld in world/kest_world.h, from the
// call's context), or the part of it the command acts on; when that is null,
// after the command's missing-world report.
template <typename T>
T* RequireActionWorld(T* subject, const std::string& command, MissingWorld wording) {
    if (!subject) ReportMissingWorld(command, wording);
    return subject;
}

// The objects of one kind a world may hold (its obstacles, its characters,
// its other entities: items, lights, effects) before scripts may make no
// more of that kind: a script making objects every step filled the world
// until a frame took seconds and the game 680 MB. The world's own (a level
// read) are not bounded.
constexpr std::size_t kMostWorldObjects = 1024;

// Whether a command may make one more object in a world already holding
// `held` of its kind; when not, reports "QEL " + command + ": Too Many
// Objects In The World." through ReportScriptError.
bool RoomForWorldObject(std::size_t held, const std::string& command);

// Enters a family's commands in the registry, in table order.
struct ScriptCommandFamily {
    ScriptCommandFamily(std::initializer_list<ScriptCommandEntry> commands);
};
