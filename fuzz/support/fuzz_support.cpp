/*
 * Prepares the process once and keeps one private temporary folder, whose path the other helpers
 * share through a function-local static. Input files are written there, and string global
 * variables are pointed at it so that readers look inside it. FuzzSetUp has to run before any of
 * this, because until then the path is empty and file names would fall in the working directory.
 * Failed steps and broken properties end in FuzzFail, which does not return.
 */
#include "fuzz/support/fuzz_support.h"

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/read_file.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "render/resource_list.h"
#include "world/kest_world.h"
#include "world/level_descriptions.h"
#include "world/level_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

void RemoveFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of an exit handler, which
    // would terminate the process.
    if (!Folder().empty()) std::filesystem::remove_all(Folder(), ec);
}

} // namespace

void FuzzSetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    SetMessageBoxLogMode(true);
    CreateGlobalLock();
    std::string pattern = (std::filesystem::temp_directory_path() / "kest_fuzz_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, hence the writable string; the trailing
    // slash is added only afterwards.
    if (!::mkdtemp(pattern.data())) FuzzFail("mkdtemp", __FILE__, __LINE__);
    Folder() = pattern + "/";
    // Registered after Folder() has built its string, so at exit the handler runs before that
    // string is destroyed. An abort runs no exit handlers, so a failed check leaves the folder on
    // disk.
    std::atexit(RemoveFolder);
}

FuzzInput::~FuzzInput() { ClearMessageBoxJournal(); }

const std::string& FuzzFolder() { return Folder(); }

void FuzzFolderVars(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (AddGlobalVar(name, GVT_STRING, false)) *GetGlobalVarString(name) = Folder();
}

void FuzzScriptFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    FuzzWriteFile("patrol.gus", kFuzzPatrolGus);
    FuzzWriteFile("plain.gus", kFuzzPlainGus);
    FuzzFolderVars({"path_script"});
}

void FuzzCharacterTunables() {
    if (GlobalVars().GetType("ch_int_detect_range") != 0) return;
    AddGlobalVar("ch_int_detect_range", GVT_FLOAT, false);
    *static_cast<float*>(GetGlobalVar("ch_int_detect_range", GVT_FLOAT)) = 2.0f;
}

std::string FuzzFreshFolder(const std::string& name) {
    const std::string folder = Folder() + name + "/";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // create_directories also answers false when the folder already exists, so old contents that
    // could not be removed stop the run here.
    if (!std::filesystem::create_directories(folder, ec)) FuzzFail("making a folder", __FILE__, __LINE__);
    return folder;
}

std::string FuzzWriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = Folder() + name;
    // Truncating matters because inputs reuse the same name: a short one must not keep the tail of
    // a longer one before it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) FuzzFail("writing the input file", __FILE__, __LINE__);
    return path;
}

std::string FuzzWriteFile(const std::string& name, const std::string& bytes) {
    return FuzzWriteFile(name, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

bool FuzzReadLevelFile(const std::string& folder, const std::string& levelName, std::string& bytes) {
    std::string path;
    return ResolvePath(folder, levelName + kLevelFileExtension, path) && PlatformReadFile(path, bytes);
}

std::string FuzzMeadowLevelFile() {
    CKestWorld world;
    world.NewLevel("meadow", 2, 2);
    std::ostringstream out;
    ResourceList none;
    ResetResourceList(none);
    // A negated string literal is always false, so this check always fails and carries its text
    // into the report.
    if (!WriteLevelHeader(out, {}) || !none.Save(out) || !world.WriteLevelBody(out)) FUZZ_CHECK(!"meadow written");
    return out.str();
}

void FuzzFail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

std::string FuzzCheckSavesBack(const std::function<bool(std::ostream&)>& save,
                               const std::function<bool(std::istream&, std::ostream&)>& reload) {
    std::ostringstream first;
    FUZZ_CHECK(save(first));
    std::istringstream in(first.str());
    std::ostringstream second;
    FUZZ_CHECK(reload(in, second));
    // Catches a reader that stops early, even by one byte, which comparing the two saves alone
    // could miss.
    FUZZ_CHECK(in.peek() == std::char_traits<char>::eof());
    const std::string& a = first.str();
    const std::string b = second.str();
    if (a != b) {
        // Where the two saves part, for whoever mends it.
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        // The offset counts from zero and, when one save is a prefix of the other, equals the
        // shorter length: "abc" and "abcd" part at byte 3. It is printed before the check below,
        // which aborts.
        std::fprintf(stderr, "the first save has %zu bytes, the second %zu; they part at byte %zu\n", a.size(),
                     b.size(), at);
    }
    FUZZ_CHECK(b == a);
    return a;
}
