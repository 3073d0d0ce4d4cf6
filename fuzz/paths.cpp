// Path joining, the one gate for file names from data, scripts, saves and
// the network: the first byte splits a base folder from a name. A joined
// path always lies under its base, with no ".." part and no control byte.
#include "fuzz/support/fuzz_support.h"

#include "platform/paths.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (size == 0) return 0;
    const std::size_t split = std::min<std::size_t>(data[0], size - 1);
    const std::string base(reinterpret_cast<const char*>(data + 1), split);
    const std::string name(reinterpret_cast<const char*>(data + 1 + split), size - 1 - split);
    std::string out = "untouched";
    if (!ResolvePath(base, name, out)) {
        FUZZ_CHECK(out == "untouched");
        return 0;
    }
    std::string prefix = NormalizeSlashes(base);
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    FUZZ_CHECK(out.compare(0, prefix.size(), prefix) == 0);
    FUZZ_CHECK(out.size() <= kMaxPathTotal);
    const std::string rest = "/" + out.substr(prefix.size()) + "/";
    FUZZ_CHECK(rest.find("/../") == std::string::npos);
    for (char c : rest) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F && c != '\\');
    return 0;
}
