// A session on a lossy link: 100 ± 20 ms each way, with and without lost
// datagrams. The host walks its hero to sixteen places in turn and stands
// it still at each (WalkTheStops, link_fixtures.h). Losing a place update
// must hold back no later one, and the last place of a walk must get
// through though its update may be lost. And the session lives on for five
// minutes of frames at 30 % loss.
#include "link_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr LinkSettings kDelayOnly{0.0, 100, 20};

// The hero's walk: from the place it stands to each of these in turn.
const std::vector<Vec2> kStops = {{12.5f, 7.25f}, {8.0f, 13.0f}, {14.0f, 14.5f}, {5.5f, 9.0f},  {11.0f, 4.5f}, {15.5f, 9.5f},
                         {9.5f, 10.0f},  {4.5f, 15.0f}, {13.0f, 12.0f}, {7.0f, 5.0f},  {16.0f, 5.5f}, {10.5f, 15.5f},
                         {6.0f, 11.5f},  {12.0f, 9.0f}, {9.0f, 6.5f},   {14.5f, 16.0f}};

using LossyLinkTest = LinkTest;

TEST_F(LossyLinkTest, TheCopyComesToRestAfterEveryStopAtTenPercentLossAndNearlyEveryAtThirty) {
    const struct {
        double loss;
        int atLeast;
    } cases[] = {{0.0, 16}, {0.1, 16}, {0.3, 14}};
    for (const auto& c : cases) {
        LinkSettings link = kDelayOnly;
        link.loss = c.loss;
        const StopsSeen seen = WalkTheStops(link, 7, 0.02f, kStops);
        std::printf("[ link ] loss %2.0f %%: %d of 16 stops at rest, worst distance %.3f, session %s\n", c.loss * 100.0,
                    seen.atRest, seen.worstDistance, seen.sessionLived ? "lived" : "ended");
        SCOPED_TRACE("loss " + std::to_string(c.loss));
        EXPECT_TRUE(seen.sessionLived);
        EXPECT_GE(seen.atRest, c.atLeast);
    }
}

// Five minutes of frames at 30 % loss: the hero walks its round again and
// again, the client's heartbeats flow, and neither end drops the other.
TEST_F(LossyLinkTest, TheSessionLivesFiveMinutesAtThirtyPercentLoss) {
    LinkSettings link = kDelayOnly;
    link.loss = 0.3;
    const float dt = 0.05f;
    const std::unique_ptr<Linked> l = Link(link, 11, {5.0f, 7.25f});
    ASSERT_TRUE(l);
    CCharacter* hero = CharactersOf(l->host.GetWorld())[0];
    for (int i = 0; i < 2000 && l->client.GetWorld().Characters().size() < 2; ++i) Frame(*l, dt);
    ASSERT_EQ(l->client.GetWorld().Characters().size(), 2u) << "the client never joined";
    int frame = 0;
    const int frames = static_cast<int>(std::lround(300.0f / dt));
    int lastAlive = 0;
    for (; frame < frames; ++frame) {
        const float t = static_cast<float>(frame) * dt;
        // Round a circle for 8 s, then stand for 4 s.
        const float phase = std::fmod(t, 12.0f);
        if (phase < 8.0f) hero->SetPosition(10.0f + 4.0f * std::cos(phase * 0.785f), 10.0f + 4.0f * std::sin(phase * 0.785f));
        Frame(*l, dt);
        if (!l->client.IsActive() || l->host.GetWorld().Characters().size() != 2) break;
        lastAlive = frame;
    }
    std::printf("[ link ] loss 30 %%: the session lived %.1f s of frames\n", static_cast<float>(lastAlive + 1) * dt);
    EXPECT_EQ(frame, frames) << "the session ended after " << static_cast<float>(frame) * dt << " s";
    EXPECT_EQ(l->client.GetWorld().Characters().size(), 2u);
}

} // namespace
