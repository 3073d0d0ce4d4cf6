// The world view's received payloads: a Create and then an Update naming the
// level, applied to a view that knows its world, as a receiving end does; a
// named level is looked for in the private folder (path_level).
#include "fuzz/support/fuzz_support.h"

#include "world/kest_world.h"
#include "world/world_net_view.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzFolderVars({"path_level"});
    if (size > 1 << 20) return 0;
    std::vector<std::uint8_t> bytes(data, data + size);
    CKestWorld world;
    CWorldNetView view;
    view.world = &world;
    // The first half is the Create payload, the rest the Update's.
    const int half = static_cast<int>(size / 2);
    view.ApplyCreate(NetMessage::Borrow(bytes.data(), half));
    view.ApplyUpdate(NetMessage::Borrow(bytes.data() + half, static_cast<int>(size) - half));
    // A name is taken only with its NUL, and never runs past the payload.
    FUZZ_CHECK(view.levelName.find('\0') == std::string::npos);
    FUZZ_CHECK(view.levelName.size() <= size);
    FUZZ_CHECK(view.world == &world);
    return 0;
}
