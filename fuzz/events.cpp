// An event's description text (".ded": prompts, responses, texts, guards
// and actions), parsed, started and stepped through its first responses.
#include "fuzz/support/fuzz_support.h"

#include "dialogue/kest_event.h"
#include "script/script_runtime.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    CKestEvent event;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (event.LoadFromStream(in) && event.Start())
        for (int step = 0; step < 4 && !event.Finished() && !event.Shown().responses.empty(); ++step)
            event.ChooseResponse(0);
    ResetScriptRuntime();
    return 0;
}
