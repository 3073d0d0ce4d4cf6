// The menu buttons' two actions on a real application's mode stack: push a
// new mode, pop the top, with and without a mode already pending.
#include "modes/menu_button.h"

#include "app/application.h"
#include "modes/front_end_backdrop.h"
#include "shell/game_mode.h"
#include "shell/mode_stack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class LoggedMode : public CGameMode {
public:
    LoggedMode(std::string name, Log& log) : m_name(std::move(name)), m_log(log) {}
    ~LoggedMode() override { m_log.push_back(m_name + " deleted"); }
    bool Enter() override {
        m_log.push_back(m_name + " Enter");
        return true;
    }
    bool Leave() override {
        m_log.push_back(m_name + " Leave");
        return true;
    }

private:
    std::string m_name;
    Log& m_log;
};

// A member of the family that pushes whatever the test makes.
class PushButton : public CMenuButton {
public:
    void OnClick() override { PushAction(next); }
    CGameMode* next = nullptr;
};

class MenuButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearQuitRequest();
        push.application = &app;
        back.application = &app;
    }
    void TearDown() override { ClearQuitRequest(); }

    LoggedMode* Mode(const std::string& name) { return new LoggedMode(name, log); }
    void Push(CGameMode* mode) {
        push.next = mode;
        push.OnClick();
    }
    std::string Logged() {
        std::string s;
        for (const std::string& line : log) s += line + "; ";
        log.clear();
        return s;
    }

    Log log;
    CApplication app; // never started: no sound, no intro
    PushButton push;
    CBackButton back;
};

} // namespace

TEST_F(MenuButtonTest, TheApplicationIsItsOwnModeStack) {
    EXPECT_EQ(ModeStackOf(&app), &app);
    EXPECT_EQ(ModeStackOf(nullptr), nullptr);
    EXPECT_EQ(GetFrontEndBackdrop(), &app.backdrop) << "the application hands its backdrop to the screens";
    {
        CApplication other;
        EXPECT_EQ(ModeStackOf(&other), &other);
    }
    EXPECT_EQ(ModeStackOf(&app), &app);
}

TEST_F(MenuButtonTest, PushOffersTheNewModeAndDropsAnOlderOffer) {
    // On an empty stack the pushed mode becomes the first.
    LoggedMode* menu = Mode("menu");
    Push(menu);
    EXPECT_EQ(app.PendingMode(), menu);
    EXPECT_EQ(app.PendingCommand(), CModeStack::kPush);
    ASSERT_TRUE(app.Update(0.02f));
    EXPECT_EQ(app.Top(), menu);
    EXPECT_EQ(Logged(), "menu Enter; ");

    // A newer push deletes the offer still pending; it is never entered.
    Push(Mode("options"));
    Push(Mode("load"));
    EXPECT_EQ(Logged(), "options deleted; ");
    ASSERT_TRUE(app.Update(0.02f));
    EXPECT_EQ(Logged(), "load Enter; ") << "the menu stays beneath without Leave";
    EXPECT_EQ(app.Count(), 2);

    // A mode that could not be made leaves everything as it was.
    Push(Mode("editor"));
    Push(nullptr);
    EXPECT_EQ(app.PendingCommand(), CModeStack::kPush);
    EXPECT_NE(app.PendingMode(), nullptr);
    ASSERT_TRUE(app.Update(0.02f));
    EXPECT_EQ(Logged(), "editor Enter; ");

    // A button no application was given drops the mode it made.
    PushButton orphan;
    orphan.next = Mode("stray");
    orphan.OnClick();
    EXPECT_EQ(Logged(), "stray deleted; ");
    EXPECT_EQ(app.PendingCommand(), CModeStack::kNone);
}

TEST_F(MenuButtonTest, PopDropsAPendingModeAndThenTheTop) {
    // Nothing to pop: the pending push stays as it was.
    back.OnClick();
    EXPECT_EQ(app.PendingCommand(), CModeStack::kNone);
    LoggedMode* menu = Mode("menu");
    Push(menu);
    back.OnClick();
    EXPECT_EQ(app.PendingMode(), menu) << "a pop on an empty stack does nothing";
    EXPECT_EQ(app.PendingCommand(), CModeStack::kPush);
    ASSERT_TRUE(app.Update(0.02f));
    Push(Mode("options"));
    ASSERT_TRUE(app.Update(0.02f));
    Logged();

    Push(Mode("load"));
    back.OnClick();
    EXPECT_EQ(app.PendingMode(), nullptr);
    EXPECT_EQ(app.PendingCommand(), CModeStack::kPop);
    EXPECT_EQ(Logged(), "load deleted; ");
    ASSERT_TRUE(app.Update(0.02f));
    EXPECT_EQ(Logged(), "options Leave; options deleted; ") << "the menu shows again without Enter";
    EXPECT_EQ(app.Top(), menu);
    EXPECT_FALSE(QuitRequested());

    // "Quit" pops the last mode, which ends the program.
    back.OnClick();
    ASSERT_TRUE(app.Update(0.02f));
    EXPECT_EQ(Logged(), "menu Leave; menu deleted; ");
    EXPECT_EQ(app.Count(), 0);
    EXPECT_TRUE(QuitRequested());
}
