// An item file (.itm) read as the game reads one by name from the item
// folder, then used as the game uses a description: laid in a world as a
// physical item that steps, and carried by a character. Each record that
// holds it saves back (the rule of fuzz_support.h), and so does the
// description's own state.
#include "fuzz/support/fuzz_support.h"

#include "characters/character.h"
#include "items/item_desc.h"
#include "objects/physical_items/physical_item.h"
#include "scene/model_library.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_item", "path_model", "path_texture"});
    FuzzCharacterTunables();
    FuzzWriteFile("fuzzed.itm", data, size);
    {
        CItemDesc desc;
        if (desc.LoadFile("fuzzed")) {
            FuzzCheckSavesBack([&](std::ostream& out) { return desc.SaveState(out); },
                               [](std::istream& saved, std::ostream& out) {
                                   CItemDesc back;
                                   return back.LoadState(saved) && back.SaveState(out);
                               });
            CPhysicalItem item;
            item.ApplyDesc(desc);
            item.SetPosition(4.0f, 5.0f);
            FuzzCheckRecord(item);
            item.CItemBody::Update(0.05f);
            FuzzCheckRecord(item);

            CCharacter carrier;
            carrier.Kit().AddItem(desc);
            carrier.Kit().SelectItem(0);
            FuzzCheckRecord(carrier);
        }
    }
    ModelLibrary::Clear(); // the model names it asked for
    return 0;
}
