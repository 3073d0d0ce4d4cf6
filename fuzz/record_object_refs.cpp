// The object links of saved games: a list of ids and partner ids, read, then
// new entries made after it (the id counter must step past what was read
// without overflowing). The list saves back (the rule of fuzz_support.h):
// as a world reads its records only once its old objects have gone, the
// list is emptied before what it wrote is read again, so that its entries
// waiting for partners cannot meet the new ones.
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
            std::ostringstream saved;
            FUZZ_CHECK(list.Save(saved));
            list.Clear();
            FuzzCheckSavesBack([&](std::ostream& out) { return static_cast<bool>(out << saved.str()); },
                               [](std::istream& again, std::ostream& out) {
                                   CObjectRefList back;
                                   return back.Load(again) && back.Save(out);
                               });
            std::istringstream again(saved.str());
            FUZZ_CHECK(list.Load(again));
            CObjectRef fresh(&list), second(&list);
            FUZZ_CHECK(fresh.id > 0 && second.id > fresh.id);
        }
    }
    FUZZ_CHECK(ObjectIdMap().empty());
    ObjectIdCounter() = counter; // each input starts from the same counter
    return 0;
}
