// The skills in a character's skill slots and the descriptions that make
// them. A description is found by its skill name ("interact", "boom", ...);
// the skill kinds live in controllers/, above this folder, and register their
// descriptions here with a static registrar (RegisterSkillDesc).
//
// Ownership: a character owns the skills in its slots; the registry owns the
// descriptions, made before the program entry and never destroyed. Window
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CCharacter;

class CSkill {
public:
    CSkill() = default;
    virtual ~CSkill() = default;
    CSkill(const CSkill&) = delete;
    CSkill& operator=(const CSkill&) = delete;

    // The per-frame work of the slot; the base does nothing.
    virtual void Update(float dt);

    std::string descName;     // the description's name; "none" without one
    std::uint8_t selected = 0;
    std::uint8_t trigger = 0; // set by TriggerSelectedSkill, cleared by the skill's update
};

class CSkillDesc {
public:
    explicit CSkillDesc(const std::string& skillName) : name(skillName) {}
    virtual ~CSkillDesc() = default;

    // A new skill of this description for the character, or null.
    virtual CSkill* CreateSkill(CCharacter* character) = 0;

    const std::string name;
};

// Adds a description under its name (replacing one of that name).
void RegisterSkillDesc(std::unique_ptr<CSkillDesc> desc);
// The description of that name; null after the "Skill Desc Error!" box.
CSkillDesc* FindSkillDesc(const std::string& name);
