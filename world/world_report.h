// What a run steering the program from outside (KEST_CONTROL) is told of
// the world between frames, as the player would see it: where the camera
// stands and whom it follows, every character (where, how hurt, awake or not, whether it shows
// in the window and where), the dialogue shown with each answer's place in
// the window, the texts floating over the scene and the markers, each with
// its window pixel in the frame drawn next (the camera as it stands, each
// character where that frame draws it), and the hits each character took
// since the last report with where their sources stood.
//
// CKestWorld::Report fills it (world/world_report.cpp); each character fills
// its own entry (CWorldCharacter::Report). The report owns copies only:
// nothing in it points into the world.
#pragma once

#include "core/vector.h"
#include "physics/damage_source.h"

#include <string>
#include <vector>

struct CharacterReport {
    std::string name;
    Vec3 position;        // the centre of its base
    Vec3 drawnMiddle;     // half its height up, where the next frame draws it (a
                          // body set down elsewhere is drawn there from its next update)
    float height = 0.0f;  // of its shape
    double health = 0.0;  // its "health" stat, 0 without one
    float hurt = 0.0f;    // the damage it has taken
    bool dead = false;    // dead or dying
    bool awake = false;   // its top controller runs
    std::string control;  // that controller's kind; empty with none
    bool inView = false;  // its drawn middle shows in the window
    bool shows = false;   // the middle lies before the eye: window holds its pixel
    Vec2 window;
    std::vector<DamageRecord> damage;
};

// One offered answer of the dialogue, and the window pixel of its middle;
// inPanel: that pixel lies inside the answer panel's visible part.
struct AnswerReport {
    std::string text;
    Vec2 window;
    bool inPanel = false;
};

// A text floating over the scene, and the window pixel of its middle.
struct TextReport {
    std::string text;
    Vec2 window;
};

// A marker (an indicator's arrow) over a world point, or over a character.
struct MarkerReport {
    std::string name;      // its indicator's
    std::string character; // the character it marks; empty for a point
    Vec3 position;
    bool inView = false;
    Vec2 window;
};

struct WorldReport {
    Vec3 eye;            // where the camera's view is drawn from
    Vec3 look;           // the point it looks at
    std::string follows; // the name of whom it follows; empty while it is held free
    std::vector<CharacterReport> characters;
    bool dialogue = false;   // a dialogue holds the world
    std::string speaker;
    std::string prompt;      // as written, its mark-up kept
    std::vector<AnswerReport> answers;
    std::vector<TextReport> texts;
    std::vector<MarkerReport> markers;
};
