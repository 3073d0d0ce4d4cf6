// The camera record of a saved game: a record that loads saves back (the
// rule of fuzz_support.h), and the camera steps on it without fault and
// still saves back.
#include "fuzz/support/fuzz_support.h"

#include "camera/camera_controller.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CCameraController camera;
    if (!camera.Load(in)) return 0;
    FuzzCheckRecord(camera);
    camera.Update(0.05f);
    camera.SnapToCharacter();
    camera.Shake(1.0f, 0.5f);
    camera.Update(0.05f);
    FuzzCheckRecord(camera);
    return 0;
}
