// A client's session fed any sequence of what its host can send: the
// welcome (well formed or not), view Creates, Updates and Deletes of the
// character, world and obstacle views (well formed or not, in any order,
// to any of a few view indices), level changes through the world view (to
// one of two small levels in the level folder, or to a name from the
// input), and the end of the session, with frames between. The input is
// the script, an operation byte and its bytes at a time. Nothing may crash
// or hang; after every frame, while the session runs, each character and
// obstacle of the client's world belongs to exactly one live view.
#include "fuzz/support/session_fuzz.h"

#include "characters/character.h"
#include "fuzz/support/obstacle_descriptions.h"
#include "net/game/character_net_proxy.h"
#include "net/session_packets.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_net_view.h"
#include "physics/object_ref.h"
#include "platform/random.h"
#include "render/resource_list.h"
#include "script/script_runtime.h"
#include "world/level_descriptions.h"
#include "world/level_file.h"
#include "world/replication/view_message.h"
#include "world/world_net_view.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

constexpr int kMostFrames = 64;
constexpr int kViewIndices = 6;

// Two small levels the world view can name: "meadow" and "caves".
void WriteLevels() {
    static bool written = false;
    if (written) return;
    written = true;
    FuzzFolderVars({"path_level"});
    for (const char* name : {"meadow", "caves"}) {
        CKestWorld world;
        world.NewLevel(name, 6, 4);
        std::ostringstream out;
        ResourceList none;
        ResetResourceList(none);
        FUZZ_CHECK(WriteLevelHeader(out, {}) && none.Save(out) && world.WriteLevelBody(out));
        FuzzWriteFile(std::string(name) + kLevelFileExtension, out.str());
    }
}

// The payload of a view message: a level name for the world view, or bytes.
std::vector<std::uint8_t> Payload(FuzzBytes& in) {
    const std::uint8_t how = in.Byte();
    if ((how & 3) != 3) return in.Block();
    const char* const names[] = {"meadow", "caves", "../meadow"};
    const char* name = names[(how >> 2) % 3];
    return {name, name + std::char_traits<char>::length(name) + 1};
}

std::vector<std::uint8_t> HostMessage(FuzzBytes& in) {
    const std::uint8_t kind = in.Byte();
    const auto index = static_cast<std::uint16_t>(in.Byte() % kViewIndices);
    std::vector<std::uint8_t> payload = Payload(in);
    const NetMessage body(payload.data(), static_cast<int>(payload.size()));
    std::unique_ptr<NetMessage> message;
    switch (kind % 4) {
    case 0: message = ViewMessage::BuildCreate(index, static_cast<std::uint16_t>(in.Byte() % 4), &body); break;
    case 1: message = ViewMessage::BuildUpdate(index, &body); break;
    case 2: message = ViewMessage::BuildDelete(index, &body); break;
    default: return payload;
    }
    return {message->data, message->data + message->size};
}

// While the session runs, every character and obstacle of the world
// belongs to exactly one live view (a view lets go of what its world no
// longer lists when it next looks, so it may still name such a thing).
void CheckBound(FuzzUniverse& client) {
    CViewHandler* handler = client.GetHandler(0);
    if (!handler) return;
    std::vector<const void*> held;
    for (int i = 0; i < handler->ViewTableSize(); ++i) {
        CViewBase* view = handler->View(i);
        if (auto* character = dynamic_cast<CCharacterNetProxy*>(view); character && character->Character())
            held.push_back(static_cast<CWorldCharacter*>(character->Character()));
        if (auto* obstacle = dynamic_cast<CObstacleNetView*>(view); obstacle && obstacle->Obstacle())
            held.push_back(static_cast<CWorldObstacle*>(obstacle->Obstacle()));
    }
    CKestWorld& world = client.GetWorld();
    const auto once = [&](const void* listed) { return std::count(held.begin(), held.end(), listed) == 1; };
    for (CWorldCharacter* c : world.Characters()) FUZZ_CHECK(once(c));
    for (CWorldObstacle* o : world.Obstacles()) FUZZ_CHECK(once(o));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzSessionGlobals();
    FuzzObstacleDescriptions();
    WriteLevels();
    if (size > 4096) return 0;
    KestSeedRandom(1);
    const std::int64_t ids = ObjectIdCounter();
    FuzzSessionNow() = 1.0f;
    {
        auto net = std::make_shared<FakeNet>();
        FuzzUniverse client;
        client.GetWorld().NewLevel("meadow", 6, 4);
        FUZZ_CHECK(client.JoinOn(std::make_unique<FakeTransport>(net), NetAddress{0x0100007F, 9}, {}));
        const NetPeerId host = 1;
        FuzzBytes in(data, size);
        for (int frames = 0; !in.Done() && frames < kMostFrames;) {
            const std::uint8_t op = in.Byte();
            switch (op % 6) {
            case 0: net->Queue(NetEventKind::Connect, host); break;
            case 1: {
                // The welcome: well formed with an id, or any bytes.
                const std::uint8_t how = in.Byte();
                std::vector<std::uint8_t> bytes = in.Block();
                if (how & 1) bytes = SessionPacket::BuildWelcome(in.Byte());
                net->Queue(NetEventKind::Receive, host, 1, bytes);
                break;
            }
            case 2:
            case 3: net->Queue(NetEventKind::Receive, host, 0, HostMessage(in)); break;
            case 4: net->Queue(NetEventKind::Disconnect, host, 0, {}, in.Byte()); break;
            default:
                net->now += 20u + in.Byte();
                FuzzSessionNow() += 0.02f;
                client.Update(0.02f);
                CheckBound(client);
                ++frames;
                break;
            }
        }
        client.Update(0.02f);
        CheckBound(client);
    }
    ResetScriptRuntime();
    ObjectIdCounter() = ids;
    return 0;
}
