/*
 * Creates a numbered sibling file, fills it, flushes and closes it, then renames it over the
 * target. The rename comes last because it swaps the target in one step, and it needs both names
 * on one file system, hence the shared folder. A failure after the temporary file is opened
 * removes it.
 */
#include "exporter/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Opens a fresh temporary file beside the target; O_EXCL keeps two exports
// (or a stale leftover) from sharing one.
int OpenTemporary(const std::string& path, std::string& temp) {
    const std::string stem = path + ".tmp" + std::to_string(::getpid()) + "_";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = stem + std::to_string(attempt);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth the next number; another error, such as a missing
        // folder, ends the search.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    if (path.empty()) return false;
    std::string temp;
    int fd = OpenTemporary(path, temp);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    ok = (::fsync(fd) == 0) && ok;
    // Runs even after a failed write, so the descriptor is released on both outcomes.
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}
