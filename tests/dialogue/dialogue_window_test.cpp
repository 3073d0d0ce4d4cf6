// The dialogue window: its layout, the response buttons stacked by their
// text, the mouse's selection and choice, and what it draws.
#include "dialogue/dialogue_window.h"

#include "platform/gl.h"
#include "tests/shell/gui_pixels.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// "ask" offers a way on and a way out; the way on leads to "left", which
// offers one answer that ends the event.
const char* const kAsk = "#prompt \"ask\";\n"
                         "#text \"Which way?\";\n"
                         "#response \"left\";\n"
                         "#text \"Left.\";\n"
                         "#response\n"
                         "#text \"Stay.\";\n"
                         "#prompt \"left\";\n"
                         "#text \"Left it is.\";\n"
                         "#response\n"
                         "#text \"Done.\";\n";

CKestEvent Started(const std::string& text) {
    CKestEvent event;
    std::istringstream in(text);
    EXPECT_TRUE(event.LoadFromStream(in));
    event.Start();
    return event;
}

// The window as the world shows it on an 800 by 600 screen, laid out and
// updated once (the scroll bars and client offsets settle in the update).
// With `most`, the window may grow to that height (the world lets it grow
// to 540).
struct Shown {
    explicit Shown(const std::string& text = kAsk, float most = 0.0f) {
        window.x = 30.0f;
        window.y = 285.0f;
        window.width = 740.0f;
        window.height = 285.0f;
        root.AddChild(&window);
        EXPECT_FALSE(window.SetEvent(Started(text)));
        window.GrowUpTo(most);
        window.SetState(0);
        root.Update(0.0f);
    }
    ~Shown() { root.RemoveChild(&window); }

    // The mouse at (x, y) since the last frame, the left button released
    // when `released`, offered to the window through its container.
    void Mouse(float x, float y, bool released) {
        MouseState m;
        m.x = m.prevX = static_cast<int>(x);
        m.y = m.prevY = static_cast<int>(y);
        m.prevLeft = released ? 1 : 0;
        EXPECT_TRUE(root.DispatchMouse(m, 0.0f, 0.0f));
    }
    // The screen position of a point inside response button i.
    float ButtonX(int i) const { return window.Buttons()[i]->GetScreenX(20.0f); }
    float ButtonY(int i) const { return window.Buttons()[i]->GetScreenY(5.0f); }

    CWidgetContainer root;
    CDialogueWindow window;
};

} // namespace

// The layout fills the window's client area 10 in from every side: the text
// box over 0.495 of it, the panel below; buttons as wide as the panel's
// client less 2, each 0.1 taller than its reflowed text, one under another.
TEST(DialogueWindow, LaysOutTheTextBoxThePanelAndStackedButtons) {
    Shown s("#prompt \"p\";\n#text \"Hello there.\";\n"
            "#response\n#text \"Short.\";\n"
            "#response\n#text \"A longer answer that wraps onto a second line of the button, as answers do "
            "when wanderers talk.\";\n");
    const CDialogueWindow& w = s.window;
    EXPECT_TRUE(w.hasTitleBar && w.framed && w.filled);
    EXPECT_EQ(w.TextBox().text, "Hello there.");
    EXPECT_FLOAT_EQ(w.TextBox().x, 10.0f);
    EXPECT_FLOAT_EQ(w.TextBox().y, 10.0f);
    EXPECT_FLOAT_EQ(w.TextBox().width, 716.0f);            // 740 - 2 - 2 - 20
    EXPECT_FLOAT_EQ(w.TextBox().height, 263.0f * 0.495f);  // (283 - 20) × 0.495
    EXPECT_FLOAT_EQ(w.Panel().y, 20.0f + 263.0f * 0.495f);
    EXPECT_FLOAT_EQ(w.Panel().height, 263.0f - w.Panel().y - 10.0f);
    EXPECT_TRUE(w.Panel().framed && w.Panel().filled && !w.Panel().hasTitleBar);

    ASSERT_EQ(w.Buttons().size(), 2u);
    float y = 0.0f;
    for (const CResponseButton* b : w.Buttons()) {
        EXPECT_FLOAT_EQ(b->width, 712.0f);
        EXPECT_FLOAT_EQ(b->margin, 3.0f);
        EXPECT_FLOAT_EQ(b->height, b->contentHeight + 0.1f);
        EXPECT_FLOAT_EQ(b->y, y);
        y += b->height;
    }
    EXPECT_FLOAT_EQ(w.Buttons()[0]->height, 3.0f + 20.0f + 3.0f + 0.1f); // one line
    EXPECT_EQ(w.Buttons()[1]->Lines().size(), 2u);
    EXPECT_FLOAT_EQ(w.Panel().contentHeight, y);
}

// Four answers under a prompt of three lines (the shrine's farewell): the
// panel would show the fourth only in part, beside a scroll bar, so it takes
// the room the text leaves free; every answer and the whole text show, and
// the panel's bottom stays. A text too long for its half takes room from
// the answers likewise.
TEST(DialogueWindow, AnswersTakeTheRoomTheTextLeavesSoNoneIsCut) {
    std::string text = "#prompt \"p\";\n#text \"The lamps burn along the road behind you under the dusk. Tarrowmere "
                       "sleeps safe tonight, Tobrin. Behind you the stones of the road fall still.\";\n";
    for (const char* answer : {"The end.", "Take me home.", "Walk again.", "Leave."})
        text += std::string("#response\n#text \"") + answer + "\";\n";
    Shown s(text);
    const CDialogueWindow& w = s.window;
    CGuiWindow& panel = const_cast<CGuiWindow&>(w.Panel());
    const CTextBoxWindow& box = w.TextBox();
    ASSERT_EQ(w.Buttons().size(), 4u);
    EXPECT_FALSE(panel.VerticalBarAttached());
    EXPECT_LE(panel.contentHeight, panel.GetClientHeight() - panel.GetTopInset());
    EXPECT_EQ(box.Lines().size(), 3u);
    EXPECT_LE(box.contentHeight, box.GetClientHeight() - box.GetTopInset());
    EXPECT_LT(box.height, 263.0f * 0.495f);
    EXPECT_FLOAT_EQ(panel.y, 10.0f + box.y + box.height);
    EXPECT_FLOAT_EQ(panel.y + panel.height, 263.0f - 10.0f);

    // Answers that fit leave the halves as they are.
    Shown one;
    EXPECT_FLOAT_EQ(one.window.TextBox().height, 263.0f * 0.495f);

    // A long prompt with one answer (the elder's teaching): the text takes
    // the room the answer leaves, and shows whole without scrolling.
    std::string teaching = "#prompt \"p\";\n#text \"";
    for (int i = 0; i < 6; ++i) teaching += "Paint on the ground in one stroke, each shape as the elder shows it. ";
    teaching += "\";\n#response\n#text \"I will try.\";\n";
    Shown taught(teaching);
    const CTextBoxWindow& said = taught.window.TextBox();
    EXPECT_GE(said.Lines().size(), 6u);
    EXPECT_LE(said.contentHeight, said.GetClientHeight() - said.GetTopInset());
    const CGuiWindow& answers = taught.window.Panel();
    EXPECT_LE(answers.contentHeight, answers.GetClientHeight() - answers.GetTopInset());
    EXPECT_FLOAT_EQ(answers.y + answers.height, 263.0f - 10.0f);
}

// A text longer than both boxes hold together (the elder's lesson of the
// brush, 11 lines: measured before, cut off after its 8th, "...you will
// hold them", behind a scroll bar a click on which chose the answer) grows
// the window upward, its bottom edge kept, till the text and its answer
// show whole; the next, short prompt gives the window back its height. A
// text past the most the window may grow to scrolls, the window at that
// most. A window that may not grow keeps its height.
TEST(DialogueWindow, ALongTextGrowsTheWindowUpwardTillItShowsWhole) {
    const auto fits = [](const CGuiWindow& box) {
        return box.contentHeight <= box.GetClientHeight() - box.GetTopInset();
    };
    std::string lesson = "#prompt \"p\";\n#text \"<color=602050><b>The elder:</b></color>";
    for (int i = 0; i < 9; ++i) lesson += " Paint on the ground in one stroke, each shape as I show it.";
    lesson += " The road north leads past the old gate to the shrine.\";\n"
              "#response \"q\";\n#text \"I will try.\";\n"
              "#prompt \"q\";\n#text \"Go well.\";\n#response\n#text \"Farewell.\";\n";
    {
        Shown s(lesson, 540.0f);
        const CDialogueWindow& w = s.window;
        EXPECT_GE(w.TextBox().Lines().size(), 9u);
        EXPECT_TRUE(fits(w.TextBox())) << w.TextBox().contentHeight << " in a box " << w.TextBox().height << " high";
        EXPECT_TRUE(fits(w.Panel()));
        EXPECT_FALSE(const_cast<CTextBoxWindow&>(w.TextBox()).VerticalBarAttached());
        EXPECT_GT(w.height, 285.0f);
        EXPECT_LT(w.height, 540.0f);
        EXPECT_FLOAT_EQ(w.y + w.height, 570.0f) << "the bottom edge kept";
        EXPECT_FLOAT_EQ(w.Panel().y + w.Panel().height, w.height - 20.0f - 2.0f - 10.0f);

        s.Mouse(s.ButtonX(0), s.ButtonY(0), true);
        ASSERT_EQ(w.TextBox().text, "Go well.");
        EXPECT_FLOAT_EQ(w.height, 285.0f);
        EXPECT_FLOAT_EQ(w.y, 285.0f);
    }
    {
        std::string endless = "#prompt \"p\";\n#text \"";
        for (int i = 0; i < 40; ++i) endless += "Paint on the ground in one stroke, each shape as I show it. ";
        endless += "\";\n#response\n#text \"Enough.\";\n";
        Shown s(endless, 540.0f);
        EXPECT_FLOAT_EQ(s.window.height, 540.0f);
        EXPECT_FLOAT_EQ(s.window.y, 30.0f);
        CTextBoxWindow& box = const_cast<CTextBoxWindow&>(s.window.TextBox());
        ASSERT_TRUE(box.VerticalBarAttached()) << "the text scrolls";
        EXPECT_TRUE(fits(s.window.Panel()));
        // A click on the text's scroll bar scrolls and chooses nothing.
        const CSlider& bar = box.VerticalBar();
        s.Mouse(bar.GetScreenX(5.0f), bar.GetScreenY(bar.height - 5.0f), true);
        EXPECT_FALSE(s.window.Event().Finished()) << "the answer chosen";
        EXPECT_EQ(s.window.Buttons().size(), 1u);
    }
    {
        Shown s(lesson);
        EXPECT_FLOAT_EQ(s.window.height, 285.0f);
        EXPECT_FALSE(fits(s.window.TextBox()));
    }
}

// More answers than the panel shows scroll; a rebuild with fewer pulls the
// scroll offset back within the new content.
TEST(DialogueWindow, ARebuildKeepsThePanelsScrollWithinItsContent) {
    std::string text = "#prompt \"p\";\n#text \"Many.\";\n";
    for (int i = 0; i < 8; ++i) text += "#response \"q\";\n#text \"Answer.\";\n";
    text += "#prompt \"q\";\n#text \"Few.\";\n#response\n#text \"One.\";\n";
    Shown s(text);
    CGuiWindow& panel = const_cast<CGuiWindow&>(s.window.Panel());
    ASSERT_TRUE(panel.VerticalBarAttached());
    panel.vScroll = 100.0;
    s.Mouse(0.0f, 0.0f, true); // the first answer leads to "q"
    ASSERT_EQ(s.window.Buttons().size(), 1u);
    EXPECT_EQ(panel.vScroll, 0.0);
}

// The selected answer is highlighted. A released click anywhere chooses it,
// the first when the mouse never moved over an answer; the window rebuilds
// on the next prompt and the first answer is selected again.
TEST(DialogueWindow, TheMouseSelectsAnAnswerAndAClickAnywhereChoosesIt) {
    {
        Shown s;
        EXPECT_TRUE(s.window.Buttons()[0]->filled);
        EXPECT_FALSE(s.window.Buttons()[1]->filled);
        s.Mouse(5.0f, 5.0f, true); // far from the window: it takes the mouse all the same
        EXPECT_EQ(s.window.TextBox().text, "Left it is.");
        ASSERT_EQ(s.window.Buttons().size(), 1u);
        EXPECT_EQ(s.window.Buttons()[0]->text, "Done.");
        EXPECT_FALSE(s.window.Event().Finished());
    }
    {
        Shown s;
        s.Mouse(s.ButtonX(1), s.ButtonY(1), false);
        EXPECT_EQ(s.window.selectedResponse, 1);
        s.root.Update(0.0f);
        EXPECT_FALSE(s.window.Buttons()[0]->filled);
        EXPECT_TRUE(s.window.Buttons()[1]->filled);
        s.Mouse(s.ButtonX(1), s.ButtonY(1), true); // "Stay." leads nowhere
        EXPECT_TRUE(s.window.Event().Finished());
        EXPECT_EQ(s.window.selectedResponse, 0);
        // The shown prompt stays as it was, rebuilt.
        EXPECT_EQ(s.window.TextBox().text, "Which way?");
        EXPECT_EQ(s.window.Buttons().size(), 2u);
    }
}

// Emptying the window, and an empty event, leave no text and no answer.
TEST(DialogueWindow, AnEmptyEventEmptiesTheWindow) {
    Shown s;
    EXPECT_FALSE(s.window.SetEvent(CKestEvent()));
    EXPECT_TRUE(s.window.Event().Finished());
    EXPECT_EQ(s.window.TextBox().text, "");
    EXPECT_TRUE(s.window.TextBox().Lines().empty());
    EXPECT_TRUE(s.window.Buttons().empty());
    EXPECT_FLOAT_EQ(s.window.Panel().contentHeight, 0.0f);
}

// The title bar names who speaks, from the bold name the prompt's text
// opens with, and follows the prompts (the game's welcome once showed an
// empty bar over "<b>Tarrowmere</b>: The village...").
TEST(DialogueWindow, TheTitleNamesWhoSpeaks) {
    const struct {
        const char* text;
        const char* speaker;
    } cases[] = {
        {"<color=000080><b>Tarrowmere</b></color>: The village lies quiet.", "Tarrowmere"},
        {"<color=602050><b>The elder:</b></color> Welcome.", "The elder"},
        {"  <size=1.2><b> The shrine: </b> The lamps burn.", "The shrine"},
        {"<b>Tom \\<the\\> Bold</b> says hello.", "Tom <the> Bold"},
        {"<b>Two\\nlines</b>", "Two"},
        {"The village lies quiet. <b>Nobody</b> speaks.", ""},
        {"<b></b>Nobody.", ""},
        {"<b>A whole sentence in bold, far longer than anybody's name.</b>", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SpeakerOf(c.text), c.speaker) << c.text;

    Shown s("#prompt \"p\";\n#text \"<b>Mara:</b> Which way?\";\n#response \"q\";\n#text \"On.\";\n"
            "#prompt \"q\";\n#text \"<b>Tobin</b>: This way.\";\n#response\n#text \"Done.\";\n");
    ASSERT_NE(s.window.Title(), nullptr);
    EXPECT_STREQ(s.window.Title(), "Mara");
    EXPECT_TRUE(s.window.hasTitleBar);
    s.Mouse(s.ButtonX(0), s.ButtonY(0), true);
    EXPECT_STREQ(s.window.Title(), "Tobin");
    s.window.SetEvent(CKestEvent());
    EXPECT_STREQ(s.window.Title(), "");
}

TEST(DialogueWindow, CentresAWidgetBetweenTwoEdges) {
    CGuiWindow w;
    w.width = 740.0f;
    CenterWidgetX(w, 0.0f, 800.0f);
    EXPECT_FLOAT_EQ(w.x, 30.0f);
    CenterWidgetX(w, 100.0f, 300.0f);
    EXPECT_FLOAT_EQ(w.x, -170.0f);
}

using DialogueWindowPixels = GuiTextPixelTest;

// Drawn without blending: the text box's pale blue face with the prompt's
// letters on it, the panel's face, the selected answer's white highlight,
// and no GL error.
TEST_F(DialogueWindowPixels, DrawsThePromptAndTheHighlightedAnswer) {
    Shown s;
    s.root.Draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const CTextBoxWindow& box = s.window.TextBox();
    const int boxX = static_cast<int>(box.GetScreenX(0.0f)), boxY = static_cast<int>(box.GetScreenY(0.0f));
    int face = 0, ink = 0;
    for (int y = boxY + 4; y < boxY + 60; ++y)
        for (int x = boxX + 4; x < boxX + 300; ++x) {
            const auto p = testgl::ReadPixel(x, y);
            face += p[0] > 190 && p[1] > 190 && p[2] > 220;
            ink += p[0] < 60 && p[1] < 60 && p[2] < 60;
        }
    EXPECT_GT(face, 8000) << "the text box";
    EXPECT_GT(ink, 300) << "\"Which way?\"";

    // Away from the letters: the highlight white, the unselected answer the
    // panel's blue-white.
    const auto lit = testgl::ReadPixel(static_cast<int>(s.ButtonX(0)) + 600, static_cast<int>(s.ButtonY(0)) + 5);
    const auto unlit = testgl::ReadPixel(static_cast<int>(s.ButtonX(1)) + 600, static_cast<int>(s.ButtonY(1)) + 5);
    EXPECT_GT(lit[0], 225);
    EXPECT_GT(lit[2], 225);
    EXPECT_GT(lit[0], unlit[0] + 15);
    EXPECT_GT(unlit[2], 215);
}
