// The land changer's record in level files, read by a changer standing on a
// small terrain as the level reader would leave it; a record that loads is
// worked for a few frames (its radii held to the terrain), then saved and
// read again to the same bytes.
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

    std::stringstream saved;
    FUZZ_CHECK(changer.Save(saved));
    CLandChanger again;
    terrain.Add(&again);
    FUZZ_CHECK(again.Load(saved));
    std::ostringstream resaved;
    FUZZ_CHECK(again.Save(resaved) && resaved.str() == saved.str());

    for (int frame = 0; frame < 3 && !changer.dead; ++frame) changer.Update(0.1f);
    return 0;
}
