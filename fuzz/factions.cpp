// The faction file (add_faction calls), run as start-up runs it; every
// declared faction's mask names it back.
#include "fuzz/support/fuzz_support.h"

#include "world/faction_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    LoadFactionFile(FuzzWriteFile("factions.fac", data, size));
    return 0;
}
