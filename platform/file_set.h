// Several files of one folder replaced as one unit (a saved game's lump.sav
// and the level saved with it), so that a save cut off anywhere, by a full
// disk or a killed program, leaves either the old files or the new ones,
// never some of each.
//
// Writing a set: every file is written whole beside its old one as
// "<name>.part" and flushed to the disk; then the list of the set's names is
// written and renamed into place as kFileSetJournal, the one step at which
// the new set counts as saved; then each part is renamed over its file and
// the list removed. A set may also replace every other file of the folder
// (a new game's first save over an earlier game's): the list then names
// those files too, and they go once the parts are in place, so the old
// files stay whole until the new set counts as saved. PlatformFinishFileSet,
// run before a set is read or written again, finishes a set whose list is
// there (renaming the parts still waiting, removing the files it replaces)
// and otherwise removes every part left by a set cut off before its list
// was in place. The list is text: kFileSetHeader on the first line, then
// one name a line of the files put in place; after an empty line, one name
// a line of the files removed.
//
// The files go through the file layer (platform/file_writes.h); errors are
// errno values. Window thread only; one program at a time saves into a
// folder.
#pragma once

#include <string>
#include <vector>

constexpr const char* kFileSetJournal = "saving.swap";
constexpr const char* kFileSetPartSuffix = ".part";
constexpr const char* kFileSetHeader = "kest file set 1";

struct FileSetEntry {
    std::string name; // a plain file name in the folder
    std::string bytes;
};

// Makes the folder (and any missing folder above it), finishes an earlier
// set, then writes the files as one set. False when the set was not saved;
// error (when given) takes the errno, EINVAL for a name that is not a plain
// file name. A set that failed before its list was in place leaves the old
// files as they were and no part behind (unless removing one failed too);
// one whose list is in place but whose parts could not all be renamed is
// saved (true): the next PlatformFinishFileSet puts the rest in place.
bool PlatformSaveFileSet(const std::string& folder, const std::vector<FileSetEntry>& files, int* error = nullptr);
// The same, the set replacing the folder's other files: every file (links
// included, folders not) of a name the set does not hold goes with it.
bool PlatformReplaceFolderFiles(const std::string& folder, const std::vector<FileSetEntry>& files,
                                int* error = nullptr);

// Finishes or undoes a set cut off in folder (see above). True when the
// folder holds no unfinished set afterwards (also when it does not exist);
// false, with the errno, when a waiting part could not be put in place or a
// replaced file could not be removed (the list stays for the next finish).
// Parts that cannot be removed are left and do not fail it.
bool PlatformFinishFileSet(const std::string& folder, int* error = nullptr);

// Where the saved bytes of the file at path (a file of a set's folder) lie:
// while a set whose list is in place waits to be finished (a read-only disk
// lets no part take its place), a name the list puts in place reads from its
// part and a name it replaces is gone (""); otherwise path itself. Readers
// of a folder whose finish failed read the saved set through it.
std::string PlatformSavedFilePath(const std::string& path);
