/*
 * Asks about regular files by path and reads one whole into memory. The two queries use stat,
 * while the reader opens first and asks fstat about the descriptor, so the type and size it checks
 * belong to the file it reads. Bytes gather in a local string and reach the caller only once
 * complete.
 */
#include "platform/read_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

bool PlatformIsRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PlatformRegularFileSize(const std::string& path, std::uint64_t& size) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool PlatformReadFile(const std::string& path, std::string& out, std::size_t maxBytes, int* error) {
    out.clear();
    // Takes the reason by value, so errno is copied before the descriptor's destructor calls
    // close, which may change it.
    const auto failed = [error](int why) {
        if (error) *error = why;
        return false;
    };
    if (path.empty()) return failed(ENOENT);
    // Opened without blocking, so that a named pipe is refused below instead
    // of waiting for a writer.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return failed(errno);
    struct stat st;
    if (::fstat(file.fd, &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return failed(EISDIR);
    // Checked before the string is allocated, so an oversized file costs no memory; exactly
    // maxBytes still passes.
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) return failed(EFBIG);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    // A read may give less than asked: of 10 bytes, a first read of 4 leaves 6 to ask for at
    // offset 4. An empty file skips the loop and succeeds.
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) return failed(EIO); // the file shrank under us
        done += static_cast<std::size_t>(n);
    }
    out.swap(bytes);
    return true;
}

std::string PlatformReadErrorWords(int error) {
    switch (error) {
    case ENOENT: return "it is not there";
    case EACCES:
    case EPERM: return "it may not be read; make it readable";
    case EISDIR: return "it is not a file";
    case EFBIG: return "it is far too large to be a file of the game";
    case EIO: return "the disk reported an error";
    default: break;
    }
    return std::string("the system said: ") + std::strerror(error);
}
