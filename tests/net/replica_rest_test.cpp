// A client's copy of the host's character over a real session on 127.0.0.1:
// the host walks, runs, circles or sets down its character and then stands
// it still; within a second of the stop the copy is within a quarter unit of
// the host's character and slower than a unit a second, it never passes the
// place by more than a unit, and it comes to rest there. A bare character
// (no drag, no ground friction), the bundled player's figure and the
// bundled boulder that rolls (heavier, larger; the bundled figures share
// their drag and friction) are followed, in frames of 0.02 s and of 0.1 s. The two sessions step in
// turn on one frame clock, so what the client sees does not depend on the
// machine's speed.
#include "game_fixtures.h"

#include "physics/collision_world.h"
#include "physics/rigid_body.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

// Where the host's character is and how fast it goes at a time; it stands
// still from the track's end on.
struct Track {
    const char* name;
    float seconds;
    std::function<void(float t, Vec2& at, Vec2& velocity)> place;
};

Track Line(const char* name, Vec2 from, Vec2 to, float speed) {
    const Vec2 d = to - from;
    const float length = std::sqrt(d.Dot(d));
    const Vec2 v = d.Scaled(speed / length);
    return {name, length / speed, [=](float t, Vec2& at, Vec2& velocity) {
                at = from + v.Scaled(t);
                velocity = v;
            }};
}

// Once round a circle of radius 1.5 in two seconds, as the two-process probe
// drives it.
Track Circle() {
    return {"circle", 2.0f, [](float t, Vec2& at, Vec2& velocity) {
                const float w = 3.14159265f, r = 1.5f;
                at = Vec2{10.0f + r * std::cos(w * t), 10.0f + r * std::sin(w * t)};
                velocity = Vec2{-r * w * std::sin(w * t), r * w * std::cos(w * t)};
            }};
}

// Set down two units away at once, standing.
Track SetDown() {
    return {"set down", 0.0f, [](float, Vec2& at, Vec2& velocity) {
                at = Vec2{12.5f, 7.25f};
                velocity = Vec2{};
            }};
}

struct Followed {
    float worstOvershoot = 0.0f;   // past the stop, along the way the copy came from
    float worstLateDistance = 0.0f; // a second after the stop and later
    float worstLateSpeed = 0.0f;
    float endDistance = 0.0f;
    float endSpeed = 0.0f;
};

class ReplicaRestTest : public GameSessionTest {
protected:
    // Hosts, joins, dresses both ends' copies of the host's character with
    // the file (none: bare), drives the host's along the track in frames of
    // dt seconds and follows the client's copy for four seconds after the
    // stop.
    Followed Follow(const Track& track, const std::string& file, Vec2 start, float dt) {
        const int framesPerSecond = static_cast<int>(std::lround(1.0f / dt));
        Followed seen;
        TestWorldUniverse host, client;
        if (!HostAndJoin(host, client, start)) {
            ADD_FAILURE() << "the session did not start";
            return seen;
        }
        CCharacter* mine = CharactersOf(host.GetWorld())[0];
        auto frame = [&] { StepBoth(host, client, dt); };
        CCharacter* copy = nullptr;
        for (int i = 0; i < 500 && !copy; ++i) {
            frame();
            for (CCharacter* c : CharactersOf(client.GetWorld()))
                if (c->CreationValue() == 0) copy = c;
        }
        if (!copy) {
            ADD_FAILURE() << "the host's character never reached the client";
            return seen;
        }
        if (!file.empty()) {
            for (CCharacter* c : {mine, copy}) {
                EXPECT_TRUE(c->LoadNpcFile(file));
                c->ClearControllers();
            }
        }
        // Standing at the start for a moment: the copy settles where the
        // Create put it.
        Vec2 at = start, velocity{};
        auto drive = [&] {
            mine->SetPosition(at.x, at.y);
            mine->Body()->velocity = velocity;
            frame();
        };
        for (int i = 0; i < 10; ++i) drive();

        const int moving = static_cast<int>(std::lround(track.seconds / dt));
        for (int i = 0; i < moving; ++i) {
            track.place(static_cast<float>(i) * dt, at, velocity);
            drive();
        }
        track.place(track.seconds, at, velocity);
        velocity = Vec2{};
        const Vec2 stop = at;
        Vec2 way = stop - copy->GetPosition2D();
        if (way.Dot(way) < 1e-4f) way = Vec2{1.0f, 0.0f};
        way = way.Scaled(1.0f / std::sqrt(way.Dot(way)));
        for (int i = 1; i <= 4 * framesPerSecond; ++i) {
            drive();
            const Vec2 off = copy->GetPosition2D() - stop;
            const float distance = std::sqrt(off.Dot(off));
            const float speed = std::sqrt(copy->Body()->velocity.Dot(copy->Body()->velocity));
            seen.worstOvershoot = std::max(seen.worstOvershoot, off.Dot(way));
            if (i >= framesPerSecond) {
                seen.worstLateDistance = std::max(seen.worstLateDistance, distance);
                seen.worstLateSpeed = std::max(seen.worstLateSpeed, speed);
            }
            seen.endDistance = distance;
            seen.endSpeed = speed;
        }
        EXPECT_EQ(copy->Replica().Position().x, CCharacterNetProxy::Hundredths(stop.x) * 0.01f);
        return seen;
    }
};

TEST_F(ReplicaRestTest, TheCopyComesToRestWhereTheHostsCharacterStopped) {
    const InSourceDir root; // the figures' textures are Data/ paths
    ASSERT_TRUE(root.Ok());
    const float gravity = g_PhysicsGravity;
    g_PhysicsGravity = -9.81f; // the bundled globals' pull: characters stand on the ground
    charfx::SetStringVar("path_character", SourcePath("Data/characters/"));
    charfx::SetStringVar("path_model", SourcePath("Data/models/"));
    const struct {
        Track track;
        Vec2 start;
        float dt;
    } tracks[] = {
        {Line("walk", {5.0f, 7.25f}, {12.5f, 7.25f}, 3.0f), {5.0f, 7.25f}, 0.02f},
        {Line("run", {3.0f, 4.0f}, {16.0f, 12.0f}, 8.0f), {3.0f, 4.0f}, 0.02f},
        {Circle(), {11.5f, 10.0f}, 0.02f},
        {SetDown(), {10.5f, 7.25f}, 0.02f},
        {Line("walk at ten frames a second", {5.0f, 7.25f}, {12.5f, 7.25f}, 3.0f), {5.0f, 7.25f}, 0.1f},
    };
    for (const char* file : {"", "player", "roller"}) {
        for (const auto& t : tracks) {
            SCOPED_TRACE(std::string(t.track.name) + " with " + (*file ? file : "a bare character"));
            const Followed seen = Follow(t.track, file, t.start, t.dt);
            EXPECT_LE(seen.worstOvershoot, 1.0f);
            EXPECT_LE(seen.worstLateDistance, 0.25f);
            EXPECT_LT(seen.worstLateSpeed, 1.0f);
            EXPECT_LT(seen.endDistance, 0.01f);
            EXPECT_LT(seen.endSpeed, 0.01f);
        }
    }
    g_PhysicsGravity = gravity;
    GlobalVars().Remove("path_model"); // the fixture's tear-down takes path_character
}

} // namespace
