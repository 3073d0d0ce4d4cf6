// An obstacle description's QEL file, loaded as the registry loads a level's
// obstacle type, with whatever obstacle debris it names (those files are
// missing, or the input itself). Each description that loads names its
// resources and gives a body, a light and a model instance their set-up; the
// model "m" in the folder has every animation a description may ask for.
#include "fuzz/support/fuzz_support.h"

#include "effects/light_sprites.h"
#include "objects/obstacles/obstacle_desc.h"
#include "physics/world_object.h"
#include "render/resource_list.h"
#include "scene/model_instance.h"
#include "scene/model_library.h"
#include "tests/scene/model_fixtures.h"

#include <memory>

namespace {

std::string AnimatedModel() {
    DamFile f = modelfx::Tetra();
    f.animations.clear();
    for (const char* name : {"damage", "idle", "hide", "unhide"}) f.animations.push_back({name, 1.0f, {0, 1}, {0.5f, 0.5f}});
    return modelfx::Bytes(f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_obstacle", "path_model"});
    static const std::string model = FuzzWriteFile("m.dam", AnimatedModel());
    FuzzWriteFile("fuzz.qel", data, size);

    ObstacleDescRegistry::Request("fuzz");
    ObstacleDescRegistry::LoadRequested();
    FUZZ_CHECK(ObstacleDescRegistry::RequestedNames().empty());
    for (int i = 0; i < ObstacleDescRegistry::Count(); ++i) {
        const CObstacleDesc* desc = ObstacleDescRegistry::At(i);
        FUZZ_CHECK(desc->index == i);
        ResourceList needs;
        desc->AddRequiredResources(needs);
        if (!desc->IsValid()) continue;
        FUZZ_CHECK(desc->previewScale > 0.0f && desc->previewScale <= 1.0f);
        CWorldObject body;
        desc->SetUpBody(body, 1.0f, 2.0f);
        FUZZ_CHECK(body.shape != nullptr);
        const std::unique_ptr<CLightSpriteEmitter> emitter(desc->MakeLightEmitter());
        FUZZ_CHECK((emitter != nullptr) == (desc->isLightHoarder != 0));
        CModelInstance instance;
        desc->SetUpModel(instance);
        desc->StartIdleAnimation(instance);
        instance.Update(0.25f);
    }
    ObstacleDescRegistry::Clear();
    ModelLibrary::Clear();
    return 0;
}
