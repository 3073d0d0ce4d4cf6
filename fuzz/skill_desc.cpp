// A skill description's QEL file, loaded as start-up loads the descriptions
// (the file is the input), then a skill of it made for a character, updated
// through an activation and ended, so the modifiers the file listed are
// attached and detached.
#include "fuzz/support/fuzz_support.h"

#include "characters/character.h"
#include "characters/skill.h"

namespace {

class FuzzSkill : public CSkill {};

class FuzzSkillDesc : public CSkillDesc {
protected:
    CSkill* NewSkill() override { return new FuzzSkill; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_skill"});
    FuzzWriteFile("fuzz.qel", data, size);
    FuzzSkillDesc desc;
    desc.Load("fuzz");
    FUZZ_CHECK(desc.activationScheme >= CSkillDesc::kToggle && desc.activationScheme <= CSkillDesc::kCustom);
    CCharacter character;
    {
        std::unique_ptr<CSkill> skill(desc.CreateSkill(&character));
        FUZZ_CHECK(skill != nullptr);
        skill->selected = 1;
        for (int frame = 0; frame < 3; ++frame) {
            skill->trigger = frame < 2 ? 1 : 0;
            skill->Update(0.1f);
        }
        skill->Activate();
        skill->Deactivate();
        FUZZ_CHECK(skill->activeModifiers.empty());
    }
    FUZZ_CHECK(desc.Empty());
    return 0;
}
