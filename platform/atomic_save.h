// Saving never destroys a good file: the writer fills a temporary file in the
// target's folder, which replaces the target only when every write, the flush
// and the close succeeded. On any failure the target is left as it was and
// error (when given) takes the system's reason, an errno value (0 when the
// writer itself gave up). The bytes go through the file layer
// (platform/file_writes.h).
#pragma once

#include <functional>
#include <ostream>
#include <string>

bool AtomicSave(const std::string& path, const std::function<bool(std::ostream&)>& write, int* error = nullptr);
bool AtomicSaveBytes(const std::string& path, const std::string& bytes, int* error = nullptr);
