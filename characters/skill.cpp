#include "characters/skill.h"

#include "platform/msgbox.h"

#include <map>

namespace {

std::map<std::string, std::unique_ptr<CSkillDesc>>& SkillDescs() {
    static auto* descs = new std::map<std::string, std::unique_ptr<CSkillDesc>>;
    return *descs;
}

} // namespace

void CSkill::Update(float) {}

void RegisterSkillDesc(std::unique_ptr<CSkillDesc> desc) {
    const std::string name = desc->name;
    SkillDescs()[name] = std::move(desc);
}

CSkillDesc* FindSkillDesc(const std::string& name) {
    auto it = SkillDescs().find(name);
    if (it != SkillDescs().end()) return it->second.get();
    ShowMessageBox(name + " is an unrecognized skill identifier.", "Skill Desc Error!");
    return nullptr;
}
