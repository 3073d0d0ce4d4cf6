// The list of a set of files saved as one (platform/file_set.h), read as
// the next start reads it from a save folder: the input is the list; the
// folder holds an old lump.sav and b.lvl and the waiting parts of a set.
// However the list reads, finishing succeeds and leaves no part and no list
// behind, and each file left holds its old bytes or its part's.
#include "fuzz/support/fuzz_support.h"

#include "platform/file_set.h"
#include "platform/read_file.h"

#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (size > 1 << 16) return 0;
    const std::string folder = FuzzFreshFolder("set");
    FuzzWriteFile("set/lump.sav", "old lump");
    FuzzWriteFile("set/lump.sav.part", "new lump");
    FuzzWriteFile("set/a.lvl.part", "new level");
    FuzzWriteFile("set/b.lvl", "old level");
    FuzzWriteFile(std::string("set/") + kFileSetJournal, data, size);
    FUZZ_CHECK(PlatformFinishFileSet(folder));
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        std::string bytes;
        FUZZ_CHECK(PlatformReadFile(entry.path().string(), bytes));
        if (name == "lump.sav") FUZZ_CHECK(bytes == "old lump" || bytes == "new lump");
        else if (name == "b.lvl") FUZZ_CHECK(bytes == "old level");
        else FUZZ_CHECK(name == "a.lvl" && bytes == "new level");
    }
    return 0;
}
