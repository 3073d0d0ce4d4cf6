// QEL text as scripts, timers and saved games hand it to the interpreter:
// run in a script instance with every registered command, then one runtime
// step fires the timers the text made (their code is QEL too).
#include "fuzz/support/fuzz_support.h"

#include "script/script_instance.h"
#include "script/script_runtime.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    {
        CScriptInstance instance;
        instance.SetSourceName("fuzz.qel");
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        instance.Run(in);
    }
    StepScriptRuntime(1.0f);
    StepScriptRuntime(1.0f);
    ResetScriptRuntime();
    return 0;
}
