/*
 * A static registrar hands the registry one description, whose CreateSkill allocates a new skill
 * on each call; the load and free functions have empty bodies.
 */
#include "controllers/skill_descs.h"

#include "characters/skill.h"

#include <memory>

namespace {

class CInteractSkill : public CSkill {};

class CInteractSkillDesc : public CSkillDesc {
public:
    CInteractSkillDesc() : CSkillDesc("interact") {}
    CSkill* CreateSkill(CCharacter*) override { return new CInteractSkill; }
};

const struct SkillDescs {
    SkillDescs() { RegisterSkillDesc(std::make_unique<CInteractSkillDesc>()); }
} s_skillDescs;

} // namespace

void LoadAllSkillDescs() {}
void FreeAllSkillDescs() {}
