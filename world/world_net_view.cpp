#include "world/world_net_view.h"

#include "world/kest_world.h"
#include "world/replication/view_registry.h"

#include <cstring>

namespace {

class CWorldViewMaker : public CViewMaker {
public:
    std::unique_ptr<CViewBase> Create() override { return std::make_unique<CWorldNetView>(); }
};

// The world's context id is taken before the program entry, as the world is
// the one context class.
const struct WorldContextIdMaker {
    WorldContextIdMaker() { GetWorldContextId(); }
} s_worldContextId;

} // namespace

CViewMaker& GetWorldViewMaker() {
    static CWorldViewMaker maker;
    return maker;
}

CWorldNetView::CWorldNetView() : CViewBase(GetWorldViewMaker().Index()) {}

std::unique_ptr<NetMessage> CWorldNetView::MakeUpdate() {
    if (!Handler() || !world || world->LevelName() == levelName) return nullptr;
    levelName = world->LevelName();
    return std::make_unique<NetMessage>(levelName.c_str(), static_cast<int>(levelName.size()) + 1);
}

std::unique_ptr<NetMessage> CWorldNetView::MakeCreate() { return MakeUpdate(); }

std::unique_ptr<NetMessage> CWorldNetView::MakeDelete() { return nullptr; }

void CWorldNetView::ApplyUpdate(const NetMessage& payload) {
    if (!world || !payload.data || payload.size <= 0) return;
    // The authoritative end decides its level; a peer does not.
    if (CViewRegistry* registry = Registry(); registry && registry->IsServer()) return;
    // Received bytes: a name is taken only with its terminating NUL.
    const void* end = std::memchr(payload.data, 0, static_cast<std::size_t>(payload.size));
    if (!end) return;
    levelName.assign(reinterpret_cast<const char*>(payload.data),
                     static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - payload.data));
    // The reader takes the name through the path resolver; a level found
    // nowhere leaves the world as it is.
    world->ReadLevel(levelName, "");
}

void CWorldNetView::ApplyCreate(const NetMessage& payload) {
    CViewRegistry* registry = Registry();
    if (registry) world = dynamic_cast<CKestWorld*>(registry->GetContext(GetWorldContextId().id));
    ApplyUpdate(payload);
}

void CWorldNetView::ApplyDelete(const NetMessage&) {}

bool CWorldNetView::WantsUpdates() const { return CViewBase::WantsUpdates(); }
