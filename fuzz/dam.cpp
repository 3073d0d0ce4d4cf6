// The .dam model file: read and checked as the model library reads it; a
// file that passes is written back and reads again to the same bytes.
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
    std::stringstream written;
    if (!WriteDamFile(written, file)) return 0; // a texture path holding a zero byte has no record
    DamFile back;
    FUZZ_CHECK(ReadDamFile(written, back, fault));
    std::ostringstream again;
    FUZZ_CHECK(WriteDamFile(again, back) && again.str() == written.str());
    return 0;
}
