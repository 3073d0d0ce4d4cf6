// The screen effects' section of a saved game on its own (a count, then per
// effect its filter name, the base record and the filter's own record), read
// as the saved game reads it: a section that reads saves back (the rule of
// fuzz_support.h), and still does after the effects fade for a few frames.
#include "fuzz/support/fuzz_support.h"

#include "effects/screen_fx_manager.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (size > 1 << 16) return 0;
    CScreenFXManager effects;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!effects.Load(in)) return 0;
    FUZZ_CHECK(effects.Effects().size() <= CScreenFXManager::kMaxSavedEffects);
    FuzzCheckRecord(effects);
    for (int frame = 0; frame < 3; ++frame) effects.Update(0.25f);
    FuzzCheckRecord(effects);
    return 0;
}
