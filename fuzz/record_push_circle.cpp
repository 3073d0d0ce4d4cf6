// The push circle's record inside level and save files (one end byte): a
// record that loads leaves a dead circle that pushes nothing, and saves back
// (the rule of fuzz_support.h) to the byte it was read from.
#include "fuzz/support/fuzz_support.h"

#include "objects/effects/push_circle.h"
#include "physics/rigid_body.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CPushCircle circle;
    std::istringstream in(bytes);
    const bool loaded = circle.Load(in);
    FUZZ_CHECK(circle.shape && circle.shape->dead);
    if (!loaded) return 0;
    FUZZ_CHECK(in.tellg() == 1);

    FUZZ_CHECK(FuzzCheckRecord(circle) == std::string(1, '\0'));

    CWorldObject body;
    body.MakeCircle(circle.GetX(), circle.GetY(), 1.0f);
    body.MakeRigidBody();
    circle.OnTouch(body.shape);
    FUZZ_CHECK(body.Body()->velocity.x == 0.0f && body.Body()->velocity.y == 0.0f);
    return 0;
}
