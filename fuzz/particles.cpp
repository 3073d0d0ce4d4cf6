// A particle description's QEL file, loaded as the particle system loads a
// name it meets first; a few particles of it then live for a few steps.
#include "fuzz/support/fuzz_support.h"

#include "effects/particle_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_particle", "path_texture"});
    FuzzWriteFile("fuzz.qel", data, size);
    CParticleSystem system;
    for (int i = 0; i < 3; ++i) system.MakeParticle("fuzz");
    for (int step = 0; step < 4; ++step) system.Update(0.25f);
    return 0;
}
