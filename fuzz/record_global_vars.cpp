// The variables record of saved games (avars, lvars): a table that reads
// saves back (the rule of fuzz_support.h).
#include "fuzz/support/fuzz_support.h"

#include "script/global_var.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    GlobalVarTable table;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!table.Read(in)) return 0;
    FuzzCheckSavesBack([&](std::ostream& out) { return table.Write(out); },
                       [](std::istream& saved, std::ostream& out) {
                           GlobalVarTable back;
                           return back.Read(saved) && back.Write(out);
                       });
    return 0;
}
