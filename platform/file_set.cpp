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

// The names a set's list holds; false when it is not a list this layer wrote.
bool ReadSetList(const std::string& path, std::vector<std::string>& names) {
    std::string bytes;
    if (!PlatformReadFile(path, bytes, std::size_t{1} << 20)) return false;
    std::istringstream in(bytes);
    std::string line;
    if (!std::getline(in, line) || line != kFileSetHeader) return false;
    while (std::getline(in, line)) {
        if (!PlainFileName(line)) return false;
        names.push_back(line);
    }
    return !names.empty();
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

} // namespace

bool PlatformFinishFileSet(const std::string& folder, int* error) {
    if (PlatformPathKind(folder) != PathKind::kFolder) return true;
    const std::string list = InFolder(folder, kFileSetJournal);
    std::vector<std::string> names;
    if (PlatformPathKind(list) == PathKind::kFile && ReadSetList(list, names)) {
        // The set was saved: its waiting parts take their places.
        for (const std::string& name : names) {
            const std::string part = InFolder(folder, name + kFileSetPartSuffix);
            if (PlatformPathKind(part) != PathKind::kFile) continue; // in place already
            if (!PlatformRenameFile(part, InFolder(folder, name), error)) return false;
        }
        PlatformSyncFolder(folder);
    }
    // A list this layer did not write finishes nothing; what is left of a
    // set cut off before its list, and the list itself, go.
    RemoveParts(folder, PartsIn(folder));
    if (PlatformPathKind(list) == PathKind::kFile) PlatformRemoveFile(list);
    return true;
}

bool PlatformSaveFileSet(const std::string& folder, const std::vector<FileSetEntry>& files, int* error) {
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

    // Saved. What cannot be put in place now is put there by the next finish.
    for (const FileSetEntry& file : files)
        if (!PlatformRenameFile(InFolder(folder, file.name + kFileSetPartSuffix), InFolder(folder, file.name)))
            return true;
    PlatformSyncFolder(folder);
    PlatformRemoveFile(InFolder(folder, kFileSetJournal));
    return true;
}
