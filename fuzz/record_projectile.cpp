// The projectile's record inside level and save files (one zero byte): a
// record that loads leaves the projectile ended, and is written back to the
// byte it was read from.
#include "fuzz/support/fuzz_support.h"

#include "objects/effects/projectile.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CProjectile projectile;
    std::istringstream in(bytes);
    const bool loaded = projectile.Load(in);
    FUZZ_CHECK(projectile.Ended());
    if (!loaded) return 0;
    FUZZ_CHECK(in.tellg() == 1);
    FUZZ_CHECK(FuzzCheckRecord(projectile) == bytes.substr(0, 1));
    return 0;
}
