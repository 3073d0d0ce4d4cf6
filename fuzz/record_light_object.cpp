// The light object's record inside level and save files (its emitter and
// light, its name, the end byte): a record that loads steps in a light-sprite
// manager, is written back to as many bytes as it was read from and saves
// back (the rule of fuzz_support.h).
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
    manager.Add(light.BodyParts().emitter);
    manager.Update(0.02f);

    const std::string saved = FuzzCheckRecord(light);
    FUZZ_CHECK(static_cast<std::streamoff>(saved.size()) == read);
    return 0;
}
