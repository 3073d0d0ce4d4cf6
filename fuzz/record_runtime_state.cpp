// The script runtime's record in saved games: avars, timers and running
// global scripts (whose sequences come from two .gus files of the script
// folder): a record that reads saves back (the rule of fuzz_support.h), and
// still does after a few runtime steps that fire the timers and run the
// scripts.
#include "fuzz/support/fuzz_support.h"

#include "script/runtime_state.h"
#include "script/script_runtime.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzScriptFolder();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (ReadScriptRuntimeState(in)) {
        // The runtime is one per program: the state read again replaces it.
        const auto savesBack = [] {
            FuzzCheckSavesBack([](std::ostream& out) { return WriteScriptRuntimeState(out); },
                               [](std::istream& saved, std::ostream& out) {
                                   return ReadScriptRuntimeState(saved) && WriteScriptRuntimeState(out);
                               });
        };
        savesBack();
        for (int frame = 0; frame < 3; ++frame) UpdateScriptRuntime(1.0f);
        savesBack();
    }
    ResetScriptRuntime();
    return 0;
}
