// The script runtime's record in saved games: avars, timers and running
// global scripts (whose sequences come from two .gus files of the script
// folder), then a few runtime steps that fire the timers and run the scripts.
#include "fuzz/support/fuzz_support.h"

#include "script/runtime_state.h"
#include "script/script_runtime.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzScriptFolder();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (ReadScriptRuntimeState(in)) {
        for (int frame = 0; frame < 3; ++frame) UpdateScriptRuntime(1.0f);
        std::ostringstream out;
        FUZZ_CHECK(WriteScriptRuntimeState(out));
        std::istringstream back(out.str());
        FUZZ_CHECK(ReadScriptRuntimeState(back));
    }
    ResetScriptRuntime();
    return 0;
}
