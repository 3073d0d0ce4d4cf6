// What the demo road gives the player to read, played in the game's own
// process on the bundled data and scripts as the program runs them (each
// frame drawn, then updated): the hints of the road's first stages never lie
// over one another or over a place's name, and the high pass's sway leaves
// the rockfall's words and the rocklings legible. The road is taken stage by
// stage as fast as its scripts allow (RoadWalkFixture, road_walk.h).
#include "tests/modes/road_walk.h"

#include "effects/screen_fx.h"
#include "effects/screen_fx_manager.h"
#include "world/floating_text.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

class RoadTextsTest : public RoadWalkFixture {
protected:
    // What the frame showed: the texts drawn (each over the fade of a tenth
    // at least) by their place in the window, and the sway's strength.
    struct Shown {
        std::string text;
        float x0, y0, x1, y1;
        bool world;
    };
    std::vector<Shown> ShownTexts() {
        std::vector<Shown> shown;
        for (const FloatingText* t :
             world->FloatingTexts().Visible(world->Camera().viewProjectionMatrix, 800.0f, 600.0f)) {
            if (t->Fade() < 0.1f) continue;
            shown.push_back({t->text, t->drawX, t->drawY, t->drawX + 2.0f * t->halfWidth,
                             t->drawY + 2.0f * t->halfHeight, t->world});
        }
        return shown;
    }
    float Sway() const {
        const CScreenFX* sway = world->ScreenEffects().FindEffect("sway");
        return sway ? sway->strength : 0.0f;
    }
};

// The road's own words on its first stages: the places' names over their
// waymarks and the hints, from the gift to the marksman on the lamp walk.
const char* const kRoadWords[] = {
    "The road runs north: follow the gold marker",
    "The old gate",
    "A stone tumbled into the sluice gate: shove it clear with a spiral",
    "From the stone outward, three times round, half the window wide",
    "The sluice",
    "The sluice opens: the spring runs into the pond",
    "The spring's spray is yours: hold the right button to spray",
    "The lamp walk",
    "Dusk falls on the lamp walk, and its lamps are out",
    "Flares: a right click throws one. The dark lamps drink its light",
    "A marksman shoots from the dark to the east",
    "Light him with a flare, then paint a line at him: a bolt",
};

// Each of the road's words shows, and no two of them lie over each other in
// any frame from the welcome to the marksman's hints, the hero hurrying on
// from each stage as soon as it is done (measured before: four hints of the
// lamp walk over one another, and "The sluice opens..." over "The
// sluice"). What the hero picks up and is hurt by rises over the view as
// well and is left out.
class RoadHintsTest : public RoadTextsTest {
protected:
    void Look() override {
        std::vector<Shown> shown = ShownTexts();
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [](const Shown& t) {
                                       return std::find(std::begin(kRoadWords), std::end(kRoadWords), t.text) ==
                                              std::end(kRoadWords);
                                   }),
                    shown.end());
        for (const Shown& t : shown) seen.insert(t.text);
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Shown &a = shown[i], &b = shown[j];
                // The hint is drawn twice over itself for a heavier outline.
                if (a.text == b.text && a.x0 == b.x0 && a.y0 == b.y0) continue;
                if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1)
                    overlaps.push_back("frame " + std::to_string(frame) + ": \"" + a.text + "\" over \"" + b.text + "\"");
            }
    }
    std::set<std::string> seen;
    std::vector<std::string> overlaps;
};

TEST_F(RoadHintsTest, NoWordsOfTheRoadsFirstStagesLieOverOthers) {
    WalkToTheLampWalk();
    // The flares' hint, then the marksman's two.
    Steps(400);
    ASSERT_FALSE(HasFatalFailure());
    for (const char* text : kRoadWords) EXPECT_EQ(seen.count(text), 1u) << text << " never shown";
    std::set<std::string> pairs;
    for (const std::string& o : overlaps) pairs.insert(o.substr(o.find(':') + 2));
    std::string listed;
    for (const std::string& o : pairs) listed += "\n" + o;
    EXPECT_TRUE(overlaps.empty()) << overlaps.size() << " frames of words over words, the first " << overlaps.front()
                                  << "; in all:" << listed;
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The high pass's rockfall sways the view, but never more than faintly
// while "Falling rocks!" or "The rocks stir!" shows, and not at all once the
// rocklings stand there (measured before: the sway at full strength for
// 2.9 s, over both texts and the rocklings' coming).
class RoadSwayTest : public RoadTextsTest {
protected:
    static constexpr float kFaint = 0.4f;
    void Look() override {
        const float sway = Sway();
        swayed = std::max(swayed, sway);
        for (const FloatingText& t : world->FloatingTexts().Texts()) {
            if (t.text != "Falling rocks!" && t.text != "The rocks stir!") continue;
            if (t.Fade() < 0.5f) continue;
            seen.insert(t.text);
            if (sway > kFaint)
                faults.push_back("frame " + std::to_string(frame) + ": \"" + t.text + "\" under a sway of " +
                                 std::to_string(sway));
        }
        if (Alive("rockling")) {
            ++rocklingFrames;
            if (sway > 0.05f)
                faults.push_back("frame " + std::to_string(frame) + ": the rocklings under a sway of " +
                                 std::to_string(sway));
        }
    }
    float swayed = 0.0f;
    int rocklingFrames = 0;
    std::set<std::string> seen;
    std::vector<std::string> faults;
};

TEST_F(RoadSwayTest, TheRockfallsWordsAndTheRocklingsAreLegible) {
    WalkToTheLampWalk();
    ASSERT_FALSE(HasFatalFailure());
    PutDownTheLampWalksFoes();
    ASSERT_FALSE(HasFatalFailure());
    SetDown(24.0f, 8.0f, 1); // the high pass, where the hero waits for the wisp
    ASSERT_TRUE(StepUntil([&] { return Sway() > 0.0f; }, 600)) << "the rockfall";
    StepUntil([&] { return rocklingFrames > 60; }, 200);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(swayed, 0.1f) << "the rockfall sways the view";
    EXPECT_EQ(seen.size(), 2u) << "\"Falling rocks!\" and \"The rocks stir!\" shown";
    EXPECT_GT(rocklingFrames, 60) << "the rocklings";
    EXPECT_TRUE(faults.empty()) << faults.size() << " frames, the first " << faults.front();
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The road's hint stands at the top of the window as long as what it asks
// is not done, goes once it is, and a game loaded from the road's save says
// again what to do: the elder's hint from the welcome to the talk, the
// road's first after it, and again once the save made then is loaded
// (measured before: the elder's hint gone 4.5 s after the welcome and
// standing over the road's first after the talk; no hint after a load).
class RoadHintStandsTest : public RoadTextsTest {
protected:
    void Look() override {
        shown.clear();
        for (const Shown& t : ShownTexts())
            if (!t.world) shown.insert(t.text);
    }
    bool Shows(const char* text) const { return shown.count(text) == 1; }
    std::set<std::string> shown;
};

TEST_F(RoadHintStandsTest, TheHintStandsTillItsDeedIsDoneAndComesBackWithALoadedGame) {
    const char* const elderHint = "Right click the elder: the hero walks up and talks";
    const char* const roadHint = "The road runs north: follow the gold marker";
    Steps(80); // the welcome answered
    ASSERT_TRUE(StepUntil([&] { return Shows(elderHint); }, 40)) << "the elder's hint";
    int standing = 0;
    for (int i = 0; i < 300 && !HasFatalFailure(); ++i) {
        Step();
        standing += Shows(elderHint) ? 1 : 0;
    }
    EXPECT_EQ(standing, 300) << "frames of 300 that showed the elder's hint while he waited";

    CCharacter* elder = Find("elder");
    ASSERT_NE(elder, nullptr);
    ASSERT_TRUE(elder->Interact());
    Steps(4); // asked to teach, the gift taken
    ASSERT_TRUE(StepUntil([&] { return !world->DialogueHolds(); }, 40));
    EXPECT_TRUE(StepUntil([&] { return !Shows(elderHint); }, 20)) << "the elder's hint gone after the talk";
    EXPECT_TRUE(StepUntil([&] { return Shows(roadHint); }, 40)) << "the road's first hint";
    Steps(20); // the road's save written
    SetDown(30.0f, 28.0f, 60);                                  // elsewhere, the hint standing
    Run("avar(\"hint\", \"\"); avar(\"hint_half\", 0);"); // and forgotten, as the game goes on
    Steps(10);
    ASSERT_FALSE(Shows(roadHint));
    Run("game_load();");
    EXPECT_TRUE(StepUntil([&] { return Shows(roadHint); }, 40)) << "the road's first hint in the game loaded";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

} // namespace
