// The character view's received payloads on a receiving end: the first byte
// gives the Create payload's length, the Create follows, then Update
// payloads each led by its length byte, then the Delete; the view works in a
// world registered as its registry's world context, as a client's does.
#include "fuzz/support/fuzz_support.h"

#include "net/game/character_net_proxy.h"
#include "world/kest_world.h"
#include "world/replication/view_handler.h"
#include "world/replication/view_registry.h"

#include <vector>

namespace {

class CReceivingRegistry : public CViewRegistry {
public:
    CReceivingRegistry() { SetServer(false); }
    void Send(const NetMessage&, int) override {}
};

// Each payload in a block of its own exact size, so a read past it shows.
void Apply(CCharacterNetProxy& view, const std::uint8_t* data, int size, char kind) {
    const NetMessage exact(data, size);
    const NetMessage payload = NetMessage::Borrow(exact.data, exact.size);
    if (kind == 'C')
        view.ApplyCreate(payload);
    else
        view.ApplyUpdate(payload);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    if (size < 1 || size > 4096) return 0;
    CReceivingRegistry registry;
    CKestWorld world;
    registry.RegisterContext(&world);
    world.NewLevel("fuzz", 8, 8);
    registry.AddHandler(0);
    {
        CCharacterNetProxy view;
        view.SetHandler(registry.GetHandler(0));
        std::size_t at = 1;
        const std::size_t create = std::min<std::size_t>(data[0], size - at);
        Apply(view, data + at, static_cast<int>(create), 'C');
        at += create;
        FUZZ_CHECK(world.Characters().size() <= 1);
        while (at < size) {
            const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
            Apply(view, data + at + 1, static_cast<int>(length), 'U');
            at += 1 + length;
        }
        view.ApplyDelete(NetMessage{});
        FUZZ_CHECK(world.Characters().empty());
        view.SetHandler(nullptr);
    }
    return 0;
}
