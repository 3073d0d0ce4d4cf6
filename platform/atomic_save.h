// Saving never destroys a good file: the writer fills a temporary file in the
// target's folder, which replaces the target only when every write, the flush
// and the close succeeded. On any failure the target is left as it was.
#pragma once

#include <functional>
#include <ostream>
#include <string>

bool AtomicSave(const std::string& path, const std::function<bool(std::ostream&)>& write);
bool AtomicSaveBytes(const std::string& path, const std::string& bytes);
