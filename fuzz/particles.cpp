// A particle description's QEL file, loaded as the particle system loads a
// name it meets first; a few particles of it then live for a few steps.
#include "fuzz/support/fuzz_support.h"

#include "effects/particle_system.h"
#include "script/global_var.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    static const bool folders = [] {
        for (const char* name : {"path_particle", "path_texture"}) {
            AddGlobalVar(name, GVT_STRING, false);
            *GetGlobalVarString(name) = FuzzFolder();
        }
        return true;
    }();
    (void)folders;
    FuzzWriteFile("fuzz.qel", data, size);
    CParticleSystem system;
    for (int i = 0; i < 3; ++i) system.MakeParticle("fuzz");
    for (int step = 0; step < 4; ++step) system.Update(0.25f);
    return 0;
}
