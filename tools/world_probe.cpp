// One end of a game's session on 127.0.0.1, each end on the bundled data
// (the globals file and the intro's level), printing every packet it sends
// and receives in hex ("sent chN <hex>", "received chN <hex>"). Run from the
// repository root; the two-process test runs one of each.
//
//   world_probe host
//       hosts and prints "port N"; makes the local player's character (the
//       camera follows it) and a bare character of owner 7; prints "joined
//       N" and "made N" once a player joined and got its character. From the
//       joining player's first heartbeat on: deals the character of owner 7
//       a deadly blow ("struck 7"; it dies, leaves the world and so the
//       session), moves the level's first obstacle ("obstacle moved X Y"),
//       takes its own character once round a circle, stops it ("stopped X
//       Y") and stands it there. After the player left ("left N") prints
//       "characters" and the owner of every character left, and exits 0.
//   world_probe join PORT
//       joins; drops the level's own obstacles (the host's come over the
//       session); once both players' characters are there prints "welcome
//       N" and "camera follows N" (the owner of the character its camera
//       follows). Follows its copy of the host's character until that has
//       stood for three seconds, the character of owner 7 has come and gone
//       and an obstacle stands where the host moved its own; then prints
//       "moves N" (the corrections it received), "host character target X
//       Y" (where the host said it stands), "host character at X Y" and
//       "host character speed S" (the copy at the end), "settled after N
//       frames" (from the last correction until the copy stayed within a
//       quarter unit of the target and below a unit a second), "overshoot D"
//       (how far it passed the target on the way in), "seen" and
//       "characters" (the owners it ever saw and those left) and "obstacle
//       X Y" for each obstacle the session made; leaves and exits 0.
// A probe that cannot go on exits 1.
//
// Pacing: a frame is 0.02 s of the world's time, whatever it takes, and no
// end counts what it hears, so a lost datagram never stops either: the link
// may lose what travels unreliable (updates, heartbeats), as a real one
// does. The host steps by its own clock, a frame every 0.02 s of it, from
// the joining player's first heartbeat on, and holds while it has heard
// nothing from the player for kQuietMs (a joining end that stalls); its
// character carries the number of the host's frame in its light (the light
// byte is that number modulo 256). The joining end steps by what it hears:
// never more than kLead frames beyond the host's frame in the last update
// it got. The view handlers' clock is the host's frames on the host and the
// wall clock on the joining end, so its heartbeats go on while it waits.
// Waiting, an end services the session alone (its world standing) and gives
// the processor away for a millisecond. The joining end leaves with a
// disconnect the host acknowledges, so the host hears it go on a lossy link
// too. Only a failsafe of two minutes ends a probe whose peer never
// answers; the client then prints "gave up" and what it was waiting for.
// The characters are bare, as the session makes them.
#include "characters/character.h"
#include "net/game/character_net_proxy.h"
#include "net/game/world_universe.h"
#include "objects/obstacles/obstacle.h"
#include "objects/obstacles/obstacle_net_view.h"
#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "platform/msgbox.h"
#include "platform/timer.h"
#include "script/global_var.h"
#include "script/globals_file.h"
#include "world/level_descriptions.h"
#include "world/replication/view_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float kDt = 0.02f;
constexpr double kFrameMs = 20.0;
constexpr int kLead = 3;
constexpr double kQuietMs = 500.0;
// How far behind its own clock the host may fall (a stall) and still catch
// up frame by frame at once.
constexpr double kCatchUpMs = 100.0;
constexpr double kLeaveMs = 3000.0;
constexpr double kFailsafeMs = 120000.0;
// The host's character goes once round a circle of radius 1.5 about (4, 4)
// in 100 frames, from (5.5, 4) back to it; the character of owner 7 stands
// at (4, 8); the first obstacle goes to (12, 12).
constexpr float kCentreX = 4.0f, kCentreY = 4.0f, kRadius = 1.5f;
constexpr int kCircleFrames = 100;
constexpr int kDoomedOwner = 7;
constexpr float kDoomedX = 4.0f, kDoomedY = 8.0f;
constexpr float kObstacleX = 12.0f, kObstacleY = 12.0f;
// The client's copy is followed for this many frames after the last
// correction; the goal it must meet within kSettleFrames of it.
constexpr int kFollowFrames = 150;
constexpr float kCloseEnough = 0.25f;
constexpr float kSlowEnough = 1.0f;

// The view handlers' clock: the host's adds 0.02 s a stepped frame, the
// joining end's follows the wall clock. It starts past the handlers' first
// rescan, so their views are scheduled from the first frame.
float g_now = 1.0f;
double g_startMs = 0.0;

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

std::string Point(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f %.4f", x, y);
    return text;
}

// The session's own transport, printing what passes through it, counting
// the replication messages sent and received and noting when the last was
// heard; it ends its connection gracefully when the probe leaves.
class CPrintingTransport final : public CNetTransport {
public:
    CPrintingTransport(std::unique_ptr<CNetTransport> inner, int& sent, int& received, double& heardMs)
        : m_inner(std::move(inner)), m_sent(sent), m_received(received), m_heardMs(heardMs) {}
    bool Service(NetEvent& event) override {
        if (!m_inner->Service(event)) return false;
        if (event.kind == NetEventKind::Receive) {
            Line("received ch" + std::to_string(event.channel) + " " + Hex(event.data, event.size));
            if (event.channel == 0) {
                ++m_received;
                m_heardMs = PlatformMilliseconds();
            }
        }
        return true;
    }
    NetPeerId Connect(const NetAddress& address) override { return m_joined = m_inner->Connect(address); }
    // A disconnect sent until the other end acknowledges it.
    void Leave() {
        if (m_joined != kNoNetPeer) m_inner->Disconnect(m_joined, 0);
    }
    bool Send(NetPeerId peer, int channel, const void* data, int size, NetDelivery delivery) override {
        Line("sent ch" + std::to_string(channel) + " " + Hex(data, size));
        if (channel == 0) ++m_sent;
        return m_inner->Send(peer, channel, data, size, delivery);
    }
    bool SendDatagram(const NetAddress& to, const void* data, int size) override {
        return m_inner->SendDatagram(to, data, size);
    }
    void Disconnect(NetPeerId peer, std::uint32_t code) override { m_inner->Disconnect(peer, code); }
    void Reset(NetPeerId peer, std::uint32_t code) override { m_inner->Reset(peer, code); }
    void Flush() override { m_inner->Flush(); }
    bool Restart() override { return m_inner->Restart(); }
    int QueuedBytes(NetPeerId peer) const override { return m_inner->QueuedBytes(peer); }
    int RoundTripMs(NetPeerId peer) const override { return m_inner->RoundTripMs(peer); }
    std::uint32_t NowMs() const override { return m_inner->NowMs(); }
    NetAddress BoundAddress() const override { return m_inner->BoundAddress(); }
    std::uint64_t DatagramsRead() const override { return m_inner->DatagramsRead(); }

private:
    std::unique_ptr<CNetTransport> m_inner;
    int& m_sent;
    int& m_received;
    double& m_heardMs;
    NetPeerId m_joined = kNoNetPeer;
};

double g_failsafeAt = 0.0;

bool TimeLeft() { return PlatformMilliseconds() < g_failsafeAt; }

class CProbeUniverse : public CWorldUniverse {
public:
    CProbeUniverse() : CWorldUniverse(nullptr) {
        // Generous: a loaded machine may stop either process for seconds.
        SessionOptions options;
        options.timeoutMinimumMs = 30000;
        options.timeoutMaximumMs = 60000;
        options.connectDataTimeoutMs = 30000;
        SetOptions(options);
    }
    bool HostPrinting() {
        NetAddress where;
        if (!PlatformResolveNetAddress("127.0.0.1", 0, where)) return false;
        auto inner = PlatformCreateNetTransport(TransportSettings(true, where));
        if (!inner) return false;
        auto printing = std::make_unique<CPrintingTransport>(std::move(inner), sent, received, heardMs);
        return HostOn(std::move(printing), "Tarrowmere");
    }
    bool JoinPrinting(int port) {
        NetAddress where;
        if (port < 1 || port > 0xFFFF || !PlatformResolveNetAddress("127.0.0.1", static_cast<std::uint16_t>(port), where))
            return false;
        auto inner = PlatformCreateNetTransport(TransportSettings(false, NetAddress{}));
        if (!inner) return false;
        auto printing = std::make_unique<CPrintingTransport>(std::move(inner), sent, received, heardMs);
        m_printing = printing.get();
        m_wallClock = true;
        return JoinOn(std::move(printing), where, {});
    }
    void JoinLocalPlayer() { CWorldUniverse::OnPlayerJoined(0); }
    // Ends the joined session gracefully: until the host acknowledged the
    // disconnect, or kLeaveMs passed (its acknowledgement was lost, and the
    // host, gone already, sends none again), then closes it.
    void Leave() {
        if (m_printing) m_printing->Leave();
        const double until = PlatformMilliseconds() + kLeaveMs;
        while (IsActive() && PlatformMilliseconds() < until) Hold();
        m_printing = nullptr;
        Close();
    }

    // A stepped frame: the clock on, the session and the world.
    void Step() {
        g_now = m_wallClock ? WallClock() : g_now + kDt;
        Update(kDt);
        ++frames;
    }
    // A held frame: the session alone, the world standing (the joining end's
    // clock runs on); then the processor goes to the other end for a moment.
    void Hold() {
        if (m_wallClock) g_now = WallClock();
        CDPlayUniverse::Update(kDt);
        PlatformSleep(1);
    }

    int joined = 0;
    int left = 0;
    int sent = 0;     // replication messages sent
    int received = 0; // replication messages received
    double heardMs = 0.0; // when the last was received
    int frames = 0;   // stepped

protected:
    void OnPlayerJoined(int id) override {
        Line("joined " + std::to_string(id));
        joined = id;
        CWorldUniverse::OnPlayerJoined(id);
        for (CWorldCharacter* c : GetWorld().Characters())
            if (c->CreationValue() == id) Line("made " + std::to_string(id));
    }
    void OnPlayerLeft(int id) override {
        Line("left " + std::to_string(id));
        left = id;
        CWorldUniverse::OnPlayerLeft(id);
    }

private:
    static float WallClock() { return 1.0f + static_cast<float>((PlatformMilliseconds() - g_startMs) / 1000.0); }

    CPrintingTransport* m_printing = nullptr; // the session's transport, while it joins
    bool m_wallClock = false;
};

CCharacter* CharacterOf(CKestWorld& world, int owner) {
    for (CWorldCharacter* c : world.Characters())
        if (c->CreationValue() == owner) return dynamic_cast<CCharacter*>(c);
    return nullptr;
}

std::string Owners(CKestWorld& world) {
    std::string owners;
    for (CWorldCharacter* c : world.Characters()) owners += " " + std::to_string(c->CreationValue());
    return owners;
}

void Place(CKestWorld& world, CCharacter& c, float x, float y) {
    c.SetPosition(x, y);
    c.SetZ(world.GroundHeight(x, y));
}

int HostMain(CProbeUniverse& universe) {
    if (!universe.HostPrinting()) return 1;
    Line("port " + std::to_string(universe.BoundAddress().port));
    CKestWorld& world = universe.GetWorld();
    universe.JoinLocalPlayer();
    CCharacter* mine = CharacterOf(world, 0);
    auto* doomed = dynamic_cast<CCharacter*>(world.MakeCharacter(kDoomedOwner));
    if (!mine || !mine->Body() || !doomed || world.Obstacles().empty()) return 1;
    // It waits at the circle's start, so the joining player meets it there.
    Place(world, *mine, kCentreX + kRadius, kCentreY);
    Place(world, *doomed, kDoomedX, kDoomedY);
    doomed->Attributes().Insert("health").base = 10.0;
    doomed->Attributes().Insert("res").base = 1.0;
    // The light byte names the host's frame: 0 until it starts stepping.
    auto showFrame = [&](int frame) {
        mine->Emitter().SetLevel((static_cast<float>(frame % 256) + 0.5f) * mine->Emitter().maximum / 255.0f);
    };
    showFrame(0);

    // Until the joining player's first heartbeat: it holds both characters.
    while (universe.received == 0) {
        if (!TimeLeft()) return 1;
        universe.Hold();
    }
    doomed->TakeDamage(50.0f, kDamageBlunt);
    Line("struck " + std::to_string(kDoomedOwner));
    CWorldObject& obstacle = world.Obstacles().front()->WorldObject();
    obstacle.SetPosition(kObstacleX, kObstacleY);
    Line("obstacle moved " + Point(obstacle.GetX(), obstacle.GetY()));

    const float step = 2.0f * 3.14159265f / static_cast<float>(kCircleFrames);
    int frame = 0;
    double due = PlatformMilliseconds();
    while (!universe.left) {
        if (!TimeLeft()) return 1;
        const double now = PlatformMilliseconds();
        if (now - universe.heardMs > kQuietMs) due = now; // the player is silent: the clock stands
        if (now < due || now - universe.heardMs > kQuietMs) {
            universe.Hold();
            continue;
        }
        due = std::max(due + kFrameMs, now - kCatchUpMs);
        if (frame < kCircleFrames) {
            const float a = step * static_cast<float>(frame);
            mine->SetPosition(kCentreX + kRadius * std::cos(a), kCentreY + kRadius * std::sin(a));
            mine->Body()->velocity = Vec2{-kRadius * std::sin(a) * step / kDt, kRadius * std::cos(a) * step / kDt};
        } else {
            mine->SetPosition(kCentreX + kRadius, kCentreY);
            mine->Body()->velocity = Vec2{};
            if (frame == kCircleFrames) Line("stopped " + Point(mine->GetX(), mine->GetY()));
        }
        showFrame(frame);
        ++frame;
        universe.Step();
    }
    Line("characters" + Owners(world));
    return 0;
}

// The obstacles the session made here, through their views.
std::vector<CObstacle*> SessionObstacles(CProbeUniverse& universe) {
    std::vector<CObstacle*> out;
    if (CViewHandler* handler = universe.GetHandler(0))
        for (int i = 0; i < handler->ViewTableSize(); ++i)
            if (auto* view = dynamic_cast<CObstacleNetView*>(handler->View(i)); view && view->Obstacle())
                out.push_back(view->Obstacle());
    return out;
}

int JoinMain(CProbeUniverse& universe, int port) {
    CKestWorld& world = universe.GetWorld();
    for (CWorldObstacle* own : std::vector<CWorldObstacle*>(world.Obstacles())) world.DeleteObject(own);
    if (!universe.JoinPrinting(port)) return 1;
    int me = 0;
    while (!(me != 0 && CharacterOf(world, 0) && CharacterOf(world, me))) {
        if (!TimeLeft()) return 1;
        universe.Hold();
        me = universe.LocalPlayerId();
    }
    Line("welcome " + std::to_string(me));
    // The owner of the character the camera follows (-1: none of them).
    int followedOwner = -1;
    for (CWorldCharacter* c : world.Characters())
        if (world.Camera().FollowedCharacter() == c) followedOwner = c->CreationValue();
    Line("camera follows " + std::to_string(followedOwner));

    CCharacter* host = CharacterOf(world, 0);
    // The host's frame, from the light byte of its character's view.
    const CCharacterNetProxy* hostView = nullptr;
    if (CViewHandler* handler = universe.GetHandler(0))
        for (int i = 0; i < handler->ViewTableSize() && !hostView; ++i)
            if (auto* view = dynamic_cast<CCharacterNetProxy*>(handler->View(i)); view && view->Character() == host)
                hostView = view;
    if (!hostView) return 1;
    int hostFrame = 0, lastByte = 0;
    auto hostFrameNow = [&] {
        const int byte = static_cast<int>(std::lround(hostView->LastLight() * 255.0f));
        hostFrame += (byte - lastByte + 256) % 256;
        lastByte = byte;
        return hostFrame;
    };
    // Until the first heartbeat went (the handler takes up the new views at
    // its next rescan) it holds; from then on it keeps step with the host's
    // frames, which the host starts once a heartbeat reached it.
    while (universe.sent == 0) {
        if (!TimeLeft()) return 1;
        universe.Hold();
    }
    const int fromFrame = universe.frames;
    auto mayStep = [&] { return universe.frames - fromFrame < hostFrameNow() + kLead; };
    std::set<int> seen;
    for (CWorldCharacter* c : world.Characters()) seen.insert(c->CreationValue());
    Vec2 target = host->Replica().Position();
    int moves = 0, lastMove = universe.frames, lastFar = universe.frames;
    Vec2 way{1.0f, 0.0f}; // from the copy to the target at the last correction
    float overshoot = 0.0f;
    auto obstacleMoved = [&] {
        for (CObstacle* o : SessionObstacles(universe))
            if (std::fabs(o->GetX() - kObstacleX) < 0.01f && std::fabs(o->GetY() - kObstacleY) < 0.01f) return true;
        return false;
    };
    // The host's character went round and stands at the circle's end, which
    // is its start.
    auto stands = [&] {
        return moves > 1 && std::fabs(target.x - (kCentreX + kRadius)) < 0.011f &&
               std::fabs(target.y - kCentreY) < 0.011f && universe.frames - lastMove >= kFollowFrames;
    };
    while (!stands() || !seen.count(kDoomedOwner) || CharacterOf(world, kDoomedOwner) || !obstacleMoved()) {
        if (!TimeLeft() || !CharacterOf(world, 0)) {
            Line("gave up: moves " + std::to_string(moves) + ", target " + Point(target.x, target.y) + ", frames " +
                 std::to_string(universe.frames - lastMove) + " since, owner 7 " +
                 (seen.count(kDoomedOwner) ? CharacterOf(world, kDoomedOwner) ? "here" : "gone" : "not seen") +
                 ", obstacle " + (obstacleMoved() ? "moved" : "not moved") + ", host frame " +
                 std::to_string(hostFrame) + ", frame " + std::to_string(universe.frames - fromFrame));
            return 1;
        }
        if (!mayStep()) {
            universe.Hold();
            continue;
        }
        universe.Step();
        if (CharacterOf(world, 0) != host) continue; // gone with the step: given up above
        for (CWorldCharacter* c : world.Characters()) seen.insert(c->CreationValue());
        const Vec2 at = host->GetPosition2D();
        if (!(host->Replica().Position() == target)) {
            target = host->Replica().Position();
            ++moves;
            lastMove = universe.frames;
            overshoot = 0.0f;
            const Vec2 d = target - at;
            const float length = std::sqrt(d.Dot(d));
            if (length > 0.01f) way = d.Scaled(1.0f / length);
        }
        const Vec2 off = at - target;
        const Vec2 v = host->Body() ? host->Body()->velocity : Vec2{};
        overshoot = std::max(overshoot, off.Dot(way));
        if (off.Dot(off) > kCloseEnough * kCloseEnough || v.Dot(v) >= kSlowEnough * kSlowEnough)
            lastFar = universe.frames;
    }
    Line("moves " + std::to_string(moves));
    Line("host character target " + Point(target.x, target.y));
    Line("host character at " + Point(host->GetX(), host->GetY()));
    const Vec2 v = host->Body() ? host->Body()->velocity : Vec2{};
    char text[96];
    std::snprintf(text, sizeof text, "host character speed %.4f", std::sqrt(v.Dot(v)));
    Line(text);
    Line("settled after " + std::to_string(std::max(lastFar - lastMove + 1, 0)) + " frames");
    std::snprintf(text, sizeof text, "overshoot %.4f", overshoot);
    Line(text);
    std::string owners;
    for (int owner : seen) owners += " " + std::to_string(owner);
    Line("seen" + owners);
    Line("characters" + Owners(world));
    for (CObstacle* o : SessionObstacles(universe)) Line("obstacle " + Point(o->GetX(), o->GetY()));
    universe.Leave();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    SetMessageBoxLogMode(true);
    SetViewHandlerClock([] { return g_now; });
    g_startMs = PlatformMilliseconds();
    g_failsafeAt = g_startMs + kFailsafeMs;
    CreateGlobalLock(); // as the program entry makes it, for the globals file
    GlobalVars().LoadGlobalVars("Data/global_vars/kest_globals.qel");
    // The frame timings the collision world stores, as the program's start-up adds them.
    for (const char* name : {"col_time", "update_time"}) AddGlobalVar(name, GVT_FLOAT, false);
    // The program copies the globals' gravity into the physics every frame; once is enough here.
    if (const float* gravity = static_cast<float*>(GetGlobalVar("env_gravity", GVT_FLOAT))) g_PhysicsGravity = *gravity;
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    {
        CProbeUniverse universe;
        g_ActionWorld = &universe.GetWorld();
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
