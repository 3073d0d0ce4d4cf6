/*
 * Carries out file and folder changes as counted steps that an armed plan can make fail. Before a
 * counted system call the code asks TakeStep, which checks the path against the plan's folder,
 * advances the shared count and says whether to go on, fail or play dead. SingleStep wraps this
 * for lone calls, while the write loop, the close and the folder flush ask TakeStep themselves.
 * The plan and count are one shared state without a lock, so calls must stay on one thread.
 */
#include "platform/file_writes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The armed plan and its step count.
struct FaultState {
    FileFaultPlan plan;
    fs::path folder; // the plan's folder, absolute; empty for every path
    long steps = 0;
    bool killed = false;
    // Set at the first look, whatever it finds, so the environment is read at most once.
    bool environmentRead = false;
};

FaultState& Faults() {
    static FaultState state;
    return state;
}

// Gives both sides of a folder comparison one spelling: "/a/./b/" becomes "/a/b". A trailing slash
// would leave an empty last part that matches nothing, so it is cut, except at the root.
fs::path AbsoluteNormal(const std::string& text) {
    std::string t = text;
    std::replace(t.begin(), t.end(), '\\', '/');
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(t.empty() ? "." : t), ec);
    if (ec) p = fs::path(t);
    p = p.lexically_normal();
    if (p.filename().empty() && p.has_relative_path()) p = p.parent_path();
    return p;
}

// Compares whole parts, not characters: folder "/a/b" holds "/a/b/c" and "/a/b" itself but not
// "/a/bc".
bool InsideFolder(const fs::path& folder, const std::string& path) {
    if (folder.empty()) return true;
    const fs::path p = AbsoluteNormal(path);
    auto i = p.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++i)
        if (i == p.end() || *i != *f) return false;
    return true;
}

void ArmFaults(const FileFaultPlan& plan) {
    FaultState& s = Faults();
    s.plan = plan;
    s.folder = plan.folder.empty() ? fs::path() : AbsoluteNormal(plan.folder);
    s.steps = 0;
    s.killed = false;
}

// 0 stands for a name not known here, and the caller then ignores the setting.
int ErrorByName(const std::string& name) {
    if (name == "ENOSPC") return ENOSPC;
    if (name == "EROFS") return EROFS;
    if (name == "EACCES") return EACCES;
    return 0;
}

void ReadFaultSetting() {
    FaultState& s = Faults();
    if (s.environmentRead) return;
    s.environmentRead = true;
    if (s.plan.mode != FileFaultPlan::kNone) return;
    const char* setting = std::getenv("KEST_WRITE_FAULT");
    if (!setting) return;
    const std::string text = setting;
    const std::size_t colon = text.find(':');
    // The first colon splits, so the folder may hold others. An empty folder is refused because it
    // would match every path.
    if (colon == std::string::npos || colon + 1 >= text.size()) return;
    const int error = ErrorByName(text.substr(0, colon));
    if (error == 0) return;
    ArmFaults({FileFaultPlan::kFailFrom, 0, error, text.substr(colon + 1)});
}

// What a step on path does; error takes the errno of a step that fails.
// kKillHere is the step at which the program dies (a write writes half).
enum class StepOutcome { kGo, kFail, kKillHere, kDead };

// Steps count from 0: with kFailOnce and step 2, the third step inside the folder fails and the
// fourth goes through. With kKill that third step gives kKillHere and later ones kDead.
StepOutcome TakeStep(const std::string& path, int& error) {
    ReadFaultSetting();
    FaultState& s = Faults();
    if (s.plan.mode == FileFaultPlan::kNone || !InsideFolder(s.folder, path)) return StepOutcome::kGo;
    const long step = s.steps++;
    // A plan without an error reports EIO, so a planned failure still carries a reason.
    error = s.plan.error != 0 ? s.plan.error : EIO;
    switch (s.plan.mode) {
    case FileFaultPlan::kFailOnce: return step == s.plan.step ? StepOutcome::kFail : StepOutcome::kGo;
    case FileFaultPlan::kFailFrom: return step >= s.plan.step ? StepOutcome::kFail : StepOutcome::kGo;
    case FileFaultPlan::kKill:
        if (s.killed) return StepOutcome::kDead;
        if (step < s.plan.step) return StepOutcome::kGo;
        s.killed = true;
        return StepOutcome::kKillHere;
    case FileFaultPlan::kNone: break;
    }
    return StepOutcome::kGo;
}

bool Failed(int* error, int value) {
    if (error) *error = value;
    return false;
}

// One step that is a single call: runs call unless the plan says otherwise.
template <typename Call>
bool SingleStep(const std::string& path, int* error, Call call) {
    int fault = 0;
    switch (TakeStep(path, fault)) {
    case StepOutcome::kGo: break;
    case StepOutcome::kFail:
    case StepOutcome::kKillHere:
    case StepOutcome::kDead: return Failed(error, fault);
    }
    if (call()) return true;
    // errno must be read right after the call, before anything else can change it.
    return Failed(error, errno);
}

// Closes a descriptor the writer gave up on; a dead program's files are
// closed by the system, so this is no step.
void Abandon(int fd) {
    if (fd >= 0) ::close(fd);
}

} // namespace

// Takes one step to open, one for each write, one to flush and one to close. With no short or
// interrupted write, 1 MiB plus 1 byte makes two writes and so five steps, 0 to 4; empty bytes
// make three.
bool PlatformWriteWholeFile(const std::string& path, const std::string& bytes, int* error) {
    if (path.empty()) return Failed(error, ENOENT);
    int fd = -1;
    if (!SingleStep(path, error, [&] {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            return fd >= 0;
        }))
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t chunk = std::min(kFileWriteChunk, bytes.size() - done);
        int fault = 0;
        const StepOutcome outcome = TakeStep(path, fault);
        if (outcome == StepOutcome::kKillHere) {
            // Torn: the first half of this write reached the file.
            [[maybe_unused]] const ssize_t half = ::write(fd, bytes.data() + done, chunk / 2);
        }
        if (outcome != StepOutcome::kGo) {
            Abandon(fd);
            return Failed(error, fault);
        }
        const ssize_t n = ::write(fd, bytes.data() + done, chunk);
        // Nothing was written, so done stays put. The retry takes another step, as does the rest
        // after a short write.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as a full disk.
            const int why = n < 0 ? errno : ENOSPC;
            Abandon(fd);
            return Failed(error, why);
        }
        done += static_cast<std::size_t>(n);
    }
    // The flush comes before success is reported, so a caller that then renames the file does not
    // put its name on bytes still waiting to reach the disk.
    if (!SingleStep(path, error, [&] { return ::fsync(fd) == 0; })) {
        Abandon(fd);
        return false;
    }
    const int handle = fd;
    fd = -1;
    int fault = 0;
    if (TakeStep(path, fault) != StepOutcome::kGo) {
        Abandon(handle);
        return Failed(error, fault);
    }
    // The close can bring a late write error, and the descriptor is not closed again after it.
    if (::close(handle) != 0) return Failed(error, errno);
    return true;
}

bool PlatformRenameFile(const std::string& from, const std::string& to, int* error) {
    // The step is taken on the target, so the plan's folder is matched against to, not from.
    return SingleStep(to, error, [&] { return ::rename(from.c_str(), to.c_str()) == 0; });
}

bool PlatformRemoveFile(const std::string& path, int* error) {
    struct stat st;
    // lstat looks at a link itself, so a link to a folder is unlinked and the folder stays. Other
    // lstat errors fall through to unlink, which reports its own.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
    } else if (S_ISDIR(st.st_mode)) {
        return Failed(error, EISDIR);
    }
    return SingleStep(path, error, [&] { return ::unlink(path.c_str()) == 0 || errno == ENOENT; });
}

bool PlatformMakeFolders(const std::string& path, int* error) {
    if (path.empty()) return Failed(error, ENOENT);
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    struct stat st;
    if (::stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? true : Failed(error, ENOTDIR);
    // Each missing folder from the top down.
    std::size_t at = p.front() == '/' ? 1 : 0;
    // "/a/b/c" is tried as "/a", "/a/b", then "/a/b/c"; folders already made stay when a later one
    // fails.
    while (at <= p.size()) {
        std::size_t end = p.find('/', at);
        if (end == std::string::npos) end = p.size();
        const std::string part = p.substr(0, end);
        at = end + 1;
        if (part.empty() || ::stat(part.c_str(), &st) == 0) {
            if (!part.empty() && !S_ISDIR(st.st_mode)) return Failed(error, ENOTDIR);
            continue;
        }
        if (!SingleStep(part, error, [&] { return ::mkdir(part.c_str(), 0755) == 0 || errno == EEXIST; }))
            return false;
    }
    return true;
}

void PlatformSyncFolder(const std::string& path) {
    int fault = 0;
    // A planned fault only skips the flush, since the caller is told of no failure.
    if (TakeStep(path, fault) != StepOutcome::kGo) return;
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

PathKind PlatformPathKind(const std::string& path, int* error) {
    struct stat st;
    if (path.empty()) return PathKind::kNone;
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return PathKind::kNone;
        Failed(error, errno);
        return PathKind::kUnknown;
    }
    if (S_ISREG(st.st_mode)) return PathKind::kFile;
    if (S_ISDIR(st.st_mode)) return PathKind::kFolder;
    return PathKind::kOther;
}

FileErrorWords PlatformFileErrorWords(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT: return {"the disk is full", "Free some space on the disk."};
    case EROFS:
        return {"the disk is read-only",
                "Copy the game to a disk that can be written to and play it from there."};
    case EACCES:
    case EPERM:
        return {"the folder may not be written to",
                "Make the folder writable, or copy the game to a folder you may write to and play it from there."};
    case ENOTDIR:
    case EEXIST: return {"a file stands where a folder of that path should be", "Move or rename that file."};
    case ENOENT: return {"a folder of that path is missing", "Make the folder, or install the game again."};
    case EISDIR: return {"a folder stands where a file should be", "Move or rename that folder."};
    case ENAMETOOLONG: return {"the path is too long", "Move the game to a folder with a shorter path."};
    case EIO: return {"the disk reported an error", "Check the disk."};
    default: break;
    }
    // An error with no words of its own gets the system's text and empty advice.
    return {std::string("the system said: ") + std::strerror(error), ""};
}

void PlatformSetFileFaults(const FileFaultPlan& plan) {
    Faults().environmentRead = true; // a test's plan is the only one
    ArmFaults(plan);
}

void PlatformClearFileFaults() {
    // Marks the environment as read, so KEST_WRITE_FAULT cannot arm a plan after a clear.
    Faults().environmentRead = true;
    ArmFaults({});
}

long PlatformFileSteps() { return Faults().steps; }
