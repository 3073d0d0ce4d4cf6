// The variables record of saved games (avars, lvars): read, written and read
// again to the same table.
#include "fuzz/support/fuzz_support.h"

#include "script/global_var.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    GlobalVarTable table;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!table.Read(in)) return 0;
    std::stringstream saved;
    FUZZ_CHECK(table.Write(saved));
    GlobalVarTable back;
    FUZZ_CHECK(back.Read(saved));
    std::ostringstream again;
    FUZZ_CHECK(back.Write(again));
    FUZZ_CHECK(again.str() == saved.str());
    return 0;
}
