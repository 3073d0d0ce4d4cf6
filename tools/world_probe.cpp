// One end of a game's session on 127.0.0.1, each end on the bundled data
// (the globals file and the intro's level), printing every packet it sends
// and receives in hex ("sent chN <hex>", "received chN <hex>"). Run from the
// repository root; the two-process test runs one of each.
//
//   world_probe host
//       hosts and prints "port N"; makes the local player's character (the
//       camera follows it); once a player joined ("joined N") moves that
//       character once round a circle, stops it and prints "stopped X Y";
//       after the player left ("left N") prints "characters" and the owner of
//       every character left, and exits 0 (1 when nobody joins and leaves
//       within 30 s).
//   world_probe join PORT
//       joins and prints "welcome N"; once both characters are there prints
//       "camera follows N" (the owner of the character its camera follows);
//       waits until the host's character has stood still for a second, lets
//       the correction bring its body to rest (15 s at most), prints "moves N" (the corrections it
//       received), "host character target X Y" (where the host said it
//       stands) and "host character at X Y" (where it stands here), leaves
//       and exits 0 (1 on a time-out).
// Each end dresses every character it sees as the shipped player's figure
// (its body, drag and ground friction; no controller), as a game does
// before it plays one: a bare character has no drag and would swing about
// the place its corrections pull it to.
#include "characters/character.h"
#include "net/game/character_net_proxy.h"
#include "net/game/world_universe.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"
#include "platform/timer.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "world/level_descriptions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr float kDt = 0.02f;

std::string Hex(const void* data, int size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (int i = 0; i < size; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

void Line(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// The session's own transport, printing what passes through it.
class CPrintingTransport final : public CNetTransport {
public:
    explicit CPrintingTransport(std::unique_ptr<CNetTransport> inner) : m_inner(std::move(inner)) {}
    bool Service(NetEvent& event) override {
        if (!m_inner->Service(event)) return false;
        if (event.kind == NetEventKind::Receive)
            Line("received ch" + std::to_string(event.channel) + " " + Hex(event.data, event.size));
        return true;
    }
    NetPeerId Connect(const NetAddress& address) override { return m_inner->Connect(address); }
    bool Send(NetPeerId peer, int channel, const void* data, int size) override {
        Line("sent ch" + std::to_string(channel) + " " + Hex(data, size));
        return m_inner->Send(peer, channel, data, size);
    }
    bool SendDatagram(const NetAddress& to, const void* data, int size) override {
        return m_inner->SendDatagram(to, data, size);
    }
    void Disconnect(NetPeerId peer, std::uint32_t code) override { m_inner->Disconnect(peer, code); }
    void Flush() override { m_inner->Flush(); }
    bool Restart() override { return m_inner->Restart(); }
    int QueuedBytes(NetPeerId peer) const override { return m_inner->QueuedBytes(peer); }
    int RoundTripMs(NetPeerId peer) const override { return m_inner->RoundTripMs(peer); }
    std::uint32_t NowMs() const override { return m_inner->NowMs(); }
    NetAddress BoundAddress() const override { return m_inner->BoundAddress(); }

private:
    std::unique_ptr<CNetTransport> m_inner;
};

class CProbeUniverse : public CWorldUniverse {
public:
    CProbeUniverse() : CWorldUniverse(nullptr) {
        SessionOptions options;
        options.timeoutMinimumMs = 2000;
        options.timeoutMaximumMs = 5000;
        SetOptions(options);
    }
    bool HostPrinting() {
        NetAddress where;
        if (!PlatformResolveNetAddress("127.0.0.1", 0, where)) return false;
        auto inner = PlatformCreateNetTransport(TransportSettings(true, where));
        return inner && HostOn(std::make_unique<CPrintingTransport>(std::move(inner)), "Tarrowmere");
    }
    bool JoinPrinting(int port) {
        NetAddress where;
        if (port < 1 || port > 0xFFFF || !PlatformResolveNetAddress("127.0.0.1", static_cast<std::uint16_t>(port), where))
            return false;
        auto inner = PlatformCreateNetTransport(TransportSettings(false, NetAddress{}));
        return inner && JoinOn(std::make_unique<CPrintingTransport>(std::move(inner)), where, {});
    }
    void JoinLocalPlayer() { CWorldUniverse::OnPlayerJoined(0); }

    int joined = 0;
    int left = 0;

protected:
    void OnPlayerJoined(int id) override {
        Line("joined " + std::to_string(id));
        joined = id;
        CWorldUniverse::OnPlayerJoined(id);
    }
    void OnPlayerLeft(int id) override {
        Line("left " + std::to_string(id));
        left = id;
        CWorldUniverse::OnPlayerLeft(id);
    }
};

CCharacter* CharacterOf(CKestWorld& world, int owner) {
    for (CWorldCharacter* c : world.Characters())
        if (c->CreationValue() == owner) return dynamic_cast<CCharacter*>(c);
    return nullptr;
}

// Dresses the characters not seen before with the player's file; the
// human steering it names is not for a figure in a probe.
void DressNewCharacters(CKestWorld& world) {
    static std::set<const CWorldCharacter*> dressed;
    for (CWorldCharacter* c : world.Characters()) {
        auto* character = dynamic_cast<CCharacter*>(c);
        if (!character || !dressed.insert(c).second) continue;
        character->LoadNpcFile("player");
        character->ClearControllers();
    }
}

// Runs frames in real time until done() or the bound; false on the bound.
template <class Step>
bool Run(CProbeUniverse& universe, Step step, double seconds = 30.0) {
    const double until = PlatformMilliseconds() + seconds * 1000.0;
    while (PlatformMilliseconds() < until) {
        const double start = PlatformMilliseconds();
        DressNewCharacters(universe.GetWorld());
        if (step()) return true;
        universe.Update(kDt);
        const double spent = PlatformMilliseconds() - start;
        if (spent < kDt * 1000.0) PlatformSleep(static_cast<unsigned>(kDt * 1000.0 - spent));
    }
    return false;
}

int HostMain(CProbeUniverse& universe) {
    if (!universe.HostPrinting()) return 1;
    Line("port " + std::to_string(universe.BoundAddress().port));
    universe.JoinLocalPlayer();
    CKestWorld& world = universe.GetWorld();
    CCharacter* mine = CharacterOf(world, 0);
    if (!mine || !mine->Body()) return 1;

    // Once round a circle of radius 1.5 about (4, 4) in 100 frames, ending
    // where it began, then standing there.
    const float cx = 4.0f, cy = 4.0f, r = 1.5f, step = 2.0f * 3.14159265f / 100.0f;
    // It waits at the circle's start, so the joining player meets it there.
    mine->SetPosition(cx + r, cy);
    mine->SetZ(world.terrain.GetHeight(cx + r, cy));
    int frame = 0;
    bool stopped = false;
    const bool done = Run(universe, [&] {
        if (universe.left) return true;
        if (!universe.joined) return false;
        if (frame <= 100) {
            const float a = step * static_cast<float>(frame);
            mine->SetPosition(cx + r * std::cos(a), cy + r * std::sin(a));
            mine->Body()->velocity = frame < 100 ? Vec2{-r * std::sin(a) / kDt * step, r * std::cos(a) / kDt * step}
                                                 : Vec2{};
            ++frame;
        } else {
            mine->SetPosition(cx + r, cy);
            mine->Body()->velocity = Vec2{};
            if (!stopped) {
                char text[64];
                std::snprintf(text, sizeof text, "stopped %.4f %.4f", mine->GetX(), mine->GetY());
                Line(text);
                stopped = true;
            }
        }
        return false;
    });
    std::string owners = "characters";
    for (CWorldCharacter* c : world.Characters()) owners += " " + std::to_string(c->CreationValue());
    Line(owners);
    return done ? 0 : 1;
}

int JoinMain(CProbeUniverse& universe, int port) {
    if (!universe.JoinPrinting(port)) return 1;
    CKestWorld& world = universe.GetWorld();
    int me = 0;
    if (!Run(universe, [&] {
            me = universe.LocalPlayerId();
            return me != 0 && CharacterOf(world, 0) && CharacterOf(world, me);
        }))
        return 1;
    Line("welcome " + std::to_string(me));
    // The owner of the character the camera follows (-1: none of them).
    int followedOwner = -1;
    for (CWorldCharacter* c : world.Characters())
        if (world.camera.FollowedCharacter() == c) followedOwner = c->CreationValue();
    Line("camera follows " + std::to_string(followedOwner));

    // The host's character: count its corrections until it stands still.
    CCharacter* host = CharacterOf(world, 0);
    Vec2 last = host->replicationTarget;
    int moves = 0;
    int still = 0;
    if (!Run(universe, [&] {
            if (!CharacterOf(world, 0)) return false;
            const Vec2 target = host->replicationTarget;
            if (target.x != last.x || target.y != last.y) {
                ++moves;
                still = 0;
                last = target;
            } else {
                ++still;
            }
            return moves > 10 && still > 50;
        }))
        return 1;
    // Lets the correction bring the body to rest: close to the target for
    // half a second, or 15 s at most.
    int close = 0;
    Run(
        universe,
        [&] {
            const float dx = host->GetX() - host->replicationTarget.x, dy = host->GetY() - host->replicationTarget.y;
            close = dx * dx + dy * dy < 0.005f * 0.005f ? close + 1 : 0;
            return close > 25;
        },
        15.0);
    Line("moves " + std::to_string(moves));
    char text[96];
    std::snprintf(text, sizeof text, "host character target %.4f %.4f", host->replicationTarget.x,
                  host->replicationTarget.y);
    Line(text);
    std::snprintf(text, sizeof text, "host character at %.4f %.4f", host->GetX(), host->GetY());
    Line(text);
    universe.Close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    SetMessageBoxLogMode(true);
    CreateGlobalLock(); // as the program entry makes it, for the globals file
    GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel");
    // The frame timings the collision world stores, as the program's start-up adds them.
    for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
    // The program copies the globals' gravity into the physics every frame; once is enough here.
    if (const float* gravity = static_cast<float*>(GetGlobalVar("env_gravity", GVT_FLOAT))) PhysicsGravity = *gravity;
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    {
        CProbeUniverse universe;
        ActionWorld = &universe.GetWorld();
        if (!universe.GetWorld().ReadLevel("intro", "")) {
            std::fprintf(stderr, "world_probe: the intro's level was not read\n");
            result = 1;
        } else if (mode == "host" && argc == 2) {
            result = HostMain(universe);
        } else if (mode == "join" && argc == 3) {
            result = JoinMain(universe, std::atoi(argv[2]));
        } else {
            std::fprintf(stderr, "usage: world_probe host | world_probe join PORT\n");
        }
    }
    FreeLevelDescriptions();
    DeleteGlobalLock();
    return result;
}
