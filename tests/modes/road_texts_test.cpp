// What the demo road gives the player to read, played in the game's own
// process on the bundled data and scripts as the program runs them (each
// frame drawn, then updated): the words of the road's first stages never lie
// over one another, over a place's name or over what rises from the hurt,
// and stand inside the window; each stage's hint shows as its stage starts
// and gives way when it is done; the directions the hints give are those of
// the level; the markers keep clear of the HUD; and the high pass's sway
// leaves the rockfall's words and the rocklings legible. The road is taken
// stage by stage as fast as its scripts allow (RoadWalkFixture,
// road_walk.h).
#include "tests/modes/road_walk.h"

#include "app/application.h"
#include "core/math_constants.h"
#include "effects/screen_fx.h"
#include "effects/screen_fx_manager.h"
#include "modes/hud_stats.h"
#include "modes/playing_game_mode.h"
#include "script/script_runtime.h"
#include "tests/common/source_dir.h"
#include "world/floating_text.h"
#include "world/indicators.h"
#include "world/kest_world.h"
#include "world/world_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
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
    // The hint the frame showed, its lines (the screen texts, each drawn
    // twice over itself for a heavier outline) read top to bottom; empty
    // without one.
    std::string Hint() {
        std::vector<Shown> lines;
        for (const Shown& t : ShownTexts())
            if (!t.world && std::none_of(lines.begin(), lines.end(), [&](const Shown& l) { return l.y0 == t.y0; }))
                lines.push_back(t);
        std::sort(lines.begin(), lines.end(), [](const Shown& a, const Shown& b) { return a.y0 < b.y0; });
        std::string hint;
        for (const Shown& l : lines) hint += (hint.empty() ? "" : " ") + l.text;
        return hint;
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

// Each of the road's words shows, and no two texts lie over each other in
// any frame from the welcome to the marksman's hints, the hero hurrying on
// from each stage as soon as it is done, whatever they are: hints, places'
// names, what the hero picks up and the numbers that rise from the hurt
// (measured before: four hints of the lamp walk over one another, "The
// sluice opens..." over "The sluice", "The old gate" over the hint, "The
// lamp walk" twice, a little apart). Each hint's lines stand 100 pixels or
// more inside the window's edges (measured before: "Flares: a right click
// throws one. The dark lamps drink its light" from 40 to 759).
class RoadHintsTest : public RoadTextsTest {
protected:
    static constexpr float kMargin = 100.0f;
    void Look() override {
        const std::vector<Shown> shown = ShownTexts();
        for (const Shown& t : shown) {
            if (t.world) seen.insert(t.text);
            else if (t.x0 < kMargin || t.x1 > 800.0f - kMargin)
                outside.push_back("frame " + std::to_string(frame) + ": \"" + t.text + "\" from " +
                                  std::to_string(t.x0) + " to " + std::to_string(t.x1));
            if (t.text == "The lamp walk") ++lampWalkCopies[frame];
        }
        seen.insert(Hint());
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
    std::vector<std::string> outside;
    std::map<int, int> lampWalkCopies;
};

TEST_F(RoadHintsTest, NoWordsOfTheRoadsFirstStagesLieOverOthers) {
    WalkToTheLampWalk(true);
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
    EXPECT_TRUE(outside.empty()) << outside.size() << " frames of a hint near the window's edge, the first "
                                 << outside.front();
    for (const auto& [at, copies] : lampWalkCopies) EXPECT_EQ(copies, 1) << "\"The lamp walk\" in frame " << at;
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
// The elder's hint shows as the welcome is answered: 3 frames after it
// (measured before: the hero stood by the elder with no hint for 26).
class RoadHintStandsTest : public RoadTextsTest {
protected:
    void Look() override { hint = Hint(); }
    bool Shows(const char* text) const { return hint == text; }
    std::string hint;
};

TEST_F(RoadHintStandsTest, TheHintStandsTillItsDeedIsDoneAndComesBackWithALoadedGame) {
    const char* const elderHint = "Right click the elder: the hero walks up and talks";
    const char* const roadHint = "The road runs north: follow the gold marker";
    ASSERT_TRUE(StepUntil([&] { return world->DialogueHolds(); }, 100)) << "the welcome";
    ASSERT_TRUE(StepUntil([&] { return !world->DialogueHolds(); }, 40)) << "the welcome answered";
    int waited = 0;
    for (; waited < 40 && !Shows(elderHint) && !HasFatalFailure(); ++waited) Step();
    EXPECT_LE(waited, 3) << "frames from the welcome answered to the elder's hint";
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
    Run("avar(\"hint\", \"\"); avar(\"hint_lines\", 0);"); // and forgotten, as the game goes on
    Steps(10);
    ASSERT_FALSE(Shows(roadHint));
    Run("game_load();");
    EXPECT_TRUE(StepUntil([&] { return Shows(roadHint); }, 40)) << "the road's first hint in the game loaded";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// Each stage's hint shows as its stage starts and gives way once it is done,
// and some hint stands from the road's first to the rockfall's stirring
// rocks but for the moment one hint takes to give way to the next: the
// stone's hint as the stone falls into the sluice, never the spring's spray
// nor the pouch once the flares are in hand, and a hint of its own for the
// rockfall (measured before: the stone's hint 1.5 s after the stone, past
// which the hero had walked; dusk's hint and then the pouch's shown after
// the flares were taken; no hint at all for the 4.3 s of the rockfall).
class RoadHintTimingTest : public RoadTextsTest {
protected:
    void Look() override {
        const std::string hint = Hint();
        if (hint.rfind("Right click the elder", 0) == 0) started = true; // the road's first, after the opening's title
        if (started) gap = hint.empty() ? gap + 1 : 0;
        if (gap > longestGap) {
            longestGap = gap;
            gapAfter = "frame " + std::to_string(frame - gap + 1) + " to " + std::to_string(frame) + ", after \"" +
                       lastHint + "\"";
        }
        if (!hint.empty()) lastHint = hint;
        if (!Obstacles("sluice_stone").empty() && stoneFrame < 0) stoneFrame = frame;
        if (hint.rfind("A stone tumbled into the sluice gate", 0) == 0 && stoneHintFrame < 0) stoneHintFrame = frame;
        if (player->Kit().SkillAt(3) != nullptr && flaresFrame < 0) flaresFrame = frame;
        if (flaresFrame >= 0 && frame > flaresFrame + 6 &&
            (hint.rfind("The spring's spray is yours", 0) == 0 || hint.rfind("A pouch lies", 0) == 0 ||
             hint.rfind("Dusk falls", 0) == 0))
            stale.push_back("frame " + std::to_string(frame) + ", the flares taken in frame " +
                            std::to_string(flaresFrame) + ": \"" + hint + "\"");
    }
    bool started = false;
    int gap = 0, longestGap = 0;
    std::string lastHint, gapAfter;
    int stoneFrame = -1, stoneHintFrame = -1, flaresFrame = -1;
    std::vector<std::string> stale;
};

TEST_F(RoadHintTimingTest, EachStagesHintShowsAsItStartsAndGivesWayWhenItIsDone) {
    WalkToTheLampWalk();
    ASSERT_FALSE(HasFatalFailure());
    PutDownTheLampWalksFoes();
    ASSERT_FALSE(HasFatalFailure());
    SetDown(24.0f, 8.0f, 1); // the high pass, where the wisp leads
    ASSERT_TRUE(StepUntil([&] { return Alive("rockling"); }, 600)) << "the rockfall's rocks stir";
    ASSERT_GE(stoneFrame, 0);
    ASSERT_GE(stoneHintFrame, 0) << "the stone's hint";
    // Its stage is seen a quarter of a second at most after the stone is
    // made, and a hint takes 0.3 s to give way.
    EXPECT_LE(stoneHintFrame - stoneFrame, 12) << "frames from the stone's fall to its hint";
    EXPECT_TRUE(stale.empty()) << stale.size() << " frames of a hint whose deed was done, the first " << stale.front();
    // A hint gives way to the next over 0.3 s: six frames.
    EXPECT_LE(longestGap, 8) << "frames in a row without a hint: " << gapAfter;
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// Where the hints send the player is where the level puts things: each row
// names the words of a hint, a place of the level it is said from, the way
// it names and what lies that way; each of them lies within 45 degrees of
// that way (north is -y). Measured before: the stones, "east of the road",
// lay south of the marksman's place where the fight leaves the hero (the
// hopping stone 82 degrees off east).
TEST_F(RoadTextsTest, TheWaysTheHintsNameAreThoseOfTheLevel) {
    std::ifstream script(SourcePath("Data/scripts/main.gus"));
    const std::string words{std::istreambuf_iterator<char>(script), std::istreambuf_iterator<char>()};
    struct Way {
        const char* hint;
        float fromX, fromY; // the place it is said from
        float wayX, wayY;   // the way it names
        std::vector<const char*> lying;
    };
    const float d = 0.7071f;
    const Way ways[] = {
        {"The road runs north", 24.0f, 24.0f, 0.0f, -1.0f, {"guard"}},
        {"Stones stir south-east of the lamps!", 21.5f, 9.0f, d, d, {"jumper", "roller"}},
        {"Stones stir south-east of the lamps!", 26.5f, 9.0f, d, d, {"jumper", "roller"}},
        {"Stones stir south-east of the lamps!", 29.5f, 9.8f, d, d, {"jumper", "roller"}},
    };
    for (const Way& way : ways) {
        EXPECT_NE(words.find(way.hint), std::string::npos) << way.hint << " is no hint of the road";
        for (const char* name : way.lying) {
            CCharacter* c = Find(name);
            ASSERT_NE(c, nullptr) << name;
            const float dx = c->WorldObject().GetX() - way.fromX, dy = c->WorldObject().GetY() - way.fromY;
            const float cosine = (dx * way.wayX + dy * way.wayY) / std::sqrt(dx * dx + dy * dy);
            EXPECT_GT(cosine, std::cos(kPi / 4.0f)) << way.hint << ": " << name << " from (" << way.fromX << ", "
                                                   << way.fromY << ") lies "
                                                   << std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 180.0f / kPi
                                                   << " degrees off";
        }
    }
}

// The markers of what lies out of the view, south and south-west of the
// hero, stand clear of the HUD's panel, its lines and the clock, which are
// drawn over the view (measured before: the south-west one in the corner
// under the Paint gauge, the south one under the clock).
TEST_F(RoadTextsTest, MarkersStandClearOfTheHud) {
    Steps(80); // the welcome answered, the HUD in
    ASSERT_FALSE(HasFatalFailure());
    const float x = player->WorldObject().GetX(), y = player->WorldObject().GetY();
    Run("indicator_pos_make(\"south\", 0.1, 0, " + std::to_string(x) + ", " + std::to_string(y + 20.0f) +
        ", 20, colorRGB(1, 0, 0), 1, 1, 30); indicator_pos_make(\"south-west\", 0.1, 0, " + std::to_string(x - 20.0f) +
        ", " + std::to_string(y + 20.0f) + ", 20, colorRGB(1, 0, 0), 1, 1, 30);");
    Steps(10);
    ASSERT_FALSE(HasFatalFailure());
    auto* playing = dynamic_cast<CPlayingGameMode*>(TheApplication().Top());
    ASSERT_NE(playing, nullptr);
    std::vector<CHudStats::Rect> boxes = playing->Hud().ScreenRects();
    const CWorldClock& clock = world->Clock();
    boxes.push_back({clock.x, clock.y, clock.x + clock.width, clock.y + clock.height});
    int markers = 0;
    for (const CIndicatorMarker* m : world->Indicators().PlaceAll(world->Camera().viewProjectionMatrix, 800.0f, 600.0f)) {
        ++markers;
        for (const CHudStats::Rect& b : boxes)
            EXPECT_FALSE(m->screenPoint.x > b.left - m->size && m->screenPoint.x < b.right + m->size &&
                         m->screenPoint.y > b.top - m->size && m->screenPoint.y < b.bottom + m->size)
                << "a marker at (" << m->screenPoint.x << ", " << m->screenPoint.y << ") by the box (" << b.left << ", "
                << b.top << ")-(" << b.right << ", " << b.bottom << ")";
    }
    EXPECT_GE(markers, 2);
}

// While the elder's welcome shows, the HUD's lines that its window cuts
// across wait unseen under it, where they stand, and the others show; once
// it is answered all show again (measured before: the window's title bar
// lay under the money line, drawn over it).
TEST_F(RoadTextsTest, TheHudsLinesWaitUnderTheDialoguesWindow) {
    auto* playing = dynamic_cast<CPlayingGameMode*>(TheApplication().Top());
    ASSERT_NE(playing, nullptr);
    const CHudStats& hud = playing->Hud();
    g_Mouse.prevLeft = 0; // no click: the welcome stays
    for (int i = 0; i < 80 && !world->DialogueHolds(); ++i) ASSERT_TRUE(Frame());
    ScreenBox box;
    ASSERT_TRUE(world->DialogueBox(box)) << "the welcome";
    const CHudStats::Line lines[] = {CHudStats::kMoneyLine, CHudStats::kHealthLine, CHudStats::kNameLine,
                                     CHudStats::kButtonLine};
    for (CHudStats::Line line : lines) {
        const CHudStats::Rect r = hud.LineRect(line);
        const bool under = r.left < box.right && box.left < r.right && r.top < box.bottom && box.top < r.bottom;
        EXPECT_EQ(hud.LineShows(line), !under) << "line " << line;
    }
    EXPECT_FALSE(hud.LineShows(CHudStats::kMoneyLine)) << "the money line, under the window's title bar";
    Steps(80); // the welcome answered
    ASSERT_FALSE(world->DialogueHolds());
    for (CHudStats::Line line : lines) EXPECT_TRUE(hud.LineShows(line)) << "line " << line;
}

// A marker of what lies ahead, under the hint at the window's top, moves
// out from under its words, as it does from under the HUD (measured before:
// a red marker under the rockfall's hint).
TEST_F(RoadTextsTest, MarkersStandClearOfTheHint) {
    std::vector<Shown> hint;
    StepUntil(
        [&] {
            hint.clear();
            for (const Shown& t : ShownTexts())
                if (!t.world) hint.push_back(t);
            return !hint.empty();
        },
        400);
    ASSERT_FALSE(hint.empty()) << "the elder's hint";
    const Shown& line = hint.front();
    const Vec2 under = world->ScreenToWorldRay(static_cast<int>((line.x0 + line.x1) * 0.5f),
                                               static_cast<int>((line.y0 + line.y1) * 0.5f), 0.0f);
    Run("indicator_pos_make(\"ahead\", 0.1, 0, " + std::to_string(under.x) + ", " + std::to_string(under.y) +
        ", 0, colorRGB(1, 0, 0), 1, 1, 30);");
    Steps(10);
    ASSERT_FALSE(HasFatalFailure());
    int markers = 0;
    for (const CIndicatorMarker* m : world->Indicators().PlaceAll(world->Camera().viewProjectionMatrix, 800.0f, 600.0f)) {
        ++markers;
        for (const Shown& t : ShownTexts()) {
            if (t.world) continue;
            EXPECT_FALSE(m->screenPoint.x > t.x0 - m->size && m->screenPoint.x < t.x1 + m->size &&
                         m->screenPoint.y > t.y0 - m->size && m->screenPoint.y < t.y1 + m->size)
                << "a marker at (" << m->screenPoint.x << ", " << m->screenPoint.y << ") under \"" << t.text << "\"";
        }
    }
    EXPECT_GE(markers, 1);
}

// The high pass's hints, from the rockfall's own to the pass opened, never
// lie over the rocks the player must bomb: the hero stands back south of
// them, as far as a bomb's blast reaches, and each rock's middle stays 24
// pixels or more clear of every hint line (measured before: the hints
// across the top of the window over the rocks, which show there).
TEST_F(RoadTextsTest, ThePassHintsLeaveTheRocksInSight) {
    WalkToTheLampWalk();
    ASSERT_FALSE(HasFatalFailure());
    PutDownTheLampWalksFoes();
    ASSERT_FALSE(HasFatalFailure());
    SetDown(24.0f, 8.0f, 1); // the high pass
    ASSERT_TRUE(StepUntil([&] { return !Obstacles("pass_rock").empty(); }, 600)) << "the rockfall";
    ASSERT_TRUE(StepUntil([&] { return Hint() == "Rocks fall from the ridge onto the high pass!"; }, 100))
        << "the rockfall's hint";
    std::vector<std::string> covered;
    std::set<std::string> hints, over;
    for (int i = 0; i < 400 && !HasFatalFailure(); ++i) {
        if (i == 60) player->SetPosition(24.0f, 9.6f); // back from the rocks, as far as a blast reaches
        Step();
        const std::string hint = Hint();
        if (hint.empty()) continue;
        hints.insert(hint);
        for (CWorldObstacle* rock : Obstacles("pass_rock")) {
            const float x = rock->WorldObject().GetX(), y = rock->WorldObject().GetY();
            FloatingText at{.text = "o", .colour = ColorRGBA(), .world = true, .position = {x, y, world->GroundHeight(x, y) + 0.5f}};
            if (!at.Place(world->Camera().viewProjectionMatrix, 800.0f, 600.0f)) continue;
            for (const Shown& t : ShownTexts())
                if (!t.world && at.drawX > t.x0 - 24.0f && at.drawX < t.x1 + 24.0f && at.drawY > t.y0 - 24.0f &&
                    at.drawY < t.y1 + 24.0f)
                {
                    covered.push_back("frame " + std::to_string(frame) + ": \"" + t.text + "\" over a rock at (" +
                                      std::to_string(at.drawX) + ", " + std::to_string(at.drawY) + ")");
                    over.insert(t.text);
                }
        }
    }
    EXPECT_GE(hints.size(), 2u) << "the rockfall's hints";
    std::string listed;
    for (const std::string& text : over) listed += "\n" + text;
    EXPECT_TRUE(covered.empty()) << covered.size() << " frames, the first " << covered.front() << "; in all:" << listed;
}


// The skill in the hero's hand changes only as the road's hint says so:
// the spring's spray at the sluice, the spray again once the marksman is
// down and the flares were in hand, the bombs at the high pass; the
// hint that names the skill is the road's hint from the frame the skill
// comes to hand on (measured before: the spray came to hand 2.5 s before
// its hint at the sluice and 0.5 s after the marksman fell, the bombs 2.5 s
// before theirs, and a right click that threw a flare a moment before
// sprayed with no word said).
class RoadSkillChangeTest : public RoadTextsTest {
protected:
    void Look() override {
        const CSkill* skill = player->Kit().SkillAt(player->Kit().SelectedSkill());
        const std::string name = skill && skill->Desc() ? skill->Desc()->name : std::string();
        if (name != inHand) changes.push_back({frame, name});
        inHand = name;
        const std::string* hint = TheScriptRuntime().avars.GetGlobalVarString("hint");
        hints.push_back(hint ? *hint : std::string());
    }
    // Whether a hint holding the word was the road's within the frames from
    // `from` on.
    bool Said(const std::string& word, int from, int frames) const {
        for (int f = from; f < from + frames && f < static_cast<int>(hints.size()); ++f)
            if (hints[static_cast<std::size_t>(f)].find(word) != std::string::npos) return true;
        return false;
    }
    struct Change {
        int frame;
        std::string skill;
    };
    std::string inHand = "interact";
    std::vector<Change> changes;
    std::vector<std::string> hints; // the road's hint, frame by frame
};

TEST_F(RoadSkillChangeTest, TheSkillInHandChangesAsTheHintSaysSo) {
    WalkToTheLampWalk();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StepUntil([&] { return Alive("shooter"); }, 200)) << "the marksman";
    Run("char_kill(\"shooter\");");
    ASSERT_TRUE(StepUntil([&] { return Alive("jumper") && player->Kit().SelectedSkill() == 2; }, 400))
        << "the stones' stage";
    Steps(40);
    Run("char_kill(\"jumper\"); char_kill(\"roller\");");
    SetDown(24.0f, 8.0f, 1); // the high pass, where the wisp leads
    ASSERT_TRUE(StepUntil([&] { return player->Kit().SelectedSkill() == 1; }, 800)) << "the bombs in hand";
    // What a hint calls each skill.
    const std::map<std::string, std::string> called = {{"doofus", "spray"}, {"flare", "Flares"}, {"boom", "bombs"}};
    std::vector<std::string> seen;
    // The road's script looks four times a second at what the hero did (the
    // flares are in hand as the pouch is picked up).
    constexpr int kQuarterSecond = 6;
    for (const Change& change : changes) {
        seen.push_back(change.skill);
        const auto word = called.find(change.skill);
        ASSERT_NE(word, called.end()) << "the skill \"" << change.skill << "\" came to hand in frame " << change.frame;
        EXPECT_TRUE(Said(word->second, change.frame, kQuarterSecond))
            << "the " << change.skill << " came to hand in frame " << change.frame << " under the hint \""
            << hints[static_cast<std::size_t>(change.frame)] << "\"";
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"doofus", "flare", "doofus", "boom"}));
}

} // namespace
