// PlatformFolderSafeToEmpty: the check made before a folder named from data
// (a game's save folder) is emptied.

#include "platform/paths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether inner is outer or lies under it; both canonical.
bool WithinOrSame(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o) return false;
    return true;
}

fs::path Trimmed(const std::string& text) {
    std::string t = NormalizeSlashes(text);
    while (t.size() > 1 && t.back() == '/') t.pop_back();
    return fs::path(t.empty() ? "." : t).lexically_normal();
}

// Under the working folder when relative, so that a relative root and an
// absolute folder (the working folder + the root + a name) compare.
fs::path Absolute(const std::string& text) {
    std::error_code ec;
    fs::path p = fs::absolute(Trimmed(text), ec);
    if (ec) return Trimmed(text);
    p = p.lexically_normal();
    if (p.filename().empty() && p.has_relative_path()) p = p.parent_path();
    return p;
}

} // namespace

bool PlatformFolderSafeToEmpty(const std::string& root, const std::string& folder,
                               const std::vector<std::string>& kept) {
    if (folder.empty()) return false;
    const fs::path base = Absolute(root);
    const fs::path target = Absolute(folder);
    const fs::path rest = target.lexically_relative(base);
    if (rest.empty() || rest == ".") return false;
    for (const fs::path& part : rest)
        if (part == ".." || part == "." || part.empty()) return false;

    // Walk down from the root without following a link.
    std::error_code ec;
    fs::path at = base;
    for (const fs::path& part : rest) {
        at /= part;
        const fs::file_status status = fs::symlink_status(at, ec);
        if (ec || status.type() == fs::file_type::not_found) return true; // nothing there to lose
        if (status.type() != fs::file_type::directory) return false;
    }

    const fs::path real = fs::canonical(target, ec);
    if (ec) return false;
    const fs::path cwd = fs::current_path(ec);
    if (!ec && WithinOrSame(fs::canonical(cwd, ec), real)) return false;
    if (fs::path realRoot = fs::canonical(base, ec); !ec && WithinOrSame(realRoot, real)) return false;
    for (const std::string& keep : kept) {
        if (keep.empty()) continue;
        const fs::path k = fs::canonical(Trimmed(keep), ec);
        if (!ec && WithinOrSame(k, real)) return false;
    }
    return true;
}
