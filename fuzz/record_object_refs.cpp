// The object links of saved games: a list of ids and partner ids, read, then
// new entries made after it (the id counter must step past what was read
// without overflowing) and the list written and read again.
#include "fuzz/support/fuzz_support.h"

#include "physics/object_ref.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::int64_t counter = ObjectIdCounter();
    {
        CObjectRefList list;
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        if (list.Load(in)) {
            CObjectRef fresh(&list), second(&list);
            FUZZ_CHECK(fresh.id > 0 && second.id > fresh.id);
            std::stringstream saved;
            FUZZ_CHECK(list.Save(saved));
            CObjectRefList back;
            FUZZ_CHECK(back.Load(saved));
            FUZZ_CHECK(back.entries.size() == list.entries.size());
        }
    }
    FUZZ_CHECK(ObjectIdMap().empty());
    ObjectIdCounter() = counter; // each input starts from the same counter
    return 0;
}
