// A global script's description file (".gus": "#sequence" entries and the
// operations under them), loaded as a script and run for a few frames, each
// a frame of the game with a budget of work, which it keeps to. Most inputs
// step without a wait until the budget stops them, so the budget is a
// thirty-second of the game's: what is checked is that it holds, and the
// fuzzer tries that many more inputs.
#include "fuzz/support/fuzz_support.h"

#include "script/script_runtime.h"
#include "script/script_work.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    SetScriptFrameBudget(kScriptFrameWork / 32);
    CGlobalScript script;
    if (script.LoadSequences(std::string(reinterpret_cast<const char*>(data), size), "fuzz.gus")) {
        for (int frame = 0; frame < 2; ++frame) {
            const CScriptFrame scripts;
            script.Run(0.5f);
            FUZZ_CHECK(ScriptFrameWorkDone() <= ScriptFrameBudget());
        }
    }
    ResetScriptRuntime();
    return 0;
}
