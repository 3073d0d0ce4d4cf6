// The shipped route through the front end, in-process on the bundled data:
// intro and splash skipped, then every button of the main menu.
#include "tests/modes/game_fixture.h"

#include "audio/sound_manager.h"
#include "editor/level_editor_mode.h"
#include "modes/front_end_backdrop.h"
#include "modes/intro_mode.h"
#include "modes/load_game_mode.h"
#include "modes/main_menu_mode.h"
#include "modes/new_game_mode.h"
#include "modes/options_mode.h"
#include "modes/splash_mode.h"

#include "characters/character.h"

namespace {

class FrontEndRouteTest : public GameFixture {
protected:
    // Escape answered Yes, then the start-level mode's own pop.
    static bool QuitGame() {
        QueueMessageBoxAnswers({IDYES});
        PressKey(CPlayingGameMode::kEscapeKey);
        const bool ok = MainUpdate(kStep);
        ReleaseKeys();
        return ok && MainUpdate(kStep);
    }
};

} // namespace

// A new game from the menu, ended with Escape; Load Game lists it and
// resumes it, and when it ends again the load screen shows as it was; the
// options open and Back returns; Mirel opens the level editor, leaving it
// shows the menu as it was, with the backdrop still where it stood while the
// editor ran; Quit pops the menu and ends the program.
TEST_F(FrontEndRouteTest, TheMenuLeadsToEveryScreenAndBackAndQuitEndsTheProgram) {
    ASSERT_NE(StartMenuGame(), nullptr);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(QuitGame());
    auto* naming = dynamic_cast<CNewGameMode*>(TheApplication().Top());
    ASSERT_NE(naming, nullptr) << "the new-game screen under the ended game";
    naming->backButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    auto* menu = dynamic_cast<CMainMenuMode*>(TheApplication().Top());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->widgetRoot.Contains(&menu->levelEditorButton));

    menu->loadGameButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    auto* load = dynamic_cast<CLoadGameMode*>(TheApplication().Top());
    ASSERT_NE(load, nullptr);
    FileListWidget& rows = load->dialog.fileList;
    ASSERT_EQ(rows.RowCount(), 1);
    EXPECT_EQ(rows.GetCell(0, 0), CNewGameMode::kDefaultName);
    rows.selectedRow = 0;
    load->loadButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    auto* resumed = dynamic_cast<CPlayingGameMode*>(TheApplication().Top());
    ASSERT_NE(resumed, nullptr);
    EXPECT_FALSE(resumed->NewGame());
    ASSERT_NE(resumed->Player(), nullptr);
    EXPECT_EQ(resumed->Player()->Profile().cName, CNewGameMode::kDefaultName);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(QuitGame());
    EXPECT_EQ(TheApplication().Top(), load);
    load->backButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_EQ(TheApplication().Top(), menu);

    menu->optionsButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    auto* options = dynamic_cast<COptionsMode*>(TheApplication().Top());
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(Frame()) << "the front-end screens draw over the backdrop";
    *GetGlobalVarString("path_var") = temp.Path(); // where leaving the options writes the globals
    options->backButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_EQ(TheApplication().Top(), menu);

    CFrontEndBackdrop* backdrop = GetFrontEndBackdrop();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_GT(backdrop->RarePictureTimer(), 0.0f) << "the backdrop ran under the front-end screens";
    menu->levelEditorButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    auto* editor = dynamic_cast<CLevelEditorMode*>(TheApplication().Top());
    ASSERT_NE(editor, nullptr) << "Mirel makes the editor through the maker editor/ registers";
    const float timer = backdrop->RarePictureTimer();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(backdrop->RarePictureTimer(), timer) << "the backdrop stands still under the editor";
    editor->editor.quitRequested = true;
    ASSERT_TRUE(MainUpdate(kStep));
    ASSERT_EQ(TheApplication().Top(), menu);
    ASSERT_TRUE(Frame());
    EXPECT_GT(backdrop->RarePictureTimer(), timer) << "and runs on, not started afresh, with the menu";
    EXPECT_EQ(backdrop->banner.text, CMainMenuMode::kBanner);
    EXPECT_EQ(TheApplication().Count(), 1);

    menu->quitButton.OnClick();
    ASSERT_TRUE(MainUpdate(kStep));
    EXPECT_EQ(TheApplication().Count(), 0);
    EXPECT_TRUE(QuitRequested());
}

// With no input the intro hands over to the splash in the update that takes
// its time past 5.0 s, and the splash to the menu past 9.0 s; a key held
// down from before skips nothing. Both load their pictures and sounds from
// the bundled data.
TEST_F(FrontEndRouteTest, TheIntroAndTheSplashHandOverOnTimeAndAHeldKeySkipsNothing) {
    constexpr float dt = 0.25f; // exact in binary: 20 updates make 5.0 s
    ASSERT_TRUE(TheApplication().Update(dt)); // the intro enters
    auto* intro = dynamic_cast<CIntroMode*>(TheApplication().Top());
    ASSERT_NE(intro, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_NE(intro->Sequence().Picture(i), nullptr) << i;
    g_Keyboard.current[VK_SPACE] = g_Keyboard.previous[VK_SPACE] = 1; // held since before the run
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(TheApplication().Update(dt));
        ASSERT_EQ(TheApplication().Top(), intro) << "update " << i + 1;
    }
    EXPECT_EQ(intro->Sequence().Elapsed(), 5.0f);
    if (GetApplicationAudio()) {
        for (int i = 0; i < CIntroSequence::kSoundCount; ++i) EXPECT_NE(intro->Sequence().Voice(i).buffer, nullptr) << i;
    }
    ASSERT_TRUE(TheApplication().Update(dt));
    auto* splash = dynamic_cast<CSplashMode*>(TheApplication().Top());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(TheApplication().Count(), 1);
    for (int i = 0; i < 2; ++i) EXPECT_NE(splash->Sequence().Picture(i), nullptr) << i;
    if (GetApplicationAudio()) {
        EXPECT_NE(splash->Sequence().Voice().buffer, nullptr);
    }
    for (int i = 0; i < 36; ++i) {
        ASSERT_TRUE(TheApplication().Update(dt));
        ASSERT_EQ(TheApplication().Top(), splash) << "update " << i + 1;
    }
    ASSERT_TRUE(TheApplication().Update(dt));
    ASSERT_NE(dynamic_cast<CMainMenuMode*>(TheApplication().Top()), nullptr);
    EXPECT_EQ(TheApplication().Count(), 1);
    ASSERT_TRUE(Frame()) << "the menu draws over the backdrop";
}
