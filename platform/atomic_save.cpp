/*
 * Turns a writer callback or a ready byte string into a finished file. AtomicSave collects the
 * callback's output in memory and hands it to AtomicSaveBytes, so a callback that fails touches no
 * file at all.
 */
#include "platform/atomic_save.h"

#include "platform/file_writes.h"

#include <atomic>
#include <sstream>
#include <unistd.h>

namespace {

// The process id separates two running programs and the counter two saves in one: process 812
// turns "a.png" into "a.png.tmp812_0", then "a.png.tmp812_1".
std::string TempNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

} // namespace

bool AtomicSave(const std::string& path, const std::function<bool(std::ostream&)>& write, int* error) {
    if (error) *error = 0;
    if (path.empty()) return false;
    std::ostringstream out;
    if (!write(out) || !out) return false;
    return AtomicSaveBytes(path, out.str(), error);
}

bool AtomicSaveBytes(const std::string& path, const std::string& bytes, int* error) {
    if (error) *error = 0;
    if (path.empty()) return false;
    const std::string temp = TempNameFor(path);
    if (PlatformWriteWholeFile(temp, bytes, error) && PlatformRenameFile(temp, path, error)) return true;
    // Called without error, so the caller still gets the reason of the failed write or rename.
    PlatformRemoveFile(temp);
    return false;
}
