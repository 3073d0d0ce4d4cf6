// A character's plain values beside its parts: the names the scripts and its
// file give it, how its model is turned, where it aims, its walk clock and
// roll, its levelling show and what interacting with it does. The character
// file fills most of them (its general entry binds them), scripts and the
// editor set the names and the interaction, the update moves the clock, the
// roll and the levelling timer, and the character record saves the names
// and the interaction. A plain part of CCharacter, as CCharacterVitals is: it
// owns nothing beyond its strings.
#pragma once

#include "core/vector.h"

#include <cstdint>
#include <string>

struct CCharacterProfile {
    std::string cName;             // the name the scripts give it (this_c_name, char_get_c_name)
    std::string npcName;           // the character file it was read from, under path_character
    float modelRotation = 180.0f;  // the model's turn about the vertical, degrees
    Vec2 aimPoint;                 // the ground point it aims at (the brush's target)
    float animationClock = 0.0f;   // the walk cycle, 0..1
    std::uint32_t roll = 0;        // 1: it rolls, turning over as it moves
    float orientation[4] = {1.0f, 0.0f, 0.0f, 0.0f}; // its turn as it rolls: w, x, y, z
    float levelUpTimer = 0.0f;     // the time the levelling show still runs
    std::string levelSound;        // played as it levels up
    std::string levelParticles;    // spilled as it levels up
    std::string interactionAction; // what interacting with it runs, a script
    std::string interactionEvent;  // or starts, a dialogue event
    std::string localControlText;  // the parameter text of a controller its file names with "local"
};
