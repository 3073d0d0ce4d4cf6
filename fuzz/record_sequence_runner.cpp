// A sequence runner's record in saved games (its stack of sequence names and
// steps, its wait and its lvars), read against sequences already loaded,
// then run for a few frames.
#include "fuzz/support/fuzz_support.h"

#include "script/script_runtime.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    CGlobalScript script;
    FUZZ_CHECK(script.LoadSequences(kFuzzPatrolGus, "patrol"));
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (script.LoadState(in)) {
        for (int frame = 0; frame < 3; ++frame) script.Run(0.5f);
        std::stringstream saved;
        FUZZ_CHECK(script.SaveState(saved));
        FUZZ_CHECK(script.LoadState(saved));
    }
    ResetScriptRuntime();
    return 0;
}
