// Writing a file without ever losing the one already there: the bytes go to
// a temporary file in the same folder, which replaces the target only when
// every write, the flush to disk and the close succeeded.
#pragma once

#include <string>

bool WriteFileAtomically(const std::string& path, const std::string& bytes);
