// The shrine's closing of the demo road, played in the game's own process on
// the bundled data and scripts as the program runs them, the road taken
// stage by stage as fast as its scripts allow (RoadWalkFixture,
// road_walk.h): what the farewell says and does, and how the elder reads the
// road's time back once the hero is home.
#include "tests/modes/road_walk.h"

#include "characters/character.h"
#include "characters/character_kit.h"
#include "core/vector.h"
#include "dialogue/dialogue_window.h"
#include "dialogue/kest_event.h"
#include "objects/lights/light_object.h"
#include "world/floating_text.h"
#include "world/kest_world.h"
#include "world/world_clock.h"
#include "world/world_report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class RoadClosingTest : public RoadWalkFixture {
protected:
    // The shrine's guard keeps his watch: he wakes as the hero comes near.
    RoadClosingTest() { awake = {"guard"}; }

    // How many items of that name the character carries.
    static std::size_t Carried(CCharacter& c, const std::string& name) {
        std::vector<CItemDesc*> found;
        c.Kit().FindItemsByName(name, found);
        return found.size();
    }
    // What the dialogue holding the world says, "" when none holds.
    std::string Said() const { return world->DialogueHolds() ? world->Dialogue().TextBox().text : std::string(); }
    bool Says(const std::string& words) const { return Said().find(words) != std::string::npos; }
    static float DistanceTo(const CCharacter& c, float x, float y) { return std::hypot(c.GetX() - x, c.GetY() - y); }
};

// Where the closing sends the shrine's guard: beside the shrine, against
// the ridge's wall, which stops him some 0.7 short of it.
constexpr Vec2 kPost{26.5f, 4.6f};
constexpr float kNearThePost = 0.8f;

// The road's time as the farewell words it: the minutes only when there
// are any, each count with its own number.
std::string Worded(int whole) {
    const int minutes = whole / 60, seconds = whole % 60;
    const std::string lead =
        minutes ? std::to_string(minutes) + (minutes == 1 ? " minute and " : " minutes and ") : std::string();
    return lead + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// The road's foes that the closing stills, wherever they are.
const char* const kRoadFoes[] = {"rockling", "jumper", "roller", "pusher", "shooter", "skirmisher"};

// The hero comes to the shrine with the gem of the road, the marksman and
// the stones of the lamp walk put down, the pusher and the skirmisher still
// standing (the road hurried past the high pass). The farewell names the
// player, lays the gem on the shrine (it leaves the hero's pack), says the
// stones fell still (no foe of the road stands after it) and how long the
// road took from New Game; the wisp stops leading and hangs over
// the shrine, a shadowed spot light; and the guard, woken as the hero came,
// is sent to his post by the shrine (and does not follow the hero home);
// the HUD and its clock leave the letter box's bars. Taken home under the
// player's own view, the hero hears the elder
// read the road's time back as praise, and the praise follows the time the
// closing kept. Walked again, the road starts as a new game does.
TEST_F(RoadClosingTest, TheShrineClosesTheRoadAndTheElderReadsItsTimeBack) {
    WalkToTheLampWalk();
    ASSERT_FALSE(HasFatalFailure());
    PutDownTheLampWalksFoes();
    ASSERT_FALSE(HasFatalFailure());
    SetDown(22.6f, 20.2f, 5); // back down the road for the gem
    ASSERT_EQ(Carried(*player, "Gem"), 1u) << "the gem picked up";
    EXPECT_TRUE(Alive("pusher") && Alive("skirmisher")) << "foes of the road standing before the closing";
    CCharacter* guard = Find("guard");
    ASSERT_NE(guard, nullptr);
    ASSERT_GT(DistanceTo(*guard, kPost.x, kPost.y), 3.0f) << "the guard away from his post";

    // The road's time so far, on the clock New Game started.
    const double walked = 3600.0 - Value("timer_get(\"road\")");
    const int walkedAt = frame;
    SetDown(24.0f, 3.0f, 1); // at the shrine, past the high pass
    ASSERT_TRUE(StepUntil([&] { return Says("sleeps safe tonight"); }, 400)) << "the closing";
    const double seconds = Value("avar(\"road_seconds\")");
    // Kept at most a poll of the road's script (a quarter second) before the
    // farewell showed.
    EXPECT_NEAR(seconds, walked + (frame - walkedAt) * kStep, 0.5) << "the road's time from New Game to the shrine";
    const int whole = static_cast<int>(seconds);
    const std::string roadTime = Worded(whole);

    const std::string farewell = Said();
    EXPECT_NE(farewell.find("Tarrowmere sleeps safe tonight, " + player->Profile().cName + "."), std::string::npos)
        << farewell;
    EXPECT_NE(farewell.find("You lay the gem you found on the road at the shrine's feet, and it glows."),
              std::string::npos)
        << farewell;
    EXPECT_EQ(Carried(*player, "Gem"), 0u) << "the gem left at the shrine";
    EXPECT_NE(farewell.find("Behind you the stones of the road fall still."), std::string::npos) << farewell;
    for (const char* foe : kRoadFoes) EXPECT_FALSE(Alive(foe)) << foe << " stilled";
    EXPECT_NE(farewell.find("(The road took you " + roadTime + ";"), std::string::npos) << farewell;

    std::vector<CLightObject*> wisp;
    FindLights("wisp", wisp);
    ASSERT_EQ(wisp.size(), 1u);
    const auto overTheShrine = [&](const char* when) {
        const CLightSpriteEmitter& e = wisp[0]->emitter;
        EXPECT_NEAR(e.position.x, 24.0f, 0.01f) << when;
        EXPECT_NEAR(e.position.y, 2.8f, 0.01f) << when;
        EXPECT_NEAR(e.position.z + e.offset, 27.0f, 0.01f) << when << ": high over the shrine";
        EXPECT_TRUE(e.light.isSpot) << when;
        EXPECT_TRUE(e.light.castsShadows) << when;
        EXPECT_EQ(e.range, 12.0f) << when;
        EXPECT_EQ(e.light.spotExponent, 8.0f) << when;
    };
    overTheShrine("at the closing");
    // The HUD and its clock are out of the letter box's bars (frames with
    // no click: the farewell stays).
    g_Mouse.prevLeft = 0;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Frame());
    EXPECT_GE(world->Clock().y, 600.0f) << "the clock under the window's bottom edge";

    // Taken home to the village; the guard goes to his post meanwhile.
    const std::vector<ShownResponse>& ways = world->Dialogue().Event().Shown().responses;
    ASSERT_EQ(ways.size(), 4u);
    ASSERT_EQ(ways[1].text, "Take me home to the village.");
    world->Dialogue().selectedResponse = 1;
    Steps(2);
    ASSERT_FALSE(world->DialogueHolds());
    player = Find("player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->GetY(), 25.5f, 0.5f) << "home";
    // Under the player's own view at once, not the closing's low, steep one
    // (tilt 12 from straight down), from which the village's figures
    // looked as if they lay flat.
    EXPECT_EQ(world->Camera().tilt.Evaluate(), 23.0f);
    EXPECT_EQ(world->Camera().viewHeight.Evaluate(), 10.0f);
    guard = Find("guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_TRUE(StepUntil([&] { return DistanceTo(*guard, kPost.x, kPost.y) < kNearThePost; }, 300))
        << "the guard at his post: " << guard->GetX() << ", " << guard->GetY();
    wisp.clear();
    FindLights("wisp", wisp);
    ASSERT_EQ(wisp.size(), 1u);
    overTheShrine("as the world goes on"); // neither led on nor flickering

    // The elder asks after the road and reads the shrine's time back.
    CCharacter* elder = Find("elder");
    ASSERT_NE(elder, nullptr);
    const auto askTheElder = [&]() -> std::string {
        if (!elder->Interact()) return "no talk";
        Step();
        if (!Says("Back from the shrine")) return "no welcome home: " + Said();
        if (world->Dialogue().Event().Shown().responses.size() != 2u) return "more than the road to talk of";
        Step(); // "I walked the whole road."
        const std::string told = Said();
        Steps(2); // "Good night."
        return world->DialogueHolds() ? "the talk goes on: " + Said() : told;
    };
    const std::string swift = askTheElder();
    EXPECT_NE(swift.find("So says the shrine's stone: " + roadTime + " from my door. Swift feet!"), std::string::npos)
        << swift;
    // Ten minutes on the road is no longer quick.
    Run("avar(\"road_seconds\", 600);");
    const std::string slow = askTheElder();
    EXPECT_NE(slow.find(roadTime + " from my door. Slow and sure"), std::string::npos) << slow;

    // The shrine's ways offered again: walked afresh, the road starts with
    // the money and the health of a new game (measured before: the hero's
    // $50 and hurt came along).
    Run("char_set_attribute(\"player\", \"money\", 50);");
    player->Vitals().hurtTotal = 30.0f;
    Run("run_event(add(\"#prompt \\\"again\\\";\\n#text \\\"Where now?\\\";\\n\", avar(\"shrine_ways\")));");
    g_Mouse.prevLeft = 0;
    ASSERT_TRUE(Frame()); // the ways shown
    ASSERT_TRUE(world->DialogueHolds());
    ASSERT_EQ(world->Dialogue().Event().Shown().responses.size(), 3u);
    ASSERT_EQ(world->Dialogue().Event().Shown().responses[1].text, "Walk the road again.");
    world->Dialogue().selectedResponse = 1;
    Steps(3);
    player = Find("player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Attributes().Get("money").Value(), 0.0);
    EXPECT_EQ(player->HurtTotal(), 0.0f);
    EXPECT_NEAR(player->GetY(), 24.0f, 0.5f) << "at the road's start";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

// The road's clock runs from New Game, before the elder's gift, and the
// farewell words what it kept as a player reads it (measured before: the
// clock started at the gift, and 75 s read "1 minutes and 15 seconds").
TEST_F(RoadClosingTest, TheFarewellWordsTheRoadsTimeFromNewGame) {
    Steps(2);
    EXPECT_GT(Value("timer_get(\"road\")"), 3590.0) << "the road's clock running before the gift";
    WalkToTheLampWalk();
    ASSERT_FALSE(HasFatalFailure());
    PutDownTheLampWalksFoes();
    ASSERT_FALSE(HasFatalFailure());
    SetDown(24.0f, 3.0f, 1); // at the shrine
    ASSERT_TRUE(StepUntil([] { return HintIs("The pass is open. The shrine lies beyond"); }, 400));
    Run("timer_set(\"road\", 3525);"); // 75 s on the road, a poll before the farewell
    ASSERT_TRUE(StepUntil([&] { return Says("sleeps safe tonight"); }, 400)) << "the closing";
    EXPECT_TRUE(Says("(The road took you 1 minute and 15 seconds;")) << Said();
    // The words over the scene wait unseen under the farewell's window,
    // kept, and the automation's answer names none of them: the shrine's
    // name, as its region greets the hero, and the hint over the window's
    // top (measured before: the hint and the shrine's name stood through
    // the window's boxes over its words).
    const std::size_t standing = world->FloatingTexts().Texts().size(); // the road's own hint's among them
    Run("floating_text_make(\"The shrine\", 24, 2.8, add(get_land_height(24, 2.8), 1.2), 0, 0, 0.2, 22, "
        "colorRGB(1, 0.9, 0.5), 3, 0.3, 1, 1); floating_text_make(\"The pass is open. The shrine lies beyond\", "
        "175, 92, 0, 0, 0, 0, 20, colorRGB(1, 0.9, 0.6), 0.3, 0, 0, 0);");
    g_Mouse.prevLeft = 0; // no click: the farewell stays
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(world->FloatingTexts().Hidden());
    EXPECT_EQ(world->FloatingTexts().Texts().size(), standing + 2u) << "both kept";
    WorldReport report;
    world->Report(report);
    EXPECT_TRUE(report.texts.empty()) << report.texts.size() << " texts answered, the first \""
                                      << (report.texts.empty() ? "" : report.texts[0].text) << "\"";
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].caption << ": " << MessageBoxJournal()[0].text;
}

} // namespace
