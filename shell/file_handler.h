// Small file-system chores shared by the savers, the loaders and the level
// editor. None of them keeps state. Paths the game builds use "/"; a "\" that
// came from a data file is read as a separator too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A date as the game's folder listings carry it (all fields UTC).
struct SYSTEMTIME {
    std::uint16_t wYear;
    std::uint16_t wMonth;
    std::uint16_t wDayOfWeek; // 0 = Sunday
    std::uint16_t wDay;
    std::uint16_t wHour;
    std::uint16_t wMinute;
    std::uint16_t wSecond;
    std::uint16_t wMilliseconds;
};

// One entry of a folder listing.
struct FileRecord {
    std::string name; // without its folder
    SYSTEMTIME time;  // last write, UTC
    bool folder;      // true for folders, "." and ".." included
};

// FindFiles flags.
enum : int {
    FIND_NO_DOT_ENTRIES = 1, // leave out "." and ".."
    FIND_FOLDERS = 2,        // list folders
    FIND_RECURSE = 4,        // descend into folders
};

class CFileHandler {
public:
    // Makes sure an empty file of that name exists (an existing one is cut to
    // nothing). Shows "Could Not Create: <name>" when it cannot.
    static bool CreateFile(const std::string& name);
    // Creates a folder; with emptyIfExists an existing folder is emptied
    // instead (its own contents only: no sibling, no link target is touched).
    static bool CreateDirectory(const std::string& name, bool emptyIfExists);
    // True when the file was deleted.
    static bool DeleteFile(const std::string& name);
    // Appends the folder's entries to records. filter: blank-separated lower
    // case extensions without the dot ("" lists every file). Links to
    // folders are listed but never descended into.
    static bool FindFiles(std::vector<FileRecord>& records, const std::string& folder,
                          const std::string& filter, int flags);
    // The Open file dialog. filter is the usual list of description and
    // pattern pairs, each NUL-terminated, ended by an empty string. The chosen
    // path, or "" when the user cancelled.
    static std::string ListFolder(const std::string& defaultExtension, const char* filter,
                                  const std::string& initialFolder, const std::string& title);
};

// The name of file relative to folder, with "/" separators, when file lies
// inside folder: both are made absolute and canonical ("\" read as "/",
// "." and ".." parts and links resolved as far as they exist) and compared
// whole part by part, case-sensitively, so neither ".." nor a sibling folder
// whose name merely begins like folder's gets in. Empty when file lies
// outside, is folder itself, or either path cannot be resolved.
std::string PathInsideFolder(const std::string& folder, const std::string& file);

// The part of path after its last separator ("" when it ends in one).
std::string StripDirectory(const std::string& path);

// Checks a name the user typed before it becomes part of a path. Names that
// start with "." or a blank, hold a quote, ":", "<", ">", "|" or a control
// character are refused; "." only passes with allowDots; separators only pass
// with allowSeparators, and even then never first, twice in a row or around a
// ".." part.
bool IsValidFileName(const std::string& name, bool allowDots, bool allowSeparators);
