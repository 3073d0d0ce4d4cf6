// The vortex's record inside level and save files (world object, strengths,
// lift, balance, pulse timer, phase, life, fade time, particle name, visuals
// flag, end byte): a record that loads saves back (the rule of
// fuzz_support.h), and still does after it pulses and whirls a body without
// a world. (Its world object has no body: body values in the record are read
// and passed over, so the first save may be shorter than the record.)
#include "fuzz/support/fuzz_support.h"

#include "objects/effects/vortex.h"
#include "physics/rigid_body.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CVortex vortex;
    std::istringstream in(bytes);
    if (!vortex.Load(in)) return 0;
    FUZZ_CHECK(vortex.particleName.size() <= kVortexNameMaxBytes);
    FuzzCheckRecord(vortex);

    CWorldObject body;
    body.MakeCircle(vortex.GetX() + 0.5f, vortex.GetY(), 1.0f);
    body.MakeRigidBody();
    for (int i = 0; i < 3; ++i) {
        vortex.OnTouch(body.shape);
        static_cast<CEffectBody&>(vortex).Update(0.02f);
    }
    FuzzCheckRecord(vortex);
    return 0;
}
