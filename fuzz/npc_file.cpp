// A character file (.npc) read into a new character: every entry, the
// BEGIN/END blocks and the general keys (the data folders are the private
// one, where no model or texture lies). A file that loads leaves no command
// queued after the character's first update.
#include "fuzz/support/fuzz_support.h"

#include "characters/character.h"
#include "scene/model_library.h"

namespace {

void SetUpFolders() {
    static bool done = false;
    if (done) return;
    done = true;
    FuzzFolderVars({"path_character", "path_model", "path_texture"});
    FuzzCharacterTunables();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    SetUpFolders();
    FuzzWriteFile("fuzzed.npc", data, size);
    CCharacter character;
    if (!character.LoadNpcFile("fuzzed")) {
        ModelLibrary::Clear();
        return 0;
    }
    character.Update(0.0f);
    FUZZ_CHECK(character.CommandQueue().empty());
    ModelLibrary::Clear(); // the failed model names it asked for
    return 0;
}
