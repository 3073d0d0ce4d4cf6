// What every fuzz target shares: one set-up per process (message boxes only
// logged, the global lock the program entry makes; scripts keep the
// program's own value limit, so that a script that is slow or large at
// that limit is found), a private temporary folder for the readers that
// take a path, and the check that turns a broken property into a crash the
// fuzzer keeps.
//
// A target is one file fuzz/<name>.cpp defining LLVMFuzzerTestOneInput,
// which makes a FuzzInput first; the fuzz preset links it with libFuzzer,
// every other build with the replay driver (support/replay_main.cpp) that
// CI runs over its seeds and kept failing inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

// The global scripts the saved-game targets find in the script folder; the
// seed maker writes its records against the same texts.
constexpr const char* kFuzzPatrolGus =
    "#sequence \"walk\";\n# lvar(\"laps\", 2); wait(3);\n# wait(9);\n"
    "#sequence \"idle\";\n# seq_push(\"walk\", 1);\n# seq_pop();\n";
constexpr const char* kFuzzPlainGus = "#sequence \"s\";\n# wait(1);\n";

// Idempotent; FuzzInput calls it.
void FuzzSetUp();

// Made first by every target's entry point: the set-up on the first input,
// and, when the input is done, the message box journal emptied. The fuzzer
// scans for leaks after every input that freed less than it allocated, so
// nothing of one input may stay behind for the next.
class FuzzInput {
public:
    FuzzInput() { FuzzSetUp(); }
    ~FuzzInput();
    FuzzInput(const FuzzInput&) = delete;
    FuzzInput& operator=(const FuzzInput&) = delete;
};
// The private folder, ending in "/" (removed at exit).
const std::string& FuzzFolder();
// An empty folder of that name in the private folder (emptied when it was
// there); its path, ending in "/".
std::string FuzzFreshFolder(const std::string& name);
// Writes bytes to a file of that name in the private folder; its path.
std::string FuzzWriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string FuzzWriteFile(const std::string& name, const std::string& bytes);

// Reads the level file the game writes for a level of that name under the
// folder, the name resolved as the game resolves it ("\" as "/", "./"
// parts); false when the name is refused or the file cannot be read.
bool FuzzReadLevelFile(const std::string& folder, const std::string& levelName, std::string& bytes);

// The level file of a bare 2 × 2 level "meadow" that needs no resources
// (the level the saved-game target's seeds name).
std::string FuzzMeadowLevelFile();

// Points each named global string variable (a data folder) at the private
// folder; a variable that exists already is left as it is.
void FuzzFolderVars(std::initializer_list<const char*> names);
// FuzzFolderVars for path_script, with patrol.gus and plain.gus written
// into the folder; idempotent.
void FuzzScriptFolder();

// The tunable every new character reads with a box when it is missing:
// ch_int_detect_range (2.0), made unless it exists; idempotent.
void FuzzCharacterTunables();

// Reports a broken property on standard error and aborts.
[[noreturn]] void FuzzFail(const char* what, const char* file, int line);
#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) FuzzFail(#condition, __FILE__, __LINE__); \
    } while (0)

// The rule every reader of records and files keeps: whatever loads, its
// writer saves; what that wrote loads again, to its last byte, into a state
// that saves the same bytes. `save` writes the state the input loaded into;
// `reload` reads the bytes it is handed into a fresh state and writes that
// (false when either fails). Returns what the first save wrote.
std::string FuzzCheckSavesBack(const std::function<bool(std::ostream&)>& save,
                               const std::function<bool(std::istream&, std::ostream&)>& reload);

// FuzzCheckSavesBack for a record type with Save and Load: `fresh` makes
// the object a record loads into (as the game makes it before loading).
template <typename T, typename Fresh>
std::string FuzzCheckRecord(T& loaded, Fresh fresh) {
    return FuzzCheckSavesBack([&](std::ostream& out) { return loaded.Save(out); },
                              [&](std::istream& in, std::ostream& out) {
                                  const std::unique_ptr<T> back = fresh();
                                  return back->Load(in) && back->Save(out);
                              });
}
template <typename T>
std::string FuzzCheckRecord(T& loaded) {
    return FuzzCheckRecord(loaded, [] { return std::make_unique<T>(); });
}

// The same rule for record types whose records hold object links
// (physics/object_ref.h), in two halves: FuzzSave writes the loaded object's
// record, and FuzzCheckSavedRecord reads it again into a fresh object, which
// must save the same bytes. The target drops the loaded object in between,
// as the world reads its records only once its old objects have gone, so
// that the links it left waiting for partners cannot meet the copy's.
template <typename T>
std::string FuzzSave(T& loaded) {
    std::ostringstream out;
    FUZZ_CHECK(loaded.Save(out));
    return out.str();
}
template <typename T>
void FuzzCheckSavedRecord(const std::string& saved) {
    FuzzCheckSavesBack([&](std::ostream& out) { return static_cast<bool>(out << saved); },
                       [](std::istream& in, std::ostream& out) {
                           const auto back = std::make_unique<T>();
                           return back->Load(in) && back->Save(out);
                       });
}
