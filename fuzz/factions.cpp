// The faction file (add_faction calls), run as start-up runs it: whatever
// the file holds, the run ends with the game's own messages, never a crash.
#include "fuzz/support/fuzz_support.h"

#include "world/faction_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    LoadFactionFile(FuzzWriteFile("factions.fac", data, size));
    return 0;
}
