// The records of the skills' world objects in level and save files (the
// bomb, its blast, the doofus shot, the flare and the flare demon), read as
// a level's entity list reads them: each input byte names one of the five,
// made by class id in a world and loaded from the rest of the input. Each
// record saves back (the rule of fuzz_support.h), so does the level body
// holding them, and the world steps a few frames with them without fault.
#include "fuzz/support/fuzz_support.h"

#include "world/class_id.h"
#include "world/kest_world.h"
#include "world/world_entity.h"

#include <sstream>

namespace {

const ClassId* const kSkillObjects[] = {&kBombClassId, &kBombBlastClassId, &kDoofusClassId, &kFlareClassId,
                                        &kFlareSecondClassId};
constexpr std::size_t kKinds = sizeof kSkillObjects / sizeof kSkillObjects[0];
// At most this many objects from one input.
constexpr std::size_t kMostObjects = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzCharacterTunables();
    FuzzFolderVars({"path_model", "path_texture", "path_particle", "path_sound"});
    CKestWorld world;
    world.NewLevel("fuzz", 8, 8);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (std::size_t made = 0; made < kMostObjects; ++made) {
        const int pick = in.get();
        if (pick == std::char_traits<char>::eof()) break;
        const ClassId& id = *kSkillObjects[static_cast<std::size_t>(pick) % kKinds];
        CWorldEntity* entity = world.CreateObject(id);
        FUZZ_CHECK(entity != nullptr);
        if (!entity->Load(in)) {
            world.DeleteEntity(entity);
            break;
        }
        FuzzCheckSavesBack([&](std::ostream& out) { return entity->Save(out); },
                           [&](std::istream& saved, std::ostream& out) {
                               CWorldEntity* back = world.CreateObject(id);
                               const bool ok = back && back->Load(saved) && back->Save(out);
                               if (back) world.DeleteEntity(back);
                               return ok;
                           });
    }
    const auto bodySavesBack = [&] {
        FuzzCheckSavesBack([&](std::ostream& out) { return world.WriteLevelBody(out); },
                           [](std::istream& saved, std::ostream& out) {
                               CKestWorld back;
                               return back.ReadLevelBody(saved) && back.WriteLevelBody(out);
                           });
    };
    bodySavesBack();
    for (int frame = 0; frame < 3; ++frame) world.Update(0.05f);
    bodySavesBack();
    return 0;
}
