// The one gate for file names that come from data, scripts, saves or the
// network. The base folder is trusted (it may be absolute); only the name is
// checked: "\" reads as "/", absolute names, drive names, ".." parts and
// control characters are refused, and the joined path stays under the base.
#pragma once

#include <string>
#include <vector>

constexpr std::size_t kMaxPathName = 255;   // longest accepted name
constexpr std::size_t kMaxPathTotal = 4095; // longest joined path

// Joins base and name into out. False (out untouched) when the name is refused.
bool ResolvePath(const std::string& base, const std::string& name, std::string& out);

// "\" to "/" in a trusted path (a base folder, or a path the program built).
std::string NormalizeSlashes(std::string path);

// Whether emptying folder can only lose what lies under root (a trusted base
// such as the saves folder): folder lies strictly below root, no part of it
// below root is a link or a file, and it neither is nor holds the working
// folder or any of the kept folders (the game's data folders). Parts that do
// not exist yet pass. Relative paths are taken under the working folder, so a
// relative root and an absolute folder compare.
bool PlatformFolderSafeToEmpty(const std::string& root, const std::string& folder,
                               const std::vector<std::string>& kept);
