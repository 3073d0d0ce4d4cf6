// The explosion's record inside level and save files (world object, emitter
// and light, growth values, particle names, quiet flag, faction name, end
// byte): a record that loads saves back (the rule of fuzz_support.h), and
// still does after it grows, pushes and hurts a body without a world.
#include "fuzz/support/fuzz_support.h"

#include "objects/effects/explosion.h"
#include "physics/rigid_body.h"

#include <cmath>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CExplosion blast;
    std::istringstream in(bytes);
    if (!blast.Load(in)) return 0;
    FUZZ_CHECK(blast.firstParticle.size() <= kExplosionNameMaxBytes);
    FUZZ_CHECK(blast.secondParticle.size() <= kExplosionNameMaxBytes);
    FUZZ_CHECK(blast.damage == 0.0f && blast.stunTime == 0.0f);
    FUZZ_CHECK(blast.Radius() >= 0.001f);
    FuzzCheckRecord(blast);

    CWorldObject body;
    body.MakeCircle(blast.GetX() + 0.5f, blast.GetY(), 1.0f);
    body.MakeRigidBody();
    for (int i = 0; i < 3; ++i) {
        blast.OnTouch(body.shape);
        static_cast<CEffectBody&>(blast).Update(0.02f);
        const float r = blast.Radius();
        FUZZ_CHECK(r >= 0.001f || !blast.shape);
    }

    FuzzCheckRecord(blast);
    return 0;
}
