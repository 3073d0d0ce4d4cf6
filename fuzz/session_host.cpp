// A live host's session fed any sequence of what peers can do: connect,
// send a connect packet (well formed or not), send replication messages
// (well formed or not), ask for the session with datagrams, go, and let
// frames pass. The input is the script, an operation byte and its bytes at
// a time. Nothing may crash or hang, and the host's world afterwards must
// equal the world of the same run without the peers' messages and queries,
// so that only joining and leaving (a character each) reaches it. A message
// from a connection that has sent no connect packet since it connected is
// part of joining (the host refuses such a connection) and goes in both.
#include "fuzz/support/session_fuzz.h"

#include "characters/character.h"
#include "net/session_packets.h"
#include "physics/object_ref.h"
#include "platform/random.h"
#include "script/script_runtime.h"
#include "world/replication/view_message.h"

#include <memory>
#include <sstream>

namespace {

// At most this many operations run between two frames, so that no queue
// fills and holds back the control packets of one run and not the other.
constexpr int kOperationsPerFrame = 32;
constexpr int kMostFrames = 64;

// The world as it stands: its level body and every character's record.
std::string WorldState(CKestWorld& world) {
    std::ostringstream out;
    FUZZ_CHECK(world.WriteLevelBody(out));
    for (CWorldCharacter* character : world.Characters()) FUZZ_CHECK(character->Save(out));
    return out.str();
}

// A replication message a peer could send: well formed (Create, Delete or
// an Update of a small view index) or any bytes.
std::vector<std::uint8_t> PeerMessage(FuzzBytes& in) {
    const std::uint8_t kind = in.Byte();
    std::vector<std::uint8_t> payload = in.Block();
    const NetMessage body(payload.data(), static_cast<int>(payload.size()));
    std::unique_ptr<NetMessage> message;
    const auto index = static_cast<std::uint16_t>(in.Byte() % 8);
    switch (kind % 4) {
    case 0: message = ViewMessage::BuildUpdate(index, &body); break;
    case 1: message = ViewMessage::BuildCreate(index, static_cast<std::uint16_t>(in.Byte() % 4), &body); break;
    case 2: message = ViewMessage::BuildDelete(index, &body); break;
    default: return payload;
    }
    return {message->data, message->data + message->size};
}

// Runs the script against a fresh host; with peersSpeak false the peers'
// replication messages and queries are left out. Answers the world's state.
std::string Run(const std::uint8_t* data, std::size_t size, bool peersSpeak) {
    KestSeedRandom(1);
    const std::int64_t ids = ObjectIdCounter();
    FuzzSessionNow() = 1.0f;
    std::string state;
    {
        auto net = std::make_shared<FakeNet>();
        FuzzUniverse host;
        host.GetWorld().NewLevel("meadow", 12, 12);
        FUZZ_CHECK(host.HostOn(std::make_unique<FakeTransport>(net), "fuzz"));
        FuzzBytes in(data, size);
        const auto frame = [&] {
            net->now += 20;
            FuzzSessionNow() += 0.02f;
            host.Update(0.02f);
        };
        int frames = 0, operations = 0;
        bool waiting[4] = {}; // by peer: connected, no connect packet since
        while (!in.Done() && frames < kMostFrames) {
            const std::uint8_t op = in.Byte();
            const NetPeerId peer = 1 + (op >> 4) % 3;
            switch (op % 6) {
            case 0:
                net->Queue(NetEventKind::Connect, peer);
                waiting[peer] = true;
                break;
            case 1:
                net->Queue(NetEventKind::Disconnect, peer, 0, {}, in.Byte());
                waiting[peer] = false;
                break;
            case 2: {
                // A connect packet: of this game with some connect data, or any bytes.
                const std::uint8_t how = in.Byte();
                std::vector<std::uint8_t> bytes = in.Block();
                if (how & 1) bytes = SessionPacket::BuildConnect(CWorldUniverse::kApplicationId, bytes);
                net->Queue(NetEventKind::Receive, peer, 1, bytes);
                waiting[peer] = false;
                break;
            }
            case 3: {
                const std::vector<std::uint8_t> message = PeerMessage(in);
                if (peersSpeak || waiting[peer]) net->Queue(NetEventKind::Receive, peer, 0, message);
                break;
            }
            case 4: {
                SessionPacket::EnumQuery query;
                query.application = CWorldUniverse::kApplicationId;
                query.echo = in.Word();
                query.maxReply = in.Byte();
                std::vector<std::uint8_t> bytes = in.Block();
                if (bytes.empty()) bytes = SessionPacket::BuildEnumQuery(query);
                if (peersSpeak) net->Queue(NetEventKind::Datagram, kNoNetPeer, 0, bytes);
                break;
            }
            default:
                net->now += 100u * in.Byte();
                frame();
                ++frames;
                operations = 0;
                continue;
            }
            if (++operations == kOperationsPerFrame) {
                frame();
                ++frames;
                operations = 0;
            }
        }
        frame();
        state = WorldState(host.GetWorld());
    }
    ResetScriptRuntime();
    ObjectIdCounter() = ids;
    return state;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInput input;
    FuzzSessionGlobals();
    if (size > 4096) return 0;
    FUZZ_CHECK(Run(data, size, true) == Run(data, size, false));
    return 0;
}
