// The light object's record inside level and save files (its emitter and
// light, its name, the end byte): a record that loads steps in a light-sprite
// manager and is written back to the bytes it was read from.
#include "fuzz/support/fuzz_support.h"

#include "effects/light_sprites.h"
#include "objects/lights/light_object.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CLightObject light;
    std::istringstream in(bytes);
    if (!light.Load(in)) return 0;
    FUZZ_CHECK(light.name.size() <= kLightNameMaxBytes);
    const std::streamoff read = in.tellg();
    CLightSpriteManager manager(nullptr);
    light.AttachToLightSprites(&manager);
    manager.Update(0.02f);

    std::ostringstream saved;
    FUZZ_CHECK(light.Save(saved));
    CLightObject back;
    std::istringstream again(saved.str());
    FUZZ_CHECK(back.Load(again));
    FUZZ_CHECK(back.name == light.name);
    std::ostringstream savedAgain;
    FUZZ_CHECK(back.Save(savedAgain) && savedAgain.str() == saved.str());
    FUZZ_CHECK(static_cast<std::streamoff>(saved.str().size()) == read);
    return 0;
}
