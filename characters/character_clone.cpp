// Cloning a character into another (char_clone): the body, the looks, the
// fields the character file and the scripts set, the attributes and the
// control stack. Not copied: the skill slots, the animation clock, the
// replicated state, the level-up timer, level sound and particles, the
// object references, the emitter, the sensors' own state, the world
// membership and the creation value.
#include "characters/character.h"

#include "physics/rigid_body.h"
#include "scene/model_desc.h"

#include <sstream>

void CCharacter::Clone(const CCharacter& source, CCharacter& target) {
    target.ignoreMask = source.ignoreMask;
    target.SetCategoryFlags(source.categoryFlags);
    target.SetPosition(source.GetX(), source.GetY());
    target.SetZ(source.GetZ());
    const float sourceWidth = source.GetSize();
    const float targetWidth = target.GetSize();
    if (targetWidth > 0.0f && sourceWidth > 0.0f) target.ScaleBody(sourceWidth / targetWidth);
    if (source.shape && target.shape) target.shape->height = source.shape->height;
    if (const CRigidBody* from = source.Body()) {
        if (CRigidBody* to = target.Body()) {
            to->mass = from->mass;
            to->restitution = from->restitution;
            to->airborne = from->airborne;
        }
    }
    target.drag = source.drag;
    target.staticFriction = source.staticFriction;
    target.kineticFriction = source.kineticFriction;
    target.CPushable::radius = source.CPushable::radius;
    target.squashAmount = source.squashAmount;
    target.SetFaction(GetFactionName(source.bits));

    target.vitals = source.vitals;
    target.kit.items = source.kit.items;
    target.kit.selectedItem = source.kit.selectedItem;
    target.roll = source.roll;
    std::copy(std::begin(source.orientation), std::end(source.orientation), std::begin(target.orientation));
    target.steering = source.steering;
    target.interactionAction = source.interactionAction;
    target.interactionEvent = source.interactionEvent;
    target.combatSensor.enemyMask = source.combatSensor.enemyMask;
    target.name = source.name;
    target.cName = source.cName;
    target.npcName = source.npcName;
    target.modelName = source.modelName;
    for (const auto& [statName, stat] : source.attributes.Stats()) {
        CStat& copy = target.attributes.Insert(statName);
        copy.base = stat.base;
        copy.dirty = true;
    }
    target.attributes.LevelInfo() = source.attributes.LevelInfo();

    if (target.model.desc) target.model.desc->Detach(&target.model);
    if (source.model.desc) {
        target.model.scale = source.model.scale;
        source.model.desc->Attach(&target.model);
    }
    target.castsShadow = source.castsShadow;
    target.mutualShadows = source.mutualShadows;
    target.texture = source.texture;
    target.modelRotation = source.modelRotation;
    target.colourOverride = source.colourOverride;
    target.overrideColour = source.overrideColour;
    target.localControlText = source.localControlText;

    // Each controller goes through its record, as a saved game would carry it.
    target.ClearControllers();
    for (CController* controller : source.controllers) {
        std::stringstream record;
        CControlCommand(CControlCommand::Push, controller->name, controller->parameters, controller->flag).Write(record);
        controller->SaveState(record);
        CControlCommand command;
        if (!command.Read(record)) continue;
        const std::size_t before = target.controllers.size();
        target.PushControlFromCommand(command);
        if (target.controllers.size() > before) target.controllers.back()->LoadState(record);
    }

    target.active = source.active;
    target.aimPoint = source.aimPoint;
    target.values.Stats() = source.values.Stats();
}
