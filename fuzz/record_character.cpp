// The character record inside level and save files: a record that loads
// saves back (the rule of fuzz_support.h), read again once the character
// that wrote it is gone (FuzzCheckSavedRecord).
// The data folders hold a character file "folk", an item "gem" and the
// global scripts, so records naming them get past their files; a folder
// den.gus stands among the scripts for a record naming it to fail on.
#include "fuzz/support/fuzz_support.h"

#include "characters/character.h"

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

void SetUpFolders() {
    static bool done = false;
    if (done) return;
    done = true;
    FuzzFolderVars({"path_character", "path_item"});
    FuzzScriptFolder();
    FuzzWriteFile("folk.npc", "");
    std::filesystem::create_directory(FuzzFolder() + "den.gus");
    FuzzWriteFile("gem.itm", "#general\n*name = \"Gem\";\n");
    FuzzCharacterTunables();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    SetUpFolders();
    auto character = std::make_unique<CCharacter>();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!character->Load(in)) return 0;
    FUZZ_CHECK(character->Kit().SlotCount() > 0);
    const std::string saved = FuzzSave(*character);
    character.reset();
    FuzzCheckSavedRecord<CCharacter>(saved);
    return 0;
}
