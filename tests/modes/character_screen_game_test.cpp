// The character screen in a running game on the bundled data: C puts it over
// the playing mode for the living player, the game waits beneath it, the
// hero's bundled tonics are used from it, and Escape returns to the game.
#include "game_fixture.h"

#include "characters/character.h"
#include "modes/character_screen_mode.h"
#include "net/game/world_universe.h"
#include "world/world_clock.h"

namespace {

class CharacterScreenGameTest : public GameFixture {};

} // namespace

TEST_F(CharacterScreenGameTest, CPutsTheScreenOverTheGameWhichWaitsAndEscapeGoesBack) {
    CPlayingGameMode* game = StartGame("Screen", true);
    ASSERT_NE(game, nullptr);
    CCharacter* player = game->Player();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(Frame());
    // The new game's main script gave the hero two tonics.
    ASSERT_EQ(player->Kit().Items().size(), 2u);
    EXPECT_EQ(player->Kit().Items()[0].name, "Tonic");

    PressKey('C');
    ASSERT_TRUE(Frame());
    auto* screen = dynamic_cast<CCharacterScreenMode*>(TheApplication().Top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->player, player);
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart) << "shown over the game's hidden cursor";
    ASSERT_EQ(screen->inventory.Entries().size(), 2u);
    EXPECT_EQ(screen->inventory.Entries()[0]->Label(), "Tonic");
    std::vector<std::string> rows;
    for (const auto& row : screen->skillPanel.rows) rows.push_back(row->text);
    EXPECT_EQ(rows, (std::vector<std::string>{"health: 1", "res: 1", "ccrange: 1", "ccdamage: 1", "ccspeed: 1",
                                              "item range: 1", "speed: 1"}));
    EXPECT_EQ(screen->skillPanel.label.text, "Skill Pts: 2  Level: 1  Next: 10");

    player->Vitals().hurtTotal = 40.0f;
    // The game waits beneath.
    CKestWorld& world = start->Universe().GetWorld();
    const float time = world.Clock().time;
    ReleaseKeys();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(world.Clock().time, time);
    EXPECT_EQ(TheApplication().Top(), screen);

    // A double-click on the first tonic (the list's client area starts at
    // (2, 290)) drinks it: 25 health mended, one tonic left.
    g_Mouse.x = g_Mouse.prevX = 60;
    g_Mouse.y = g_Mouse.prevY = 305;
    g_Mouse.leftDouble = 1;
    ASSERT_TRUE(Frame());
    g_Mouse.leftDouble = 0;
    EXPECT_FLOAT_EQ(player->Vitals().hurtTotal, 15.0f);
    EXPECT_EQ(player->Kit().Items().size(), 1u);
    EXPECT_EQ(screen->inventory.Entries().size(), 1u);
    EXPECT_EQ(screen->modelPreview.preview.item, nullptr);
    EXPECT_EQ(screen->textBox.text, player->Kit().Items()[0].desc) << "the hover's description";

    // A spent point stays when the screen closes.
    g_Mouse.x = g_Mouse.prevX = 450;
    g_Mouse.y = g_Mouse.prevY = 298; // the first row, "health", in the skill panel's client area
    g_Mouse.prevLeft = 1;
    ASSERT_TRUE(Frame());
    g_Mouse = MouseState();
    EXPECT_DOUBLE_EQ(player->Attributes().Find("health")->base, 110.0);
    EXPECT_EQ(screen->skillPanel.label.text, "Skill Pts: 1  Level: 1  Next: 10");

    PressKey(VK_ESCAPE);
    ASSERT_TRUE(Frame());
    EXPECT_EQ(TheApplication().Top(), game);
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart - 1) << "the game's hidden cursor again";
    ReleaseKeys();
    ASSERT_TRUE(Frame());
    EXPECT_NE(world.Clock().time, time) << "the game goes on";
    EXPECT_DOUBLE_EQ(player->Attributes().Find("health")->base, 110.0);
    EXPECT_TRUE(MessageBoxJournal().empty());
}
