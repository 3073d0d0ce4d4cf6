#include "platform/file_set.h"

#include "platform/file_writes.h"
#include "platform/read_file.h"

#include <cerrno>
#include <dirent.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\n' || c == '\r' || c == '\0') return false;
    return true;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A set's list: the names it puts in place and those it replaces.
struct SetList {
    std::vector<std::string> names;
    std::vector<std::string> removed;
};

// The list at path; false when it is not a list this layer wrote.
bool ReadSetList(const std::string& path, SetList& list) {
    std::string bytes;
    if (!PlatformReadFile(path, bytes, std::size_t{1} << 20)) return false;
    std::istringstream in(bytes);
    std::string line;
    if (!std::getline(in, line) || line != kFileSetHeader) return false;
    bool removals = false;
    while (std::getline(in, line)) {
        if (line.empty() && !removals) {
            removals = true;
            continue;
        }
        if (!PlainFileName(line)) return false;
        (removals ? list.removed : list.names).push_back(line);
    }
    // The writer never replaces a file of the set, a part or the list.
    for (const std::string& name : list.removed) {
        if (name == kFileSetJournal || EndsWith(name, kFileSetPartSuffix)) return false;
        for (const std::string& put : list.names)
            if (put == name) return false;
    }
    return !list.names.empty();
}

// The list of a folder's set when one is there; false otherwise.
bool FolderSetList(const std::string& folder, SetList& list) {
    const std::string path = InFolder(folder, kFileSetJournal);
    return PlatformPathKind(path) == PathKind::kFile && ReadSetList(path, list);
}

// Every regular file of the folder whose name ends in the part suffix.
std::vector<std::string> PartsIn(const std::string& folder) {
    std::vector<std::string> parts;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return parts;
    while (const struct dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (EndsWith(name, kFileSetPartSuffix) && PlatformPathKind(InFolder(folder, name)) == PathKind::kFile)
            parts.push_back(name);
    }
    ::closedir(dir);
    return parts;
}

void RemoveParts(const std::string& folder, const std::vector<std::string>& parts) {
    for (const std::string& part : parts) PlatformRemoveFile(InFolder(folder, part));
}

// The files of the folder a replacing set removes: every file and link of a
// plain name that the set does not hold, its parts and its list aside.
std::vector<std::string> OtherFilesIn(const std::string& folder, const std::vector<FileSetEntry>& files) {
    std::vector<std::string> others;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return others;
    while (const struct dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (!PlainFileName(name) || name == kFileSetJournal || EndsWith(name, kFileSetPartSuffix)) continue;
        bool inSet = false;
        for (const FileSetEntry& file : files) inSet = inSet || file.name == name;
        const PathKind kind = PlatformPathKind(InFolder(folder, name));
        if (!inSet && (kind == PathKind::kFile || kind == PathKind::kOther)) others.push_back(name);
    }
    ::closedir(dir);
    return others;
}

// Removes the files a saved set replaces; false, with the errno, when one
// is still there.
bool RemoveReplaced(const std::string& folder, const std::vector<std::string>& removed, int* error) {
    for (const std::string& name : removed) {
        const std::string path = InFolder(folder, name);
        // A folder made there since is none of the set's.
        if (PlatformPathKind(path) == PathKind::kFolder) continue;
        if (!PlatformRemoveFile(path, error)) return false;
    }
    return true;
}

bool SaveSet(const std::string& folder, const std::vector<FileSetEntry>& files, bool replaceOthers, int* error) {
    if (files.empty()) return true;
    std::string listText = std::string(kFileSetHeader) + "\n";
    for (const FileSetEntry& file : files) {
        if (!PlainFileName(file.name)) {
            if (error) *error = EINVAL;
            return false;
        }
        listText += file.name + "\n";
    }
    if (!PlatformMakeFolders(folder, error) || !PlatformFinishFileSet(folder, error)) return false;
    const std::vector<std::string> others = replaceOthers ? OtherFilesIn(folder, files) : std::vector<std::string>{};
    if (!others.empty()) {
        listText += "\n";
        for (const std::string& name : others) listText += name + "\n";
    }

    std::vector<std::string> written;
    const auto undo = [&] {
        RemoveParts(folder, written);
        return false;
    };
    for (const FileSetEntry& file : files) {
        const std::string part = file.name + kFileSetPartSuffix;
        written.push_back(part);
        if (!PlatformWriteWholeFile(InFolder(folder, part), file.bytes, error)) return undo();
    }
    const std::string listPart = std::string(kFileSetJournal) + kFileSetPartSuffix;
    written.push_back(listPart);
    if (!PlatformWriteWholeFile(InFolder(folder, listPart), listText, error)) return undo();
    PlatformSyncFolder(folder);
    if (!PlatformRenameFile(InFolder(folder, listPart), InFolder(folder, kFileSetJournal), error)) return undo();
    PlatformSyncFolder(folder);

    // Saved. What cannot be put in place or removed now is by the next finish.
    for (const FileSetEntry& file : files)
        if (!PlatformRenameFile(InFolder(folder, file.name + kFileSetPartSuffix), InFolder(folder, file.name)))
            return true;
    if (!RemoveReplaced(folder, others, nullptr)) return true;
    PlatformSyncFolder(folder);
    PlatformRemoveFile(InFolder(folder, kFileSetJournal));
    return true;
}

} // namespace

bool PlatformFinishFileSet(const std::string& folder, int* error) {
    if (PlatformPathKind(folder) != PathKind::kFolder) return true;
    const std::string list = InFolder(folder, kFileSetJournal);
    SetList set;
    if (FolderSetList(folder, set)) {
        // The set was saved: its waiting parts take their places, and the
        // files it replaces go.
        for (const std::string& name : set.names) {
            const std::string part = InFolder(folder, name + kFileSetPartSuffix);
            if (PlatformPathKind(part) != PathKind::kFile) continue; // in place already
            if (!PlatformRenameFile(part, InFolder(folder, name), error)) return false;
        }
        if (!RemoveReplaced(folder, set.removed, error)) return false;
        PlatformSyncFolder(folder);
    }
    // A list this layer did not write finishes nothing; what is left of a
    // set cut off before its list, and the list itself, go.
    RemoveParts(folder, PartsIn(folder));
    if (PlatformPathKind(list) == PathKind::kFile) PlatformRemoveFile(list);
    return true;
}

bool PlatformSaveFileSet(const std::string& folder, const std::vector<FileSetEntry>& files, int* error) {
    return SaveSet(folder, files, false, error);
}

bool PlatformReplaceFolderFiles(const std::string& folder, const std::vector<FileSetEntry>& files, int* error) {
    return SaveSet(folder, files, true, error);
}

std::string PlatformSavedFilePath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    SetList set;
    if (name.empty() || !FolderSetList(folder, set)) return path;
    for (const std::string& put : set.names) {
        if (put != name) continue;
        const std::string part = InFolder(folder, name + kFileSetPartSuffix);
        return PlatformPathKind(part) == PathKind::kFile ? part : path;
    }
    for (const std::string& gone : set.removed)
        if (gone == name) return std::string();
    return path;
}
