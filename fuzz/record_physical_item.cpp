// The physical item's record inside level and save files (its world object,
// references, description, age, emitter and end byte): a record that loads
// saves back (the rule of fuzz_support.h), and still does after a step of
// its own; read again once the item that wrote them is gone
// (FuzzCheckSavedRecord). The item folder holds "gem" (with a script on
// creation) and "pebble", so records naming them get past their files.
#include "fuzz/support/fuzz_support.h"

#include "objects/physical_items/physical_item.h"

#include <memory>
#include <sstream>

namespace {

void SetUpFolders() {
    static bool done = false;
    if (done) return;
    done = true;
    FuzzFolderVars({"path_item"});
    FuzzWriteFile("gem.itm", "#general\n*name = \"Gem\"; *rad = 0.2; *lifetime = 30;\n#on_creation\nwait(1);\n");
    FuzzWriteFile("pebble.itm", "#general\n*name = \"Pebble\"; *rad = 0.15; *player_only = 1; *attracted = 1;\n");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    SetUpFolders();
    auto item = std::make_unique<CPhysicalItem>();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!item->Load(in)) return 0;
    const std::string loaded = FuzzSave(*item);
    // A step of the loaded item on its own: the body, the fade and the kill.
    item->CItemBody::Update(0.05f);
    const std::string stepped = FuzzSave(*item);
    item.reset();
    FuzzCheckSavedRecord<CPhysicalItem>(loaded);
    FuzzCheckSavedRecord<CPhysicalItem>(stepped);
    return 0;
}
