// The list of required resources in a level's header: read, written and
// read again to the same list.
#include "fuzz/support/fuzz_support.h"

#include "render/resource_list.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    ResourceList list;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!list.Load(in)) return 0;
    std::stringstream saved;
    if (!list.Save(saved)) return 0; // a name with a zero byte has no record
    ResourceList back;
    FUZZ_CHECK(back.Load(saved));
    std::ostringstream again;
    FUZZ_CHECK(back.Save(again) && again.str() == saved.str());
    return 0;
}
