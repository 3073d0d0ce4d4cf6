/*
 * Joins a name onto a base by text alone, never asking the file system: the name is checked whole,
 * cut at slashes, then rebuilt from the parts that remain.
 */
#include "platform/paths.h"

#include <vector>

std::string NormalizeSlashes(std::string path) {
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool ResolvePath(const std::string& base, const std::string& name, std::string& out) {
    if (name.empty() || name.size() > kMaxPathName) return false;
    std::string n = NormalizeSlashes(name);
    if (n.front() == '/') return false;
    if (n.size() >= 2 && n[1] == ':') return false; // "C:..." names a drive
    for (char c : n) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
    }
    // Walk the parts: "." and empty parts drop out, ".." is refused.
    std::vector<std::string> parts;
    size_t start = 0;
    // With "a//./b" the parts kept are "a" and "b"; the last turn sets start to one past the size,
    // which ends the loop.
    while (start <= n.size()) {
        size_t end = n.find('/', start);
        if (end == std::string::npos) end = n.size();
        std::string part = n.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    // A name such as "." or "./" leaves no parts and is refused, so the base itself is never the
    // answer.
    if (parts.empty()) return false;
    std::string joined = NormalizeSlashes(base);
    if (!joined.empty() && joined.back() != '/') joined += '/';
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) joined += '/';
        joined += parts[i];
    }
    if (n.back() == '/') joined += '/';
    if (joined.size() > kMaxPathTotal) return false;
    out = joined;
    return true;
}
