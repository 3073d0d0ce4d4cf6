// The character's per-step update as far as the core goes: the queued
// control changes, the top controller and the body step with the ground's
// traction, then the contact with the ground and the water. The actions
// (close combat, skills, light, animation, roll, hands, death) and the
// bookkeeping after them (regeneration, bleeding, the player's detector and
// levels) join with the character actions.
#include "characters/character.h"

#include "terrain/terrain.h"

void CCharacter::Update(float dt) {
    while (!commandQueue.empty()) {
        CControlCommand command = commandQueue.front();
        commandQueue.pop_front();
        if (command.op == CControlCommand::Jump || command.op == CControlCommand::Pop) {
            if (controllers.empty()) continue;
            delete controllers.back();
            controllers.pop_back();
        }
        if (command.op == CControlCommand::Jump || command.op == CControlCommand::Push) PushControlFromCommand(command);
    }
    if (!controllers.empty() && active) controllers.back()->Update(dt);

    // The body step, its friction scaled by the ground's traction.
    const float kept = kineticFriction;
    float traction = 1.0f;
    if (auto* ground = dynamic_cast<CTerrain*>(CTerrainContact::owner))
        traction = ground->TractionAt(static_cast<int>(GetX() / ground->CellSizeX()),
                                      static_cast<int>(GetY() / ground->CellSizeY()));
    staticFriction = kineticFriction = kept * traction;
    CWorldObject::Update(dt);
    staticFriction = kineticFriction = kept;
    if (shape && shape->dirty) {
        localBoundsDirty = true;
        worldMatrixDirty = true;
        inverseWorldDirty = true;
        worldBoxDirty = true;
    }
    HandleContact(dt, this, this, this);
}
