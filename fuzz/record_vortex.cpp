// The vortex's record inside level and save files (world object, strengths,
// lift, balance, pulse timer, phase, life, fade time, particle name, visuals
// flag, end byte): a record that loads pulses and whirls a body without a
// world, and what it writes reads back to the same bytes.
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
    const std::streamoff read = in.tellg();

    std::ostringstream saved;
    FUZZ_CHECK(vortex.Save(saved));
    FUZZ_CHECK(static_cast<std::streamoff>(saved.str().size()) == read);
    CVortex back;
    std::istringstream again(saved.str());
    FUZZ_CHECK(back.Load(again));
    std::ostringstream savedAgain;
    FUZZ_CHECK(back.Save(savedAgain) && savedAgain.str() == saved.str());

    CWorldObject body;
    body.MakeCircle(vortex.GetX() + 0.5f, vortex.GetY(), 1.0f);
    body.MakeRigidBody();
    for (int i = 0; i < 3; ++i) {
        vortex.OnTouch(body.shape);
        static_cast<CEffectBody&>(vortex).Update(0.02f);
    }
    return 0;
}
