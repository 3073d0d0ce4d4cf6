// The skill type "interact": the player acts on what lies under the mouse
// pointer (a character's interaction, a region's examine trigger). Every
// character gets one in skill slot 0. Activating it drops a probe at the
// pointer point when that lies within ch_int_detect_range - 1.0 of the
// character (1.0 being the probe's radius, the whole probe stays within
// reach); during the next collision step the probe asks the interactable
// objects it overlaps, in the order the step reports them, to interact, and
// the first that does stops the player's walk.
//
// The probe is a world entity made by class id; its record is empty, and a
// probe read from a level or save file is finished at once, so it never
// touches anything. It lives for one collision step: its update in that step
// flags its circle dead, and the collision world's removal deletes it.
//
// Ownership: the registry owns the one description; the world owns probes
// until the collision world deletes them with their circle. Window thread
// only.
#pragma once

#include "characters/skill.h"
#include "physics/world_object.h"
#include "world/world_entity.h"

#include <cstdint>
#include <iosfwd>

// The probe's circle carries kCategorySensing; it meets only
// kCategoryInteractable.

class CInteractSkillDesc : public CSkillDesc {
protected:
    CSkill* NewSkill() override;
};

class CInteractSkill : public CSkill {
protected:
    // Drops a probe under the character's pointer point when it is in reach.
    void OnActivate() override;
};

// The world object half of the probe: the entity's update and the shape's
// share the name Update; the probe works in the shape's (after the step's
// touches), the entity's stays the base's, which does nothing.
class CInteractProbeShape : public CWorldObject {
public:
    // The world object's own update, then the probe is finished.
    void Update(float dt) final;

protected:
    virtual void Finish() = 0;
};

class CInteractProbe : public CWorldEntity, public CInteractProbeShape {
public:
    // A circle of radius 1 at (0, 0), category kCategorySensing.
    CInteractProbe();

    static CClassRegistration* GetClass(const ClassId* id = nullptr);

    bool Init(CKestWorld* world) override { return JoinTypeList(world); }
    WorldBody BodyParts() override;
    // The record is empty; a loaded probe is finished.
    bool Save(std::ostream& out) const override;
    bool Load(std::istream& in) override;

    // True unless the bits hold kCategoryInteractable.
    bool IgnoresCategory(std::uint32_t bits) const override { return (bits & kCategoryInteractable) == 0; }
    // Asks the interactable behind an overlapping shape to interact; the
    // first success finishes the probe and stops the living "player".
    void OnTouch(CCollisionShape* other) override;

    // Its dead flags, set once it has done its work.
    bool Finished() const { return CWorldObject::dead; }

protected:
    void Finish() override;
};

// The probe's class registration and the type's entry in the skill
// registry; both run before the program entry through static registrars.
CClassRegistration* RegisterInteractProbeClass();
void RegisterInteractSkillType();
