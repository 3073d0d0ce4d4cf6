// The one gate for file names that come from data, scripts, saves or the
// network. The base folder is trusted (it may be absolute); only the name is
// checked: "\" reads as "/", absolute names, drive names, ".." parts and
// control characters are refused, and the joined path stays under the base.
#pragma once

#include <string>

constexpr std::size_t kMaxPathName = 255;   // longest accepted name
constexpr std::size_t kMaxPathTotal = 4095; // longest joined path

// Joins base and name into out. False (out untouched) when the name is refused.
bool ResolvePath(const std::string& base, const std::string& name, std::string& out);

// "\" to "/" in a trusted path (a base folder, or a path the program built).
std::string NormalizeSlashes(std::string path);
