// What a run steering the program from outside (KEST_CONTROL) is told of the
// things the skills leave in the world: each bomb where it lies or falls,
// its height over the ground under it and whether it has gone off, and each
// blast with its reach as it grows and whether its harm is dealt. The
// playing mode's report (modes/play_report.h) carries them to the answer.
//
// The report owns copies only: nothing in it points into the world. Window
// thread only.
#pragma once

#include "core/vector.h"

#include <string>
#include <vector>

class CKestWorld;

struct SkillThingReport {
    std::string kind;     // "bomb" or "blast"
    Vec3 position;        // where it is drawn: its centre over the ground under it
    float height = 0.0f;  // over that ground
    float radius = 0.0f;  // of its circle (a blast's reach as it grows)
    bool spent = false;   // a bomb that has gone off, a blast whose harm is dealt
};

// The world's bombs, then its blasts, each in the order it was made.
void ReportSkillThings(CKestWorld& world, std::vector<SkillThingReport>& out);
