#include "platform/atomic_save.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <filesystem>
#include <unistd.h>
#include <fcntl.h>

namespace {

std::string TempNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

// Flushes the file's data to the disk before the rename makes it visible.
bool SyncFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool AtomicSave(const std::string& path, const std::function<bool(std::ostream&)>& write) {
    if (path.empty()) return false;
    const std::string temp = TempNameFor(path);
    bool ok;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        ok = write(out);
        out.flush();
        ok = ok && static_cast<bool>(out);
        out.close();
        ok = ok && !out.fail();
    }
    ok = ok && SyncFile(temp);
    if (ok) {
        std::error_code ec;
        std::filesystem::rename(temp, path, ec);
        ok = !ec;
    }
    if (!ok) std::remove(temp.c_str());
    return ok;
}

bool AtomicSaveBytes(const std::string& path, const std::string& bytes) {
    return AtomicSave(path, [&](std::ostream& out) {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    });
}
