// The one file compiled with this checkout's paths (KEST_SOURCE_DIR and
// KEST_BINARY_DIR, set by the build on this file alone).
#include "tests/common/source_dir.h"

const char* SourceDir() { return KEST_SOURCE_DIR; }
const char* BinaryDir() { return KEST_BINARY_DIR; }
std::string SourcePath(const std::string& relative) { return KEST_SOURCE_DIR "/" + relative; }
std::string BinaryPath(const std::string& relative) { return KEST_BINARY_DIR "/" + relative; }
