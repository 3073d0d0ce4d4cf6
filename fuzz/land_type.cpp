// A land type's QEL file, loaded as a level's land types are (the file is
// the input; the textures it names are looked for in an empty folder).
#include "fuzz/support/fuzz_support.h"

#include "terrain/land_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_land_type", "path_texture"});
    FuzzWriteFile("fuzz.qel", data, size);
    CLandType landType;
    landType.ParseLandTypeFile("fuzz");
    return 0;
}
