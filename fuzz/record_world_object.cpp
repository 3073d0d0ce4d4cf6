// The physical record inside game objects' records (position, heading,
// spin, size, colour, body), read into a circle and into a polygon object,
// which then take a physics step of their own.
#include "fuzz/support/fuzz_support.h"

#include "physics/rigid_body.h"
#include "physics/world_object.h"

#include <cmath>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int kind = 0; kind < 2; ++kind) {
        CWorldObject object;
        if (kind == 0) object.MakeCircle(1.0f, 2.0f, 0.5f);
        else object.MakePolygon({0.0f, 0.0f}, {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}});
        object.MakeRigidBody();
        std::istringstream in(bytes);
        if (!object.Load(in)) continue;
        FUZZ_CHECK(std::isfinite(object.GetX()) && std::isfinite(object.GetY()));
        object.Settle(0.02f);
        object.Update(0.02f);
        std::stringstream saved;
        FUZZ_CHECK(object.Save(saved));
    }
    return 0;
}
