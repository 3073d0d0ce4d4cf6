// The shipped route to the front-end screens, in-process on the bundled
// data: the intro's new game ended with Escape, then the intro's buttons.
#include "tests/modes/game_fixture.h"

#include "modes/intro_mode.h"
#include "modes/load_game_mode.h"
#include "modes/new_game_mode.h"
#include "modes/options_mode.h"

#include "characters/character.h"

namespace {

class FrontEndRouteTest : public GameFixture {};

} // namespace

// Once the first game has ended (Escape answered Yes), the intro's screen
// opens the front-end screens as the main menu does: Load Game lists that
// game and resumes it, and when it ends again the load screen shows as it
// was; New Game and Options open their screens, and Back returns.
TEST_F(FrontEndRouteTest, AfterTheFirstGameTheIntroOpensTheScreensAndTheGameIsResumed) {
    ASSERT_NE(StartIntroGame(), nullptr);
    ASSERT_TRUE(Frame());
    const auto quitGame = [] {
        QueueMessageBoxAnswers({IDYES});
        PressKey(CPlayingGameMode::kEscapeKey);
        const bool ok = MainUpdate(kStep);
        ReleaseKeys();
        return ok && MainUpdate(kStep); // the start-level mode's own pop
    };
    ASSERT_TRUE(quitGame());
    auto* intro = dynamic_cast<CIntroMode*>(TheApplication().Top());
    ASSERT_NE(intro, nullptr);

    intro->loadGameButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    auto* load = dynamic_cast<CLoadGameMode*>(TheApplication().Top());
    ASSERT_NE(load, nullptr);
    FileListWidget& rows = load->dialog.fileList;
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(rows.GetCell(0, 0), CIntroMode::kNewGameName);
    rows.selectedRow = 0;
    load->loadButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    auto* resumed = dynamic_cast<CPlayingGameMode*>(TheApplication().Top());
    ASSERT_NE(resumed, nullptr);
    EXPECT_FALSE(resumed->NewGame());
    ASSERT_NE(resumed->Player(), nullptr);
    EXPECT_EQ(resumed->Player()->cName, CIntroMode::kNewGameName);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(quitGame());
    EXPECT_EQ(TheApplication().Top(), load);
    load->backButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_EQ(TheApplication().Top(), intro);

    intro->newGameButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    auto* name = dynamic_cast<CNewGameMode*>(TheApplication().Top());
    ASSERT_NE(name, nullptr);
    name->backButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    intro->optionsButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    ASSERT_NE(dynamic_cast<COptionsMode*>(TheApplication().Top()), nullptr);
    ASSERT_TRUE(Frame()) << "the front-end screens draw over the backdrop";
    EXPECT_EQ(TheApplication().Count(), 2);
}
