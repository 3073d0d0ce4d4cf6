// Skills: what a character can do beyond moving and painting, held in its
// skill slots. Every skill type ("interact", ...) has exactly one
// description (CSkillDesc), read at start-up from its QEL file
// path_skill + type + ".qel": how the skill switches on and off (its
// activation scheme), how long it stays on, what it costs and leaks, which
// light brackets allow it and which attribute modifiers it applies. The
// description makes one skill object (CSkill) per character and slot; the
// character updates each slot's skill once per frame.
//
// The skill types live in controllers/skills/, above this folder: each
// enters its one description under its type name with a static registrar
// (RegisterSkillDesc) and supplies NewSkill and, as needed, its own keys,
// AfterLoad and the skill's OnUpdate, OnActivate and OnDeactivate. The base
// here does the rest: loading, schemes, brackets, costs, leaks, modifiers,
// active time.
//
// Ownership: the registry owns the descriptions (made before the program
// entry, loaded by LoadAllSkillDescs at start-up, deleted by
// FreeAllSkillDescs at shut-down and made again from the type's maker when
// a later start-up in the same process loads or looks them up). A description lists the skills it made
// without owning them; a character owns the skills in its slots, and a
// skill owns its modifier links (its destructor ends every modifier it
// attached). A description deleted first leaves its skills without one:
// they then do nothing. Window thread only.
#pragma once

#include "core/handle_list.h"
#include "platform/types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CCharacter;
class CSkillDesc;
class CStatModifier;
class PropertyBinder;

// One attribute modifier of a description: the stat becomes
// value * mult + add while it is in force.
struct AttModifierTerm {
    std::string attribute;
    float mult = 1.0f;
    float add = 0.0f;
};

class CSkill : public THandleListMember {
public:
    CSkill() = default;
    // Ends every active modifier, then every continuous one, last first.
    ~CSkill() override;
    CSkill(const CSkill&) = delete;
    CSkill& operator=(const CSkill&) = delete;

    // The per-frame update: the scheme's step, the bracket check, the
    // active time, the leaks, the type's OnUpdate; the trigger is cleared at
    // the end. Without a description or a character nothing happens (the
    // trigger stays).
    void Update(float dt);
    // Active time 0, the active modifiers attached, the activation's health
    // cost charged (even 0), then OnActivate. Nothing without a description
    // or a character.
    void Activate();
    // Active time -1, the active modifiers ended, then OnDeactivate.
    void Deactivate();

    // The description that made the skill (its list holds the skill), or null.
    CSkillDesc* Desc() const;
    bool IsActive() const { return activeTime >= 0.0f; }

    float activeTime = -1.0f;   // -1: inactive; otherwise how long it has been active
    std::uint8_t selected = 0;  // follows the character's selected slot
    std::uint8_t trigger = 0;   // set by TriggerSelectedSkill for one update
    std::uint8_t previousTrigger = 0; // the trigger of the last update (the toggle)
    std::vector<std::unique_ptr<CStatModifier>> activeModifiers;
    std::vector<std::unique_ptr<CStatModifier>> continuousModifiers;
    CCharacter* character = nullptr;

protected:
    // The type's per-frame step (active or not), and what it does when the
    // skill switches on and off; the base does nothing.
    virtual void OnUpdate(float dt);
    virtual void OnActivate();
    virtual void OnDeactivate();

private:
    // The scheme's decision for this update.
    void StepScheme();
};

class CSkillDesc : public THandleList<CSkill> {
public:
    enum Scheme : std::int32_t { kToggle = 1, kHold = 2, kTimed = 3, kCustom = 4 };

    CSkillDesc() = default;
    // Unlinks the skills it made without deleting them.
    ~CSkillDesc() override = default;

    // Sets the name, then runs path_skill + name + ".qel" (the folder
    // variable ends with its own separator) with the common keys, the two
    // modifier commands and the type's keys bound; then the scheme text and
    // AfterLoad. False, and neither the scheme nor AfterLoad applied, when
    // path_skill is missing (after its box), the file does not open or the
    // run stops at a statement it cannot read; what ran before stays.
    bool Load(const std::string& typeName);
    // A new skill of this type for the character, in this description's
    // list, with the continuous modifiers attached.
    CSkill* CreateSkill(CCharacter* character);
    // Whether the character's light bracket lies within the description's
    // limits (-1: no limit). Costs are not tested.
    bool CanActivate(const CCharacter& character) const;

    // The scheme number of a text, lower-cased for A-Z only and compared
    // exactly; 0 for any other text.
    static std::int32_t SchemeFromText(const std::string& text);

    std::string name;
    std::string helpMessage;            // the HUD shows it while the skill is in hand
    float activeLightLeak = 0.0f;       // stored, never spent
    float activeHealthLeak = 0.0f;      // health per second while active
    float continuousLightLeak = 0.0f;   // stored, never spent
    float continuousHealthLeak = 0.0f;  // health per second, active or not
    float lightActivationCost = 0.0f;   // stored, never spent
    float healthActivationCost = 0.0f;  // health at each activation
    std::vector<AttModifierTerm> activeModifiers;
    std::vector<AttModifierTerm> continuousModifiers;
    std::int32_t activationScheme = kCustom;
    float activeTime = -1.0f;           // a timed activation's length
    kest_long minLightBracket = -1;
    kest_long maxLightBracket = -1;
    std::vector<std::string> animations; // stored, never played

protected:
    // The type's own keys, bound after the common ones; the base binds none.
    virtual void BindTypeKeys(PropertyBinder& binder);
    // After a load whose file ran through; the base does nothing.
    virtual void AfterLoad();
    // A new skill object of the type.
    virtual CSkill* NewSkill() = 0;
};

// Makes a new, unloaded description of one type.
using SkillDescMaker = std::unique_ptr<CSkillDesc> (*)();
template <class Desc>
std::unique_ptr<CSkillDesc> MakeSkillDesc() {
    return std::make_unique<Desc>();
}

// Enters a type under its name with the maker of its description, replacing
// one of that name, and makes the description (it takes the name). For the
// types' static registrars, e.g.
//   RegisterSkillDesc("interact", &MakeSkillDesc<CInteractSkillDesc>);
void RegisterSkillDesc(const std::string& typeName, SkillDescMaker make);
// The description of that type; null after the "Skill Desc Error!" box.
CSkillDesc* FindSkillDesc(const std::string& name);
// Loads every description in name order (start-up).
void LoadAllSkillDescs();
// Deletes every description in name order (shut-down); the types stay
// registered and a later load or lookup makes their descriptions anew.
void FreeAllSkillDescs();
