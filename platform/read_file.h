// Reading a whole file whose name came from data, a save or the player. A
// standard stream throws when a read fails part way (on Linux a folder opens
// like a file and fails at its first read), and a pipe or device named by a
// data file would block or never end; so every reader of such a file takes
// its bytes from here: anything but a regular file, a read error or a file
// larger than the reader's cap is a plain false, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The default cap: far above any file the game reads whole.
constexpr std::size_t kMaxReadFileBytes = std::size_t(1) << 28;

// Fills out with the file's bytes; false (out emptied) when the path is not
// a regular file that opens and reads completely within maxBytes. error,
// when given, then takes the reason: the system's errno, EISDIR for a
// folder or anything else that is no file, EFBIG for a file over the cap.
bool PlatformReadFile(const std::string& path, std::string& out, std::size_t maxBytes = kMaxReadFileBytes,
                      int* error = nullptr);
// Why a read failed, for a sentence "... cannot be read: <words>."
std::string PlatformReadErrorWords(int error);
// Whether the path names a regular file (after following links).
bool PlatformIsRegularFile(const std::string& path);
// The size of the regular file the path names (after following links);
// false for anything else, size then untouched. For a reader that weighs a
// file before it reads it.
bool PlatformRegularFileSize(const std::string& path, std::uint64_t& size);
