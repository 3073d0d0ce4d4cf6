// The globals file: loaded as the program loads it at start-up, then saved
// and loaded again. Whatever a file declared, saving it once more gives the
// same text: every value is written in a form the reader reads back.
#include "fuzz/support/fuzz_support.h"

#include "platform/read_file.h"
#include "script/global_var.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    GlobalVarTable table;
    if (!table.LoadGlobalVars(FuzzWriteFile("globals.qel", data, size))) return 0;
    const std::string first = FuzzFolder() + "saved.qel";
    const std::string second = FuzzFolder() + "saved_again.qel";
    FUZZ_CHECK(table.SaveGlobalVars(first));
    GlobalVarTable back;
    FUZZ_CHECK(back.LoadGlobalVars(first));
    FUZZ_CHECK(back.SaveGlobalVars(second));
    std::string a, b;
    FUZZ_CHECK(PlatformReadFile(first, a) && PlatformReadFile(second, b));
    FUZZ_CHECK(a == b);
    return 0;
}
