// The character's per-step update: the queued control changes, the top
// controller, a replica's correction, the body step with the ground's
// traction, the contact with the ground and the water, the actions (close
// combat, skills, light, animation, roll) and the player's interaction
// detector. The hands, death and the bookkeeping after them (regeneration,
// bleeding, levels) join with the update and death sequence.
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
    // Only a client replica is corrected; the game's own session is the
    // server side.
    CViewRegistry* registry = CViewable::Registry();
    if (!registry || !registry->IsServer()) ApplyNetCorrection(dt);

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

    UpdateCloseCombat(dt);
    UpdateSkills(dt);
    UpdateLightAttraction(dt);
    UpdateAnimation(dt);
    UpdateRoll(dt);
    if (IsPlayer()) PlaceInteractionDetector();
}
