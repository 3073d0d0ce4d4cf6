// The list of required resources in a level's header: a list that reads
// saves back (the rule of fuzz_support.h).
#include "fuzz/support/fuzz_support.h"

#include "render/resource_list.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    ResourceList list;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!list.Load(in)) return 0;
    FuzzCheckRecord(list);
    return 0;
}
