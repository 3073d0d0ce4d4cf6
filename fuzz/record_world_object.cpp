// The physical record inside game objects' records (position, heading,
// spin, size, colour, body), read into a circle and into a polygon object:
// a record that loads saves back (the rule of fuzz_support.h), and still
// does after a physics step of the object's own.
#include "fuzz/support/fuzz_support.h"

#include "physics/rigid_body.h"
#include "physics/world_object.h"

#include <cmath>
#include <memory>
#include <sstream>

namespace {

// A circle (kind 0) or a square polygon with a body, as game objects make
// them before their records load.
std::unique_ptr<CWorldObject> Make(int kind) {
    auto object = std::make_unique<CWorldObject>();
    if (kind == 0) object->MakeCircle(1.0f, 2.0f, 0.5f);
    else object->MakePolygon({0.0f, 0.0f}, {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}});
    object->MakeRigidBody();
    return object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int kind = 0; kind < 2; ++kind) {
        const std::unique_ptr<CWorldObject> object = Make(kind);
        std::istringstream in(bytes);
        if (!object->Load(in)) continue;
        FUZZ_CHECK(std::isfinite(object->GetX()) && std::isfinite(object->GetY()));
        FUZZ_CHECK(std::isfinite(object->GetSize()));
        FuzzCheckRecord(*object, [kind] { return Make(kind); });
        object->Settle(0.02f);
        object->Update(0.02f);
        FuzzCheckRecord(*object, [kind] { return Make(kind); });
    }
    return 0;
}
