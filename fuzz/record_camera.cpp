// The camera record of a saved game: a record that loads writes back the
// same bytes, reads again, and the camera steps on it without fault.
#include "fuzz/support/fuzz_support.h"

#include "effects/camera_controller.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CCameraController camera;
    if (!camera.Load(in)) return 0;
    std::ostringstream saved;
    FUZZ_CHECK(camera.Save(saved));
    CCameraController back;
    std::istringstream again(saved.str());
    FUZZ_CHECK(back.Load(again));
    std::ostringstream resaved;
    FUZZ_CHECK(back.Save(resaved) && resaved.str() == saved.str());
    camera.Update(0.05f);
    camera.SnapToCharacter();
    camera.Shake(1.0f, 0.5f);
    camera.Update(0.05f);
    return 0;
}
