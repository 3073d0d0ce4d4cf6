// A character's skill: the activation scheme's step, the light brackets,
// costs and leaks, and the attribute modifiers it keeps in force.
#include "characters/skill.h"

#include "characters/character.h"
#include "characters/stat_tracker.h"

#include <cmath>

namespace {

// Attaches a modifier for each term to the character's stats (a missing
// stat is made, after the tracker's warning when it warns), in list order.
void AttachModifiers(CCharacter& character, const std::vector<AttModifierTerm>& terms,
                     std::vector<std::unique_ptr<CStatModifier>>& into) {
    for (const AttModifierTerm& term : terms) {
        auto link = std::make_unique<CStatModifier>();
        link->SetTerm(term.mult, term.add);
        character.Attributes().Get(term.attribute).AttachModifier(*link);
        into.push_back(std::move(link));
    }
}

// Ends each modifier, last first: its term goes (every stat holding it
// stops counting it), then the skill's own link.
void EndModifiers(std::vector<std::unique_ptr<CStatModifier>>& links) {
    while (!links.empty()) {
        delete links.back()->Term();
        links.pop_back();
    }
}

} // namespace

// ---- the description's side

CSkill* CSkillDesc::CreateSkill(CCharacter* character) {
    CSkill* skill = NewSkill();
    if (!skill) return nullptr;
    Add(skill);
    skill->character = character;
    if (character) AttachModifiers(*character, continuousModifiers, skill->continuousModifiers);
    return skill;
}

bool CSkillDesc::CanActivate(const CCharacter& character) const {
    const int count = CharacterLightBrackets();
    const float width = CharacterBracketSize();
    // Held to the count before it becomes an integer: a zero width or a
    // huge level makes the top bracket.
    const float raw = width > 0.0f ? std::floor(character.Emitter().level / width) + 1.0f : static_cast<float>(count);
    const int bracket = std::isnan(raw) || raw >= static_cast<float>(count) ? count : static_cast<int>(raw);
    if (minLightBracket >= 0 && bracket < minLightBracket) return false;
    if (maxLightBracket >= 0 && bracket > maxLightBracket) return false;
    return true;
}

// ---- the skill

CSkill::~CSkill() {
    EndModifiers(activeModifiers);
    EndModifiers(continuousModifiers);
}

CSkillDesc* CSkill::Desc() const { return dynamic_cast<CSkillDesc*>(owner); }

void CSkill::OnUpdate(float) {}
void CSkill::OnActivate() {}
void CSkill::OnDeactivate() {}

void CSkill::Activate() {
    CSkillDesc* desc = Desc();
    if (!desc || !character) return;
    activeTime = 0.0f;
    AttachModifiers(*character, desc->activeModifiers, activeModifiers);
    character->TakeDamage(desc->healthActivationCost, 0);
    OnActivate();
}

void CSkill::Deactivate() {
    activeTime = -1.0f;
    EndModifiers(activeModifiers);
    OnDeactivate();
}

void CSkill::StepScheme() {
    const CSkillDesc& desc = *Desc();
    switch (desc.activationScheme) {
    case CSkillDesc::kHold:
        if (selected && IsActive()) {
            if (!trigger) Deactivate();
        } else if (selected) {
            if (trigger && desc.CanActivate(*character)) Activate();
        } else if (IsActive()) {
            Deactivate();
        }
        break;
    case CSkillDesc::kTimed:
        // Runs out its time whatever happens to the selection and trigger.
        if (IsActive()) {
            if (activeTime > desc.activeTime) Deactivate();
        } else if (selected && desc.CanActivate(*character) && trigger) {
            Activate();
        }
        break;
    case CSkillDesc::kToggle:
        // Only the first frame of a press switches: the trigger is set every
        // frame the button is held.
        if (selected && trigger && !previousTrigger) {
            if (IsActive())
                Deactivate();
            else if (desc.CanActivate(*character))
                Activate();
        }
        break;
    default: // custom: the type decides
        break;
    }
}

void CSkill::Update(float dt) {
    CSkillDesc* desc = Desc();
    if (!desc || !character) return;
    StepScheme();
    if (IsActive() && !desc->CanActivate(*character)) Deactivate();
    if (IsActive()) activeTime += dt;
    if (desc->continuousHealthLeak > 0.0f) character->TakeDamage(dt * desc->continuousHealthLeak, 0);
    if (IsActive() && desc->activeHealthLeak > 0.0f) character->TakeDamage(dt * desc->activeHealthLeak, 0);
    OnUpdate(dt);
    previousTrigger = trigger;
    trigger = 0;
}
