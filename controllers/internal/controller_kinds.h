// The controller kinds of this folder, each entered in ControllerRegistry
// under its name by a static registrar in its own file; characters make them
// only through the registry, by name. The classes are declared here for the
// tests, which drive them directly.
//
// "human": the player's keyboard and mouse steering (SteeringState's
// ReadPlayerInput then Drive every frame), the selected skill triggered in
// every frame the right button is held. It has no parameters and no fields.
//
// "stun": staggers its character for "time" seconds (default 1), pushing it
// at its full walking strength in a new random direction every frame, then
// queues its own pop; a time of 0 or less staggers for one frame.
//
// Ownership: the character owns its controllers. Window thread only.
#pragma once

#include "characters/controller.h"

class CHumanController : public CController {
public:
    using CController::CController;
    // Reads the program's key table and mouse; dt is not used.
    void Update(float dt) override;
};

class CStunController : public CController {
public:
    using CController::CController;
    // Binds "time" and runs the text; no post-processing.
    bool ParseParameters(const std::string& text, const std::string& source) override;
    void Update(float dt) override;

    float time = 1.0f; // seconds of staggering left
};
