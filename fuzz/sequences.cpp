// A global script's description file (".gus": "#sequence" entries and the
// operations under them), loaded as a script and run for a few frames.
#include "fuzz/support/fuzz_support.h"

#include "script/script_runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    CGlobalScript script;
    if (script.LoadSequences(std::string(reinterpret_cast<const char*>(data), size), "fuzz.gus"))
        for (int frame = 0; frame < 2; ++frame) script.Run(0.5f);
    ResetScriptRuntime();
    return 0;
}
