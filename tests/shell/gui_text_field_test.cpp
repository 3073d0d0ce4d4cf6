#include "platform/keys.h"
#include "shell/gui/text_field.h"
#include "tests/shell/gui_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Updates the field once with exactly these keys held.
void Step(CTextField& f, std::initializer_list<int> keys, float dt = 0.05f) {
    guitest::Keys(keys);
    f.Update(dt);
}

} // namespace

TEST(TextField, EditingAtTheCaret) {
    CTextField f;
    EXPECT_FLOAT_EQ(f.width, 186);
    EXPECT_FLOAT_EQ(f.height, 22);
    f.SetWidthChars(3);
    EXPECT_FLOAT_EQ(f.width, 33);
    EXPECT_TRUE(f.InsertChar('a'));
    EXPECT_TRUE(f.InsertChar('b'));
    EXPECT_TRUE(f.InsertChar('c'));
    EXPECT_FALSE(f.InsertChar('d'));
    EXPECT_STREQ(f.Text(), "abc");

    f.GainFocus();
    guitest::NoKeys();
    f.SetCaret(1);
    Step(f, {VK_BACK});
    EXPECT_STREQ(f.Text(), "bc");
    EXPECT_EQ(f.caret, 0);
    Step(f, {VK_DELETE});
    EXPECT_STREQ(f.Text(), "c");
    Step(f, {});
    Step(f, {VK_BACK});
    EXPECT_STREQ(f.Text(), "c") << "nothing before the caret";
    Step(f, {VK_END});
    EXPECT_EQ(f.caret, 1);
    Step(f, {VK_HOME});
    EXPECT_EQ(f.caret, 0);
    f.InsertChar('x');
    EXPECT_STREQ(f.Text(), "xc");
    EXPECT_EQ(f.caret, 1);

    // SetText ignores the max length (but not the 255 limit) and puts the
    // caret at the start.
    f.SetText("hello");
    EXPECT_EQ(f.length, 5);
    EXPECT_EQ(f.caret, 0);
    const std::string longText(300, 'z');
    f.SetText(longText.c_str());
    EXPECT_EQ(f.length, 255);
    EXPECT_EQ(std::strlen(f.Text()), 255u);
    f.SetWidthChars(255);
    f.SetCaret(255);
    EXPECT_FALSE(f.InsertChar('q'));

    // Unfocused, keys do nothing.
    f.LoseFocus();
    f.SetText("abc");
    f.SetCaret(2);
    Step(f, {});
    Step(f, {VK_BACK});
    EXPECT_STREQ(f.Text(), "abc");
    guitest::NoKeys();
}

TEST(TextField, HeldKeysRepeatAfterHalfASecond) {
    CTextField f;
    f.SetText("0123456789ab");
    f.SetCaret(10);
    f.GainFocus();
    guitest::NoKeys();
    Step(f, {}, 0.0625f);

    // One second of held Left at 16 frames a second.
    std::string moves;
    int caret = f.caret;
    for (int frame = 1; frame <= 16; ++frame) {
        Step(f, {VK_LEFT}, 0.0625f);
        if (f.caret != caret) moves += std::to_string(frame) + " ";
        caret = f.caret;
    }
    // Once at once; again after 0.5 s; then every 0.075 s, at most once a
    // frame.
    EXPECT_EQ(moves, "1 10 12 14 16 ");
    EXPECT_EQ(f.caret, 5);
    guitest::NoKeys();
}

TEST(TextField, CaretBlinksAndClicksPlaceIt) {
    CWidgetContainer root;
    CTextField f;
    f.x = 100;
    f.y = 10;
    f.SetText("abcdef");
    root.AddChild(&f);
    guitest::Pointer p;
    p.Place(120, 15);

    // A click 20 pixels in puts the caret at 2 and gives the focus.
    guitest::Frame(root, p, 120, 15, true);
    EXPECT_FALSE(f.focused);
    guitest::Frame(root, p, 120, 15, false);
    EXPECT_TRUE(f.focused);
    EXPECT_EQ(f.caret, 2);
    EXPECT_TRUE(f.caretVisible);
    // Far right: the length.
    guitest::Frame(root, p, 280, 15, true);
    guitest::Frame(root, p, 280, 15, false);
    EXPECT_EQ(f.caret, 6);
    // A release elsewhere takes the focus away.
    guitest::Frame(root, p, 500, 300, true);
    guitest::Frame(root, p, 500, 300, false);
    EXPECT_FALSE(f.focused);
    root.RemoveChild(&f);

    CTextField g;
    g.blinkTimer = 0.5f;
    g.caretVisible = true;
    g.Update(0.3f);
    EXPECT_TRUE(g.caretVisible);
    g.Update(0.3f);
    EXPECT_TRUE(g.caretVisible); // the timer ran out; the flip comes next
    g.Update(0.01f);
    EXPECT_FALSE(g.caretVisible);
    EXPECT_FLOAT_EQ(g.blinkTimer, 0.5f);
}

TEST(TextInput, StoresTypedTextWithinTheBoundBuffer) {
    char name[6] = "old";
    CTextInput in;
    in.Bind(name, sizeof name);
    in.SetText(name);
    in.SetCaret(3);
    in.GainFocus();
    guitest::NoKeys();

    Step(in, {'A'});
    EXPECT_STREQ(name, "olda");
    Step(in, {'A', 'B', 'C'});
    EXPECT_STREQ(name, "oldab") << "five characters and the zero";
    EXPECT_STREQ(in.Text(), "oldabc");

    // Losing the focus stores again.
    in.SetText("xy");
    in.LoseFocus();
    EXPECT_STREQ(name, "xy");
    guitest::NoKeys();
}

TEST(NumberField, CommitsClampedValuesIntoTheBoundVariable) {
    struct Case {
        const char* typed;
        double min, max;
        const char* shown;
        int stored;
    } cases[] = {
        {"5", 20, 1000, "20", 20},
        {"123456", 20, 1000, "1000", 1000},
        {"250", 20, 1000, "250", 250},
        {"", 20, 1000, "20", 20},
        {"7", -5, 5, "5", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        int value = -1;
        CNumberField f;
        f.bound = &value;
        f.typeCode = CNumberField::kInt32;
        f.minimum = c.min;
        f.maximum = c.max;
        f.SetWidthChars(10);
        f.SetText(c.typed);
        f.Commit();
        EXPECT_STREQ(f.Text(), c.shown);
        EXPECT_EQ(value, c.stored);
    }

    // Typed digits and Enter, with the field focused.
    int value = 0;
    CNumberField f;
    f.bound = &value;
    f.typeCode = CNumberField::kInt32;
    f.minimum = 0;
    f.maximum = 100000;
    f.SetText("");
    f.GainFocus();
    guitest::NoKeys();
    Step(f, {'4', '2'}); // ascending order within one frame
    EXPECT_STREQ(f.Text(), "24");
    Step(f, {'A'});
    EXPECT_STREQ(f.Text(), "24") << "digits only";
    Step(f, {VK_RETURN});
    EXPECT_EQ(value, 24);
    Step(f, {});
    Step(f, {'7'});
    EXPECT_EQ(value, 24);
    f.LoseFocus(); // commits too
    EXPECT_EQ(value, 247);
    guitest::NoKeys();
}

TEST(NumberField, DisplayAndStorageByTypeCode) {
    CNumberField f;
    f.threeDecimals = true;
    f.SetValue(2.5);
    EXPECT_STREQ(f.Text(), "2.500");
    f.threeDecimals = false;
    f.SetValue(2.5);
    EXPECT_STREQ(f.Text(), "2");
    f.SetValue(-7.9);
    EXPECT_STREQ(f.Text(), "-7");

    // A value far beyond the field still formats into it, whole.
    f.SetValue(1e300);
    EXPECT_EQ(f.length, static_cast<int>(std::strlen(f.Text())));
    EXPECT_LE(f.length, 255);
    f.threeDecimals = true;
    f.SetValue(-1e250);
    EXPECT_LE(f.length, 255);

    // The caret stays put as far as the new text allows.
    f.SetText("12345");
    f.SetCaret(4);
    f.threeDecimals = false;
    f.SetValue(9);
    EXPECT_EQ(f.caret, 1);

    std::int8_t i8 = 0;
    std::int16_t i16 = 0;
    std::int32_t i32 = 0;
    float fl = 0;
    double db = 0;
    struct Case {
        int code;
        void* var;
    } cases[] = {{1, &i8}, {3, &i16}, {5, &i32}, {9, &fl}, {10, &db}};
    for (const Case& c : cases) {
        CNumberField n;
        n.bound = c.var;
        n.typeCode = c.code;
        n.minimum = -1000;
        n.maximum = 1000;
        n.SetText("-99.75");
        n.Commit();
    }
    EXPECT_EQ(i8, -99);
    EXPECT_EQ(i16, -99);
    EXPECT_EQ(i32, -99);
    EXPECT_FLOAT_EQ(fl, -99.75f);
    EXPECT_DOUBLE_EQ(db, -99.75);

    // Unknown codes only reformat; huge ranges store without overflow.
    int untouched = 3;
    CNumberField odd;
    odd.bound = &untouched;
    odd.typeCode = 11;
    odd.minimum = 0;
    odd.maximum = 10;
    odd.SetText("8");
    odd.Commit();
    EXPECT_EQ(untouched, 3);

    std::int16_t narrow = 0;
    CNumberField wide;
    wide.bound = &narrow;
    wide.typeCode = 4;
    wide.minimum = 0;
    wide.maximum = 1e30;
    wide.SetWidthChars(40);
    wide.SetText("99999999999999999999999999999999999");
    wide.Commit();
    EXPECT_STREQ(wide.Text(), "1000000000000000019884624838656");
}
