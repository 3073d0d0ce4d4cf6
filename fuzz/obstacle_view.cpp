// The obstacle view's received payloads on a receiving end: a Create, an
// Update and a Delete cut from the input (its first byte gives the Create's
// length), applied to a view in a receiving registry whose world context
// knows the rock and lamp descriptions.
#include "fuzz/support/fuzz_support.h"

#include "fuzz/support/obstacle_descriptions.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_net_view.h"
#include "script/global_var.h"
#include "world/kest_world.h"
#include "world/replication/view_registry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class ReceivingRegistry : public CViewRegistry {
public:
    ReceivingRegistry() { SetServer(false); }
    void Send(const NetMessage&, int) override {}
};

// The view's obstacle is none or one its world lists.
bool BoundToListed(const CObstacleNetView& view, const CKestWorld& world) {
    if (!view.Obstacle()) return true;
    for (CWorldObstacle* o : world.Obstacles())
        if (dynamic_cast<CObstacle*>(o) == view.Obstacle()) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzObstacleDescriptions();
    if (size == 0 || size > 1 << 16) return 0;
    for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    const int createSize = std::min<int>(data[0] % 16, static_cast<int>(bytes.size()));

    ReceivingRegistry registry;
    CKestWorld world;
    FUZZ_CHECK(registry.RegisterContext(&world));
    CViewHandler* handler = registry.GetHandler(registry.AddHandler(0));
    FUZZ_CHECK(handler != nullptr);
    CObstacleNetView view;
    view.SetHandler(handler);

    view.ApplyCreate(NetMessage::Borrow(bytes.data(), createSize));
    FUZZ_CHECK(world.Obstacles().size() <= 1 && BoundToListed(view, world));
    view.ApplyUpdate(NetMessage::Borrow(bytes.data() + createSize, static_cast<int>(bytes.size()) - createSize));
    FUZZ_CHECK(BoundToListed(view, world));
    // Received centres stay within the payload's range.
    FUZZ_CHECK(std::fabs(view.LastX()) <= 327.68f && std::fabs(view.LastY()) <= 327.68f);
    view.ApplyDelete(NetMessage());
    FUZZ_CHECK(view.Obstacle() == nullptr && world.Obstacles().empty());
    view.SetHandler(nullptr);
    registry.UnregisterContext(&world);
    return 0;
}
