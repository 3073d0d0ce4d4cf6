// The application's mode stack with recording modes: every request order,
// what each mode receives, and whose widgets are on screen.
#include "app/application.h"
#include "shell/game_mode.h"
#include "shell/gui/gui_root.h"
#include "shell/mode_stack.h"

#include "modes/intro_mode.h"
#include "modes/start_level_mode.h"
#include "platform/msgbox.h"
#include "script/script_audio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class RecordingMode : public CGameMode {
public:
    RecordingMode(std::string name, Log& log) : name(std::move(name)), log(log) {}
    ~RecordingMode() override { log.push_back(name + " deleted"); }

    bool Enter() override {
        log.push_back(name + " Enter");
        if (onEnter) onEnter();
        return enterResult;
    }
    bool Leave() override {
        log.push_back(name + " Leave");
        if (onLeave) onLeave();
        return leaveResult;
    }
    bool Draw() override {
        log.push_back(name + " Draw");
        return true;
    }
    bool Update(float dt) override {
        log.push_back(name + " Update");
        lastDt = dt;
        return updateResult;
    }

    std::string name;
    Log& log;
    std::function<void()> onEnter, onLeave;
    bool enterResult = true, leaveResult = true, updateResult = true;
    float lastDt = -1.0f;
};

// An application whose sound start answers as the test says, without a device.
class TestApplication : public CApplication {
public:
    bool soundStarts = true;
    int soundStarts_calls = 0;

protected:
    bool StartSound(void*) override {
        ++soundStarts_calls;
        return soundStarts;
    }
};

class ModeStackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearQuitRequest();
        ClearMessageBoxJournal();
    }
    void TearDown() override { ClearQuitRequest(); }

    RecordingMode* Mode(const std::string& name) { return new RecordingMode(name, log); }
    // One frame as the hooks make it: draw, then update.
    bool Frame() {
        app.Draw();
        return app.Update(0.02f);
    }
    bool OnScreen(CGameMode* mode) { return g_GuiRoot.Contains(&mode->widgetRoot); }
    Log Take() {
        Log out;
        out.swap(log);
        return out;
    }

    Log log;
    TestApplication app;
};

} // namespace

TEST_F(ModeStackTest, APushedModeBecomesTopInTheNextUpdate) {
    RecordingMode* a = Mode("A");
    app.RequestPush(a);
    EXPECT_EQ(app.Top(), nullptr);
    EXPECT_EQ(app.PendingCommand(), CModeStack::kPush);
    EXPECT_TRUE(app.Draw()) << "an empty stack draws";
    EXPECT_TRUE(app.Update(0.02f));
    EXPECT_EQ(app.Top(), a);
    EXPECT_EQ(a->owner, &app);
    EXPECT_TRUE(OnScreen(a));
    EXPECT_EQ(Take(), (Log{"A Enter"}));
    EXPECT_TRUE(Frame());
    EXPECT_EQ(Take(), (Log{"A Draw", "A Update"}));
}

TEST_F(ModeStackTest, PushCoversAndPopUncoversWithoutLeaveOrEnter) {
    RecordingMode* a = Mode("A");
    app.RequestPush(a);
    app.Update(0.02f);
    RecordingMode* b = Mode("B");
    app.RequestPush(b);
    Frame();
    EXPECT_EQ(Take(), (Log{"A Enter", "A Draw", "A Update", "B Enter"}));
    EXPECT_FALSE(OnScreen(a)) << "the covered mode's widgets leave the screen";
    EXPECT_TRUE(OnScreen(b));

    Frame();
    EXPECT_EQ(Take(), (Log{"B Draw", "B Update"})) << "the covered mode gets nothing";

    app.RequestPop();
    Frame();
    EXPECT_EQ(Take(), (Log{"B Draw", "B Update", "B Leave", "B deleted"}));
    EXPECT_EQ(app.Top(), a);
    EXPECT_TRUE(OnScreen(a));
    Frame();
    EXPECT_EQ(Take(), (Log{"A Draw", "A Update"}));
}

TEST_F(ModeStackTest, NewestRequestOfAFrameWins) {
    app.RequestPush(Mode("A"));
    app.Update(0.02f);
    app.RequestPush(Mode("X"));
    app.Update(0.02f);
    Take();

    // Push then pop: the pushed mode is dropped unseen and the top is popped.
    app.RequestPush(Mode("B"));
    app.RequestPop();
    EXPECT_EQ(Take(), (Log{"B deleted"}));
    app.Update(0.02f);
    EXPECT_EQ(Take(), (Log{"X Update", "X Leave", "X deleted"}));
    EXPECT_EQ(app.Count(), 1);

    // Two changes: the first offer is deleted, the old top leaves once.
    app.RequestChange(Mode("E"));
    app.RequestChange(Mode("F"));
    app.Update(0.02f);
    EXPECT_EQ(Take(), (Log{"E deleted", "A Update", "A Leave", "A deleted", "F Enter"}));
    EXPECT_EQ(app.Count(), 1);

    // Offering the pending mode again keeps it.
    RecordingMode* g = Mode("G");
    app.RequestPush(g);
    app.RequestPush(g);
    app.Update(0.02f);
    EXPECT_EQ(Take(), (Log{"F Update", "G Enter"}));
}

TEST_F(ModeStackTest, RequestsOnAnEmptyStack) {
    RecordingMode* a = Mode("A");
    app.RequestChange(a);
    app.RequestPop();
    EXPECT_EQ(app.PendingCommand(), CModeStack::kNone);
    EXPECT_EQ(app.PendingMode(), nullptr) << "the caller keeps a change offered to an empty stack";
    EXPECT_TRUE(app.Update(0.02f));
    EXPECT_EQ(app.Count(), 0);
    EXPECT_FALSE(QuitRequested());
    delete a;
    EXPECT_EQ(Take(), (Log{"A deleted"}));
}

TEST_F(ModeStackTest, PoppingTheLastModeEndsTheGame) {
    app.RequestPush(Mode("A"));
    app.Update(0.02f);
    app.RequestPop();
    EXPECT_TRUE(app.Update(0.02f));
    EXPECT_EQ(app.Count(), 0);
    EXPECT_TRUE(QuitRequested());
}

TEST_F(ModeStackTest, RequestsFromEnterAndLeaveRunInTheSameUpdate) {
    RecordingMode* a = Mode("A");
    a->onEnter = [&] { app.RequestChange(Mode("B")); };
    app.RequestPush(a);
    app.Update(0.02f);
    EXPECT_EQ(Take(), (Log{"A Enter", "A Leave", "A deleted", "B Enter"})) << "A is replaced before it is drawn";

    // A Leave that offers a mode while being changed away does not lose the
    // mode it is being changed to.
    RecordingMode* b = static_cast<RecordingMode*>(app.Top());
    b->onLeave = [&] { app.RequestPush(Mode("D")); };
    app.RequestChange(Mode("C"));
    app.Update(0.02f);
    EXPECT_EQ(Take(), (Log{"B Update", "B Leave", "B deleted", "C Enter", "D Enter"}));
    EXPECT_EQ(app.Count(), 2);

    // A pop whose Leave offers a change, with the stack left empty by the pop.
    RecordingMode* d = static_cast<RecordingMode*>(app.Top());
    d->onLeave = [&] { app.RequestPop(); };
    app.RequestPop();
    app.Update(0.02f);
    EXPECT_EQ(Take(), (Log{"D Update", "D Leave", "D deleted", "C Leave", "C deleted"}));
    EXPECT_EQ(app.Count(), 0);
    EXPECT_TRUE(QuitRequested());

    ClearQuitRequest();
    RecordingMode* e = Mode("E");
    app.RequestPush(e);
    app.Update(0.02f);
    e->onLeave = [&] { app.RequestChange(Mode("F")); };
    app.RequestPop();
    app.Update(0.02f);
    EXPECT_EQ(Take(), (Log{"E Enter", "E Update", "E Leave", "E deleted", "F Enter"}))
        << "a change offered while the last mode was popped puts its mode on";
    EXPECT_EQ(app.Count(), 1);
}

TEST_F(ModeStackTest, FailuresStopTheUpdate) {
    RecordingMode* a = Mode("A");
    app.RequestPush(a);
    app.Update(0.02f);

    // A failing Update leaves the request filed for the next frame.
    a->updateResult = false;
    app.RequestPush(Mode("B"));
    EXPECT_FALSE(app.Update(0.02f));
    EXPECT_EQ(app.Top(), a);
    EXPECT_EQ(app.PendingCommand(), CModeStack::kPush);
    a->updateResult = true;
    EXPECT_TRUE(app.Update(0.02f));
    EXPECT_EQ(app.Count(), 2);

    // A failing Leave: the pop stops there; a failing Enter: the mode is top.
    auto* b = static_cast<RecordingMode*>(app.Top());
    b->leaveResult = false;
    app.RequestPop();
    EXPECT_FALSE(app.Update(0.02f));
    EXPECT_EQ(app.Top(), b);
    RecordingMode* c = Mode("C");
    c->enterResult = false;
    b->leaveResult = true;
    app.RequestChange(c);
    EXPECT_FALSE(app.Update(0.02f));
    EXPECT_EQ(app.Top(), c);
}

TEST_F(ModeStackTest, DroppingAllModesLeavesTopDownAndFreesThePendingOne) {
    RecordingMode* a = Mode("A");
    app.RequestPush(a);
    app.Update(0.02f);
    RecordingMode* b = Mode("B");
    app.RequestPush(b);
    app.Update(0.02f);
    app.RequestPush(Mode("C"));
    Take();
    app.DropAllModes();
    EXPECT_EQ(Take(), (Log{"B Leave", "B deleted", "A Leave", "A deleted", "C deleted"}));
    EXPECT_EQ(app.Count(), 0);
    EXPECT_EQ(app.PendingCommand(), CModeStack::kNone);
    EXPECT_TRUE(g_GuiRoot.drawn.Empty());
}

TEST_F(ModeStackTest, TheApplicationObjectLeavesItsModesWhenDestroyed) {
    Log local;
    {
        TestApplication other;
        other.RequestPush(new RecordingMode("X", local));
        other.Update(0.02f);
        other.RequestPush(new RecordingMode("Y", local));
    }
    EXPECT_EQ(local, (Log{"X Enter", "X Leave", "X deleted", "Y deleted"}));
}

TEST_F(ModeStackTest, StartupFilesTheIntroModeWithOrWithoutSound) {
    for (bool sound : {true, false}) {
        SetScriptAudio(nullptr);
        TestApplication fresh;
        fresh.soundStarts = sound;
        EXPECT_EQ(fresh.Startup(nullptr), sound);
        EXPECT_TRUE(fresh.started);
        EXPECT_EQ(GetScriptAudio() != nullptr, sound) << "the sound handler goes to scripts only with sound";
        EXPECT_EQ(fresh.PendingCommand(), CModeStack::kPush);
        EXPECT_NE(dynamic_cast<CIntroMode*>(fresh.PendingMode()), nullptr) << "sound " << sound;
        EXPECT_TRUE(fresh.Startup(nullptr)) << "a second start does nothing";
        EXPECT_EQ(fresh.soundStarts_calls, 1);
        // The intro enters; without the globals file it has no folders to
        // load its pictures and sounds from: the table's box for each, and
        // nothing read through them. It runs all the same.
        EXPECT_TRUE(fresh.Update(0.02f));
        ASSERT_EQ(MessageBoxJournal().size(), 2u);
        EXPECT_NE(MessageBoxJournal()[0].text.find("path_texture"), std::string::npos);
        EXPECT_NE(MessageBoxJournal()[1].text.find("path_sound"), std::string::npos);
        ClearMessageBoxJournal();
        EXPECT_EQ(fresh.Count(), 1);
        EXPECT_NE(dynamic_cast<CIntroMode*>(fresh.Top()), nullptr);
        EXPECT_TRUE(fresh.Update(0.02f));
        EXPECT_TRUE(MessageBoxJournal().empty()) << "the intro's frames read no folder";
        EXPECT_TRUE(fresh.Shutdown());
        EXPECT_FALSE(fresh.Shutdown()) << "not started any more";
    }
}

TEST(Application, StartsTheRealSoundDeviceAndStopsIt) {
    SetScriptAudio(nullptr);
    {
        CApplication app;
        EXPECT_FALSE(app.Shutdown());
        EXPECT_TRUE(app.Startup(nullptr));
        EXPECT_TRUE(app.audio.Initialised());
        ASSERT_NE(GetScriptAudio(), nullptr);
        // Scripts reach the application's own manager: its music slots.
        EXPECT_EQ(GetScriptAudio()->LoadMusic("no/such/file.wav", false), 0);
        // The update steps the audio and enters the intro, which finds no
        // folders here without the globals file (after their boxes).
        EXPECT_TRUE(app.Update(0.05f));
        ClearMessageBoxJournal();
        EXPECT_TRUE(app.Shutdown());
        EXPECT_FALSE(app.audio.Initialised());
    }
    EXPECT_EQ(GetScriptAudio(), nullptr) << "a destroyed application leaves scripts no handler";
}
