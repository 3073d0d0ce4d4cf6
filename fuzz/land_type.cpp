// A land type's QEL file, loaded as a level's land types are (the file is
// the input; the textures it names are looked for in an empty folder).
#include "fuzz/support/fuzz_support.h"

#include "script/global_var.h"
#include "terrain/land_type.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    static const bool folder = [] {
        for (const char* name : {"path_land_type", "path_texture"}) {
            AddGlobalVar(name, GVT_STRING, false);
            *GetGlobalVarString(name) = FuzzFolder();
        }
        return true;
    }();
    (void)folder;
    FuzzWriteFile("fuzz.qel", data, size);
    CLandType landType;
    landType.ParseLandTypeFile("fuzz");
    return 0;
}
