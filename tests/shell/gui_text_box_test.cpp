#include "platform/gl.h"
#include "shell/font.h"
#include "shell/gui/gui_root.h"
#include "shell/gui/text_box_window.h"
#include "shell/screen.h"
#include "tests/shell/gui_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window whose lines wrap at `available` pixels (10 characters of 10 at
// size 1 per 100).
struct Box {
    explicit Box(float available = 100.0f, float height = 300.0f) {
        w.width = available + 2.0f * w.margin;
        w.height = height;
    }
    const std::vector<TextLine>& Lay(const std::string& text) {
        w.text = text;
        w.Reflow();
        return w.Lines();
    }
    // Each line's runs joined with "|".
    std::vector<std::string> Shape(const std::string& text) {
        std::vector<std::string> out;
        for (const TextLine& line : Lay(text)) {
            std::string s;
            for (std::size_t i = 0; i < line.runs.size(); ++i) s += (i ? "|" : "") + line.runs[i].text;
            out.push_back(s);
        }
        return out;
    }
    CTextBoxWindow w;
};

using Lines = std::vector<std::string>;

void ExpectRgb(const ColorRGBA& c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, 1e-6);
    EXPECT_NEAR(c.g, g, 1e-6);
    EXPECT_NEAR(c.b, b, 1e-6);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

} // namespace

TEST(TextBox, MarkupMakesStyledRuns) {
    Box box(200);
    const auto& lines = box.Lay("Hello <color=red>world</color>!");
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].runs.size(), 3u);
    EXPECT_EQ(lines[0].runs[0].text, "Hello ");
    EXPECT_EQ(lines[0].runs[1].text, "world");
    EXPECT_EQ(lines[0].runs[2].text, "!");
    ExpectRgb(lines[0].runs[0].color, 0, 0, 0);
    ExpectRgb(lines[0].runs[1].color, 1, 0, 0);
    ExpectRgb(lines[0].runs[2].color, 0, 0, 0);
    EXPECT_FLOAT_EQ(lines[0].runs[1].width, 50);

    // A tag that changes nothing is text; so are unknown and empty tags.
    struct Case {
        const char* text;
        Lines shape;
    } cases[] = {
        {"<b><b>x", {"<b>x"}},
        {"a<foo>b", {"a<foo>b"}},
        {"a</b>b", {"a</b>b"}},
        {"a<>b", {"a<>b"}},
        {"a<x=1>b", {"a<x=1>b"}},
        {"a\\<b>c", {"a<b>c"}},
        {"a\n\nb", {"a", "b"}},
        {"a\\n\\Nb", {"a", "b"}},
        {"a<br><BR >b", {"a", "b"}},
        {"\n<br>a", {"a"}},
        {"ab\\", {"ab"}},
        {"  lead", {"lead"}},
        {"", {}},
        {"<b>", {}},
        {"<b", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(box.Shape(c.text), c.shape);
    }
    const auto& outlined = box.Lay("<b><b>x");
    EXPECT_EQ(outlined[0].runs[0].style, TextRun::kOutline);
    const auto& both = box.Lay("<s><b>x</b>y</s>z");
    ASSERT_EQ(both[0].runs.size(), 3u);
    EXPECT_EQ(both[0].runs[0].style, TextRun::kOutline | TextRun::kShadow);
    EXPECT_EQ(both[0].runs[1].style, TextRun::kShadow);
    EXPECT_EQ(both[0].runs[2].style, 0);
}

TEST(TextBox, SizesAreClampedAndStandOnOneBaseline) {
    Box box(2000);
    struct Case {
        const char* text;
        float size;
    } cases[] = {{"<size=20>x", 10}, {"<size=0>x", 0.1f}, {"<size=-1>x", 0.1f},
                 {"<size=1.5>x", 1.5f}, {"<size=big>x", 1}, {"<size=>x", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto& lines = box.Lay(c.text);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_FLOAT_EQ(lines[0].runs[0].charWidth, 10 * c.size);
        EXPECT_FLOAT_EQ(lines[0].runs[0].height, 20 * c.size);
    }
    // The line takes its tallest run; </size> goes back to 1, not to the
    // size before.
    const auto& mixed = box.Lay("a<size=2>b<size=3>c</size>d");
    ASSERT_EQ(mixed[0].runs.size(), 4u);
    EXPECT_FLOAT_EQ(mixed[0].height, 60);
    EXPECT_FLOAT_EQ(mixed[0].runs[3].height, 20);
    // Content height: margin, the line, margin.
    EXPECT_FLOAT_EQ(box.w.contentHeight, 10 + 60 + 10);
    EXPECT_FLOAT_EQ(box.w.contentWidth, -1);
}

TEST(TextBox, ATagIsReadToItsCloseHoweverLongItRuns) {
    // The markup reader looks at a tag only as far as its meaning depends on
    // it, so that text full of "<" lays out in linear time; what it decides
    // is what the whole tag says.
    Box box(100000);
    struct Case {
        std::string text;
        std::string shape;
        float size;
        ColorRGBA color;
    } cases[] = {
        {"<size = 2 . 5 >x", "x", 2.5f, {}},
        {"<SIZE=" + std::string(300, '0') + "1.5 and more>x", "x", 1.5f, {}},
        {"<size=1<size=3>x", "x", 1.0f, {}},              // the first "<" reads to the first ">"
        {"<size=3-2>x", "x", 3.0f, {}},
        {"<size=3", "", 3.0f, {}},                        // no ">": the tag runs to the end
        {"<color = r e d>x", "x", 1.0f, {1, 0, 0}},
        {"<color=ff0000 and then some>x", "x", 1.0f, {1, 0, 0}},
        {"<color=redd>x", "x", 1.0f, {14 / 255.0f, 221 / 255.0f, 0}}, // no name: hex of "redd00"
        {"<c o l o r=magenta>x", "x", 1.0f, {1, 0, 1}},
        {"<colour=red>x", "<colour=red>x", 1.0f, {}},    // a name that is no tag's
        {"</color >x</sizes>", "x</sizes>", 1.0f, {}},
        {"</colors>x", "</colors>x", 1.0f, {}},           // a closing tag is its whole content
        {"<b\tb>x", "<b\tb>x", 1.0f, {}},
        {"<" + std::string(5000, ' ') + "b" + std::string(5000, ' ') + ">x", "x", 1.0f, {}},
        {std::string(3000, '<') + "x", std::string(3000, '<') + "x", 1.0f, {}},
        {std::string(2000, '<') + ">x", std::string(2000, '<') + ">x", 1.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const std::vector<std::string> shape = box.Shape(c.text);
        EXPECT_EQ(shape, c.shape.empty() ? Lines{} : Lines{c.shape});
        if (shape.empty()) continue;
        const TextRun& run = box.w.Lines()[0].runs.back();
        EXPECT_FLOAT_EQ(run.charWidth, 10 * c.size);
        ExpectRgb(run.color, c.color.r, c.color.g, c.color.b);
    }
}

TEST(TextBox, ParseColor) {
    struct Case {
        const char* value;
        float r, g, b;
    } cases[] = {
        {"red", 1, 0, 0},
        {"MaGenta", 1, 0, 1},
        {"black", 0, 0, 0},
        {"ff8000", 1, 128 / 255.0f, 0},
        {"FF0000", 1, 0, 0},
        {"f", 240 / 255.0f, 0, 0},
        {"", 0, 0, 0},
        {"#ff0000", 15 / 255.0f, 240 / 255.0f, 0},
        {"zz00ff99", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ExpectRgb(CTextBoxWindow::ParseColor(c.value), c.r, c.g, c.b);
    }
    // Through tags: capitals and blanks anywhere make no difference.
    Box box;
    for (const char* text : {"<color=FF0000>x", "<COLOR=RED>x", "<color = r e d>x", "<\tcolor=red\n>x"}) {
        SCOPED_TRACE(text);
        const auto& lines = box.Lay(text);
        ASSERT_EQ(lines.size(), 1u);
        ExpectRgb(lines[0].runs[0].color, 1, 0, 0);
    }
}

TEST(TextBox, WrapsAtTheAvailableWidth) {
    Box box(100);
    EXPECT_FLOAT_EQ(box.w.AvailableWidth(), 100);
    EXPECT_EQ(box.Shape("hello world again"), (Lines{"hello", "world|", "again"}));

    // A long word is cut where its runs happen to overflow.
    const std::string word(30, 'w');
    const auto& lines = box.Lay(word);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(lines[0].runs.empty());
    EXPECT_FLOAT_EQ(lines[0].height, 20);
    const std::size_t lengths[] = {11, 1, 10, 8};
    for (std::size_t i = 0; i < 4; ++i) {
        std::size_t n = 0;
        for (const TextRun& run : lines[i + 1].runs) n += run.text.size();
        EXPECT_EQ(n, lengths[i]) << i;
    }
    // Five lines of 20 with four gaps of 4 between the margins.
    EXPECT_FLOAT_EQ(box.w.contentHeight, 10 + 5 * 20 + 4 * 4 + 10);

    // A hyphen stays at the end of the first part.
    Box narrow(90);
    EXPECT_EQ(narrow.Shape("well-known"), (Lines{"well-", "known"}));
    // A framed window wraps 2 pixels earlier.
    box.w.framed = true;
    EXPECT_FLOAT_EQ(box.w.AvailableWidth(), 96);
}

TEST(TextBox, ScrollOffsetIsPulledBackAfterShorterText) {
    Box box(100, 100);
    std::string tall;
    for (int i = 0; i < 20; ++i) tall += "line\\n";
    box.Lay(tall);
    // Each break adds its line and a gap, the last one too.
    EXPECT_FLOAT_EQ(box.w.contentHeight, 10 + 20 * 24 + 10);
    box.w.vScroll = 300;
    box.Lay(tall);
    EXPECT_DOUBLE_EQ(box.w.vScroll, 300) << "still within the text";
    box.w.vScroll = 450;
    box.Lay(tall);
    EXPECT_DOUBLE_EQ(box.w.vScroll, 500 - 100);

    box.Lay("short");
    EXPECT_DOUBLE_EQ(box.w.vScroll, 0) << "never below 0";

    // The window's own layout then shows or hides its bar.
    box.Lay(tall);
    box.w.Update(0.1f);
    EXPECT_TRUE(box.w.VerticalBarAttached());
    box.Lay("short");
    box.w.Update(0.1f);
    EXPECT_FALSE(box.w.VerticalBarAttached());
}

using TextBoxPixels = GuiTextPixelTest;

TEST_F(TextBoxPixels, RunsStandOnTheirLineAndPercentSignsAreText) {
    CTextBoxWindow w;
    w.width = 220;
    w.height = 100;
    w.text = "<size=2><color=green>%s%n</color></size> <color=red>%d";
    w.Reflow();
    ASSERT_EQ(w.Lines().size(), 1u);
    g_GuiRoot.AddChild(&w);
    w.Update(0.1f);
    g_GuiRoot.Draw();
    EXPECT_EQ(g_GuiRoot.ClipDepth(), 0);

    // The line is 40 high. The green run's four glyphs advance 20 from x 10
    // (each 35.6 wide); then a blank at size 1 and the red run, two glyphs
    // advancing 10 from x 100, 20 high, standing on the line's bottom.
    auto px = [](int x, int y) { return testgl::ReadPixel(x, y); };
    EXPECT_GT(px(15, 20)[1], 200);
    EXPECT_GT(px(100, 20)[1], 200) << "all four characters of %s%n";
    EXPECT_LT(px(112, 20)[1], 10) << "nothing above the small run";
    EXPECT_GT(px(102, 45)[0], 200);
    EXPECT_GT(px(125, 45)[0], 200) << "both characters of %d";
    EXPECT_LT(px(135, 45)[0], 10);
    g_GuiRoot.RemoveChild(&w);
}
