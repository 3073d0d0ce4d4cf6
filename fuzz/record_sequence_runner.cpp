// A sequence runner's record in saved games (its stack of sequence names and
// steps, its wait and its lvars), read against sequences already loaded: a
// record that reads saves back (the rule of fuzz_support.h), and still does
// after a few frames.
#include "fuzz/support/fuzz_support.h"

#include "script/script_runtime.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    CGlobalScript script;
    FUZZ_CHECK(script.LoadSequences(kFuzzPatrolGus, "patrol"));
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (script.LoadState(in)) {
        const auto savesBack = [&] {
            FuzzCheckSavesBack([&](std::ostream& out) { return script.SaveState(out); },
                               [](std::istream& saved, std::ostream& out) {
                                   CGlobalScript back;
                                   return back.LoadSequences(kFuzzPatrolGus, "patrol") && back.LoadState(saved) &&
                                          back.SaveState(out);
                               });
        };
        savesBack();
        for (int frame = 0; frame < 3; ++frame) script.Run(0.5f);
        savesBack();
    }
    ResetScriptRuntime();
    return 0;
}
