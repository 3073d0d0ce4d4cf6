// Writing the files a player keeps (saved games, levels, the options file)
// through one small layer over the system's calls: every failure carries the
// system's reason (an errno value), which PlatformFileErrorWords turns into
// words a player can act on, and a test can make the layer fail, as a disk
// that fills at a chosen step or a program killed there. Reading goes
// through platform/read_file.h and is never made to fail.
//
// Each writing call counts as steps: opening or making a file, each write
// of at most kFileWriteChunk bytes, the flush to the disk, the close, a
// rename, a removal, each folder made and each folder flush. Window thread
// only, as the savers are.
#pragma once

#include <cstddef>
#include <string>

// The most bytes one write step hands the system.
constexpr std::size_t kFileWriteChunk = std::size_t{1} << 20;

// Makes or cuts the file, writes bytes, flushes them to the disk and closes
// it. On failure error (when given) takes the errno and the file may hold
// part of the bytes: callers write to a temporary name.
bool PlatformWriteWholeFile(const std::string& path, const std::string& bytes, int* error = nullptr);
// Replaces to by from in one step.
bool PlatformRenameFile(const std::string& from, const std::string& to, int* error = nullptr);
// True when nothing is left at path (also when nothing was there); a folder
// is never removed.
bool PlatformRemoveFile(const std::string& path, int* error = nullptr);
// Makes the folder and every missing folder above it. True when it is there.
bool PlatformMakeFolders(const std::string& path, int* error = nullptr);
// Flushes a folder's entries (names made, renamed, removed) to the disk.
// A failure leaves the entries as the system keeps them: nothing is lost
// while the program runs, so it is not a failed save.
void PlatformSyncFolder(const std::string& path);

// What stands at path, links not followed. An error other than "nothing
// there" gives kUnknown with its errno.
enum class PathKind { kNone, kFile, kFolder, kOther, kUnknown };
PathKind PlatformPathKind(const std::string& path, int* error = nullptr);

// Why an operation failed, for a sentence "... because <why>." followed by
// what the player can do ("Free some space on the disk.").
struct FileErrorWords {
    std::string why;
    std::string advice;
};
FileErrorWords PlatformFileErrorWords(int error);

// ---- test hooks

// A plan for the layer's failures. Only steps on paths inside folder count
// (every step when it is empty; both made absolute and compared part by
// part).
struct FileFaultPlan {
    enum Mode {
        kNone,
        kFailOnce,   // step `step` fails with `error`; the others work
        kFailFrom,   // every step from `step` on fails with `error`
        kKill,       // the program dies at step `step`: a write there writes
                     // half its bytes, and from then on no step does anything
    };
    Mode mode = kNone;
    long step = 0;
    int error = 0;
    std::string folder;
};
// Arms a plan; the step count starts again at 0.
void PlatformSetFileFaults(const FileFaultPlan& plan);
void PlatformClearFileFaults();
// Steps counted since the plan was armed (those inside its folder).
long PlatformFileSteps();

// KEST_WRITE_FAULT=<error>:<folder>, read once at the first step when no
// plan is armed: every step inside folder fails with the error, one of
// ENOSPC (a full disk), EROFS (a read-only disk) or EACCES (a folder that
// may not be written to), so that a run of the real program meets them.
