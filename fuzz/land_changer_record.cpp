// The land changer's record in level files, read by a changer standing on a
// small terrain as the level reader would leave it; a record that loads
// saves back (the rule of fuzz_support.h), and still does after a few
// frames of work (its radii held to the terrain).
#include "fuzz/support/fuzz_support.h"

#include "terrain/terrain.h"
#include "world/land_changer.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CTerrain terrain;
    terrain.Resize(12, 8, 1.0f, 1.0f);
    CLandChanger changer;
    terrain.Add(&changer);
    std::istringstream in(bytes);
    if (!changer.Load(in)) return 0;
    FUZZ_CHECK(changer.radius <= 12 && changer.innerRadius <= changer.radius);

    const auto savesBack = [&] {
        FuzzCheckSavesBack([&](std::ostream& out) { return changer.Save(out); },
                           [&](std::istream& saved, std::ostream& out) {
                               CLandChanger again;
                               terrain.Add(&again);
                               return again.Load(saved) && again.Save(out);
                           });
    };
    savesBack();
    for (int frame = 0; frame < 3 && !changer.dead; ++frame) changer.Update(0.1f);
    savesBack();
    return 0;
}
