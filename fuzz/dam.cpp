// The .dam model file: read and checked as the model library reads it; a
// file that passes saves back (the rule of fuzz_support.h).
#include "fuzz/support/fuzz_support.h"

#include "scene/dam_file.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DamFile file;
    std::string fault;
    if (!ReadDamFile(in, file, fault)) return 0;
    FUZZ_CHECK(CheckDamFile(file).empty());
    FuzzCheckSavesBack([&](std::ostream& out) { return WriteDamFile(out, file); },
                       [](std::istream& written, std::ostream& out) {
                           DamFile back;
                           std::string why;
                           return ReadDamFile(written, back, why) && CheckDamFile(back).empty() &&
                                  WriteDamFile(out, back);
                       });
    return 0;
}
