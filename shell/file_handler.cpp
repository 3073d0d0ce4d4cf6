/*
 * Creates, empties, deletes and lists files and folders through POSIX calls, runs the Open dialog,
 * and checks or relates path names. Names that go to the system pass through NormalizeSlashes
 * first, while the pure name checks split at either slash themselves. Emptying and listing share
 * one pattern: all names of a folder are read first, then each entry is looked up relative to the
 * open folder's descriptor. Failure comes back as false or an empty string; CreateFile and
 * FindFiles also show a message box when the open fails.
 */
#include "shell/file_handler.h"

#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/timer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A time gmtime_r cannot convert gives all zeros. struct tm counts years from 1900 and months from
// 0, so 124 and 0 become 2024 and 1; its weekday already starts at Sunday = 0. Nanoseconds are
// cut, not rounded: 1999999 gives 1 ms.
SYSTEMTIME ToSystemTime(const struct timespec& ts) {
    SYSTEMTIME t{};
    struct tm tm {};
    time_t secs = ts.tv_sec;
    if (!gmtime_r(&secs, &tm)) return t;
    t.wYear = static_cast<std::uint16_t>(tm.tm_year + 1900);
    t.wMonth = static_cast<std::uint16_t>(tm.tm_mon + 1);
    t.wDayOfWeek = static_cast<std::uint16_t>(tm.tm_wday);
    t.wDay = static_cast<std::uint16_t>(tm.tm_mday);
    t.wHour = static_cast<std::uint16_t>(tm.tm_hour);
    t.wMinute = static_cast<std::uint16_t>(tm.tm_min);
    t.wSecond = static_cast<std::uint16_t>(tm.tm_sec);
    t.wMilliseconds = static_cast<std::uint16_t>(ts.tv_nsec / 1000000);
    return t;
}

// Deletes everything inside the open folder dirFd. Links are removed as
// links: nothing outside the folder is ever reached through one.
bool EmptyFolderAt(int dirFd) {
    // closedir also closes the descriptor its stream was made from, and dirFd is still needed for
    // the removals below, so the listing works on a duplicate. Both share one read position, so
    // callers must pass a freshly opened folder; they also close dirFd themselves.
    int listFd = ::dup(dirFd);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    // fdopendir takes over listFd only when it succeeds.
    if (!dir) {
        ::close(listFd);
        return false;
    }
    // Names are gathered before anything is removed, because readdir gives no firm promise about
    // entries that change while it reads. Without the test for ".." the recursion would climb into
    // the parent.
    std::vector<std::string> names;
    while (struct dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(dir);

    // One failure does not stop the loop: the rest is still removed, so false can mean a partly
    // emptied folder.
    bool ok = true;
    for (const std::string& n : names) {
        struct stat st;
        if (::fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ok = false;
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes the open fail if the entry has become a link since fstatat looked
            // at it.
            int sub = ::openat(dirFd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) {
                ok = false;
                continue;
            }
            bool emptied = EmptyFolderAt(sub);
            ::close(sub);
            // AT_REMOVEDIR acts like rmdir, which refuses a folder that still holds something, so
            // the contents must go first.
            if (!emptied || ::unlinkat(dirFd, n.c_str(), AT_REMOVEDIR) != 0) ok = false;
        } else if (::unlinkat(dirFd, n.c_str(), 0) != 0) {
            ok = false;
        }
    }
    return ok;
}

// The extension after the last ".", with A to Z lowered; false when none.
bool LoweredExtension(const std::string& name, std::string& ext) {
    // "a.tar.GZ" gives "gz", and "name." gives an empty extension but still true. Pass a bare
    // name: a dot in a folder part would count too.
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    ext = name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return true;
}

// Compares the extension with each whole word of filter. For "tga bmp" and "x.BMP", characters 0
// to 2 fail, then start moves to 4 and "bmp" matches. Only the name is lowered, so a capital in
// filter can't match. A name without a dot passes only the empty filter.
bool FilterAccepts(const std::string& filter, const std::string& name) {
    if (filter.empty()) return true;
    std::string ext;
    if (!LoweredExtension(name, ext)) return false;
    size_t start = 0;
    while (start <= filter.size()) {
        size_t end = filter.find(' ', start);
        if (end == std::string::npos) end = filter.size();
        // The length test skips the empty words that doubled blanks leave, which would otherwise
        // match a name ending in a dot.
        if (end > start && filter.compare(start, end - start, ext) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Folds only A to Z and compares other bytes as unsigned values. When one name begins the other,
// the shorter comes first: "map" before "map1".
int CompareNoCase(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
        int ca = lower(static_cast<unsigned char>(a[i]));
        int cb = lower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return 0;
}

// Listing order: "." and ".." first, then by name ignoring case, as the
// players' file systems always listed folders.
bool ListingBefore(const std::string& a, const std::string& b) {
    auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    int c = CompareNoCase(a, b);
    // Names differing only in case fall back to byte order, "Map" before "map", so the result
    // doesn't depend on the order readdir gave.
    return c != 0 ? c < 0 : a < b;
}

} // namespace

bool CFileHandler::CreateFile(const std::string& name) {
    // An empty name skips the open and takes the same message path as a failed one.
    int fd = name.empty() ? -1
                          : ::open(NormalizeSlashes(name).c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ShowMessageBox("Could Not Create: " + name, "CFileHandler::CreateFile( ) Error",
                       MB_OK | MB_ICONWARNING);
        return false;
    }
    return ::close(fd) == 0;
}

// Makes one level only: mkdir fails when the parent is missing. An existing folder counts as
// failure unless emptyIfExists is set.
bool CFileHandler::CreateDirectory(const std::string& name, bool emptyIfExists) {
    if (name.empty()) return false;
    const std::string path = NormalizeSlashes(name);
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // errno must be read before any other call can overwrite it.
    if (!emptyIfExists || errno != EEXIST) return false;

    // Emptying the root (or a link to it) is never what a caller meant.
    char real[PATH_MAX];
    // realpath resolves ".." and links first, so a spelling such as "/data/.." is caught as "/"
    // too.
    if (!::realpath(path.c_str(), real) || std::string(real) == "/") return false;

    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false; // a file of that name: not ours to empty
    bool ok = EmptyFolderAt(fd);
    ::close(fd);
    return ok;
}

bool CFileHandler::DeleteFile(const std::string& name) {
    return !name.empty() && ::unlink(NormalizeSlashes(name).c_str()) == 0;
}

// A folder's own record comes before those of its contents. With flags 6 and filter "txt", a
// folder holding "b.txt" and "A", itself holding "c.txt", yields ".", "..", "A", "c.txt", "b.txt".
// The filter applies to files, not folders.
bool CFileHandler::FindFiles(std::vector<FileRecord>& records, const std::string& folder,
                             const std::string& filter, int flags) {
    std::string base = folder;
    if (base.empty() || !IsSeparator(base.back())) base += '/';

    DIR* dir = ::opendir(NormalizeSlashes(base).c_str());
    if (!dir) {
        ShowMessageBox("Invalid Directory: " + base, "CFileHandler::FindFiles Error", MB_OK);
        return false;
    }
    std::vector<std::string> names;
    while (struct dirent* e = ::readdir(dir)) names.emplace_back(e->d_name);
    std::sort(names.begin(), names.end(), ListingBefore);

    // This descriptor belongs to dir, so closedir must wait until the loop is done.
    const int dirFd = ::dirfd(dir);
    for (const std::string& n : names) {
        struct stat lst, st;
        if (::fstatat(dirFd, n.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // A link reports what it points at, but is never descended into.
        const bool link = S_ISLNK(lst.st_mode);
        // A link whose target can't be read falls back to the link's own data, so it is listed
        // like a file.
        if (!link || ::fstatat(dirFd, n.c_str(), &st, 0) != 0) st = lst;

        FileRecord rec{n, ToSystemTime(st.st_mtim), S_ISDIR(st.st_mode)};
        if (n == "." || n == "..") {
            if (!(flags & FIND_NO_DOT_ENTRIES)) records.push_back(rec);
        } else if (rec.folder) {
            if (flags & FIND_FOLDERS) records.push_back(rec);
            // Following a link to a parent folder could send the walk round in circles. The added
            // flag leaves dot entries to the outermost folder.
            if ((flags & FIND_RECURSE) && !link)
                FindFiles(records, base + n, filter, flags | FIND_NO_DOT_ENTRIES);
        } else if (FilterAccepts(filter, n)) {
            records.push_back(rec);
        }
    }
    ::closedir(dir);
    return true;
}

std::string CFileHandler::ListFolder(const std::string& defaultExtension, const char* filter,
                                     const std::string& initialFolder, const std::string& title) {
    const std::string cwd = PlatformCurrentDirectory();

    FileDialogRequest request;
    request.title = title;
    request.initialDirectory = NormalizeSlashes(initialFolder);
    request.defaultExtension = defaultExtension;
    // Walks the packed pairs. With "Maps\0*.map\0\0", p moves 5 to the pattern, then 6 to the
    // closing empty string, which ends the loop. A null filter adds none.
    for (const char* p = filter; p && *p;) {
        FileDialogFilter f;
        f.description = p;
        p += f.description.size() + 1;
        if (!*p) break; // a description without its pattern ends the list
        f.pattern = p;
        p += f.pattern.size() + 1;
        request.filters.push_back(f);
    }

    std::string path;
    bool chosen = RunFileDialog(request, path);
    // The dialog may wander the current folder; relative data paths need it back.
    bool restored = cwd.empty() || ::chdir(cwd.c_str()) == 0;
    (void)restored; // nothing better to do when the old folder has gone
    return chosen ? path : std::string();
}

namespace {

// weakly_canonical resolves links in the part that exists and treats the rest as text, so a file
// not yet written works too. Errors give an empty path instead of an exception.
std::filesystem::path CanonicalPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(NormalizeSlashes(path), error);
    if (error) return {};
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    if (error) return {};
    return canonical.lexically_normal();
}

} // namespace

std::string PathInsideFolder(const std::string& folder, const std::string& file) {
    if (folder.empty() || file.empty()) return {};
    const std::filesystem::path base = CanonicalPath(folder);
    const std::filesystem::path full = CanonicalPath(file);
    if (base.empty() || full.empty()) return {};
    // The parts of each, without the empty one a trailing separator leaves.
    auto parts = [](const std::filesystem::path& p) {
        std::vector<std::filesystem::path> out;
        for (const std::filesystem::path& part : p)
            if (!part.empty()) out.push_back(part);
        return out;
    };
    const std::vector<std::filesystem::path> baseParts = parts(base);
    const std::vector<std::filesystem::path> fileParts = parts(full);
    // Besides refusing the folder itself, this keeps std::equal below from reading past the end of
    // fileParts.
    if (fileParts.size() <= baseParts.size()) return {};
    if (!std::equal(baseParts.begin(), baseParts.end(), fileParts.begin())) return {};
    std::filesystem::path relative;
    // For "/g/data" and "/g/data/maps/a.map" the counts are 3 and 5, so parts 3 and 4 give
    // "maps/a.map".
    for (std::size_t i = baseParts.size(); i < fileParts.size(); ++i) relative /= fileParts[i];
    return relative.generic_string();
}

std::string StripDirectory(const std::string& path) {
    size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

bool IsValidFileName(const std::string& name, bool allowDots, bool allowSeparators) {
    if (name.empty() || name[0] == '.' || name[0] == ' ') return false;
    // A leading separator would make the name absolute.
    if (IsSeparator(name[0])) return false;
    size_t partStart = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // As a signed char, a byte above 0x7F would be negative and count as a control character.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
        switch (c) {
        case '"': case ':': case '<': case '>': case '|':
            return false;
        case '.':
            if (!allowDots) return false;
            break;
        case '/': case '\\':
            // Index i - 1 is valid because a separator in first place was refused above.
            if (!allowSeparators || IsSeparator(name[i - 1])) return false;
            // partStart marks where the current part began. In "a/../b" the separator at 4 closes
            // the part from 2, which is ".." and is refused; "a/..b/c" passes.
            if (name.compare(partStart, i - partStart, "..") == 0) return false;
            partStart = i + 1;
            break;
        default:
            break;
        }
    }
    // The last part has no separator after it, so "a/.." is caught here.
    return name.compare(partStart, std::string::npos, "..") != 0;
}
