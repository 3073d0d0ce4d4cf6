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

// Overwrites an existing target in place, setting the body first, then the looks, and rebuilding
// the controllers near the end. The two must be different characters, since the target's control
// stack is emptied before the source's is read.
void CCharacter::Clone(const CCharacter& source, CCharacter& target) {
    target.ignoreMask = source.ignoreMask;
    target.SetCategoryFlags(source.categoryFlags);
    target.SetPosition(source.GetX(), source.GetY());
    target.SetZ(source.GetZ());
    const float sourceWidth = source.GetSize();
    const float targetWidth = target.GetSize();
    // Scales by the ratio of widths: a source 3 wide and a target 2 wide give 1.5. A width of zero
    // or less on either side leaves the target's size alone.
    if (targetWidth > 0.0f && sourceWidth > 0.0f) target.ScaleBody(sourceWidth / targetWidth);
    if (source.shape && target.shape) target.shape->height = source.shape->height;
    // Written after ScaleBody, so the source's mass stands whatever the scaling did. Velocity is
    // not carried over here, though airborne is.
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
    target.m_pushable.radius = source.m_pushable.radius;
    target.m_pushable.squashAmount = source.m_pushable.squashAmount;
    target.m_factions.SetFaction(GetFactionName(source.m_factions.bits));

    // Takes the hurt total and death state too, so a wounded source gives an equally wounded copy,
    // and a dying one a copy that goes on dying in UpdateDeath.
    target.m_vitals = source.m_vitals;
    target.m_kit.Items() = source.m_kit.Items();
    target.m_kit.SelectItem(source.m_kit.SelectedItem());
    target.m_profile.roll = source.m_profile.roll;
    std::copy(std::begin(source.m_profile.orientation), std::end(source.m_profile.orientation),
              std::begin(target.m_profile.orientation));
    target.m_steering = source.m_steering;
    target.m_profile.interactionAction = source.m_profile.interactionAction;
    target.m_profile.interactionEvent = source.m_profile.interactionEvent;
    target.m_combatSensor.enemyMask = source.m_combatSensor.enemyMask;
    target.m_name = source.m_name;
    target.m_profile.cName = source.m_profile.cName;
    target.m_profile.npcName = source.m_profile.npcName;
    target.m_modelName = source.m_modelName;
    // Merges rather than replaces: a stat only the target has stays. Just the base is copied, with
    // dirty set as GiveExperience does after changing a base.
    for (const auto& [statName, stat] : source.m_attributes.Stats()) {
        CStat& copy = target.m_attributes.Insert(statName);
        copy.base = stat.base;
        copy.dirty = true;
    }
    target.m_attributes.LevelInfo() = source.m_attributes.LevelInfo();

    // The old model is let go even when the source has none to attach.
    if (target.m_model.desc) target.m_model.desc->Detach(&target.m_model);
    if (source.m_model.desc) {
        target.m_model.scale = source.m_model.scale;
        source.m_model.desc->Attach(&target.m_model);
    }
    target.m_renderable.castsShadow = source.m_renderable.castsShadow;
    target.m_renderable.mutualShadows = source.m_renderable.mutualShadows;
    target.m_texture = source.m_texture;
    target.m_profile.modelRotation = source.m_profile.modelRotation;
    target.m_colourOverride = source.m_colourOverride;
    target.m_overrideColour = source.m_overrideColour;
    target.m_profile.localControlText = source.m_profile.localControlText;

    // Each controller goes through its record, as a saved game would carry it.
    target.ClearControllers();
    // Runs from the bottom of the stack up, so the order is kept.
    for (CController* controller : source.m_controllers) {
        std::stringstream record;
        CControlCommand(CControlCommand::Push, controller->name, controller->parameters, controller->flag).Write(record);
        controller->SaveState(record);
        CControlCommand command;
        if (!command.Read(record)) continue;
        // A push may add nothing; without the size check, LoadState would then hit the controller
        // pushed before, or an empty stack.
        const std::size_t before = target.m_controllers.size();
        target.PushControlFromCommand(command);
        if (target.m_controllers.size() > before) target.m_controllers.back()->LoadState(record);
    }

    target.m_active = source.m_active;
    target.m_profile.aimPoint = source.m_profile.aimPoint;
    // Unlike the attributes, these are replaced as a whole.
    target.m_values.Stats() = source.m_values.Stats();
}
