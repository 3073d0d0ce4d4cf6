/*
 * Checks how the polled key table turns into held keys, newly pressed keys and typed text, and how
 * the mouse state passes from one frame to the next. The keyboard tests go frame by frame: set the
 * platform's keys, poll once, then read results that compare the current table with the previous
 * one. The mouse test needs no platform and writes the fields directly.
 */
#include "shell/keyboard.h"
#include "shell/mouse.h"

#include "platform/keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A keyboard that starts with nothing held and the focus on the program.
class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformReleaseAllKeys();
        // A poll without focus takes in no new keys, so focus left off by another test would spoil
        // this one.
        PlatformSetFocus(true);
        kb.Clear();
    }
    void TearDown() override {
        PlatformReleaseAllKeys();
        PlatformSetFocus(true);
    }

    // One frame: the keys are down at the poll, all others up.
    void Frame(const std::vector<int>& down) {
        // Makes the list the whole state of the keys; without it those of the last frame would
        // still be down.
        PlatformReleaseAllKeys();
        for (int vk : down) PlatformSetKeyDown(vk, true);
        kb.Poll(0.02f);
    }

    std::string Typed(bool allowEnterTab) {
        char buffer[KeyboardState::kTypedBufferSize];
        // With no zero in the buffer beforehand, the returned string ends where GetTypedChars puts
        // its terminator; a missing one would show as trailing x's.
        std::memset(buffer, 'x', sizeof buffer);
        kb.GetTypedChars(buffer, allowEnterTab);
        return buffer;
    }

    KeyboardState kb;
};

} // namespace

TEST_F(KeyboardTest, TypedCharactersFollowTheUsTable) {
    struct Case {
        std::vector<int> keys;
        bool enterTab;
        const char* typed;
    } cases[] = {
        {{'Q', 'A'}, false, "aq"}, // code order, not press order
        {{VK_SHIFT, 'Q', 'A'}, false, "AQ"},
        {{'0', '1', '9'}, false, "019"},
        {{VK_SHIFT, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}, false, "!@#$ ^&*()"},
        {{VK_OEM_PLUS, VK_OEM_MINUS, VK_OEM_4, VK_OEM_6, VK_OEM_1, VK_OEM_2, VK_OEM_COMMA, VK_OEM_PERIOD,
          VK_OEM_3, VK_OEM_7, VK_OEM_5},
         false, "=-[];/,.`'"}, // the backslash key types nothing without Shift
        {{VK_SHIFT, VK_OEM_PLUS, VK_OEM_MINUS, VK_OEM_4, VK_OEM_6, VK_OEM_1, VK_OEM_2, VK_OEM_COMMA,
          VK_OEM_PERIOD, VK_OEM_3, VK_OEM_5, VK_OEM_7},
         false, "+_{}:?<>~|"}, // the quote key types nothing with Shift
        {{VK_SPACE}, false, " "},
        {{VK_SHIFT, VK_SPACE}, false, " "},
        {{VK_RETURN, VK_TAB, 'Z'}, false, "z"},
        {{VK_TAB, VK_RETURN, 'Z'}, true, "z\n\t"},
        {{VK_NUMPAD0 + 5, VK_CAPITAL, VK_SHIFT, VK_F1}, true, ""},
    };
    for (const Case& c : cases) {
        // Forgets the case before. The second case holds Q and A again, and without this they
        // would count as still held and type nothing.
        kb.Clear();
        Frame(c.keys);
        EXPECT_EQ(Typed(c.enterTab), c.typed) << "expected \"" << c.typed << "\"";
    }
}

TEST_F(KeyboardTest, AHeldKeyTypesOnceAndIsNewlyPressedInItsFirstFrameOnly) {
    Frame({'K'});
    EXPECT_TRUE(kb.Pressed('K'));
    EXPECT_EQ(Typed(false), "k");
    Frame({'K'});
    EXPECT_TRUE(kb.Held('K'));
    EXPECT_FALSE(kb.Pressed('K'));
    EXPECT_EQ(Typed(false), "");
    Frame({});
    EXPECT_FALSE(kb.Held('K'));
    // The poll moved the last frame's table into previous, so K is 1 there and 0 in current. That
    // release is what lets the next frame type it again.
    EXPECT_EQ(kb.previous['K'], 1);
    Frame({'K'});
    EXPECT_EQ(Typed(false), "k");
}

TEST_F(KeyboardTest, EveryTypingKeyAtOnceGivesTheFullFortyNineCharacters) {
    std::vector<int> all = {
        VK_SHIFT, VK_SPACE, VK_RETURN, VK_TAB, VK_OEM_PLUS, VK_OEM_MINUS, VK_OEM_4, VK_OEM_6, VK_OEM_1,
        VK_OEM_2, VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_3, VK_OEM_5, VK_OEM_7,
        'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
        'U', 'V', 'W', 'X', 'Y', 'Z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    Frame(all);
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    kb.GetTypedChars(buffer, true);
    EXPECT_EQ(std::string(buffer), "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$ ^&*()+_{}:?<>~| \n\t");
    // 26 letters, 10 from the digits, 10 from the punctuation keys (the quote key gives none with
    // Shift), then space, newline and tab: 26 + 10 + 10 + 3 = 49.
    EXPECT_EQ(std::strlen(buffer), 49u);
    for (std::size_t i = KeyboardState::kTypedBufferSize; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], '#');
}

TEST_F(KeyboardTest, WithoutFocusTheTableFreezes) {
    Frame({'W'});
    PlatformSetFocus(false);
    // W is up here, but the poll leaves current alone; previous still catches up, so W is held and
    // no longer newly pressed.
    Frame({});
    EXPECT_TRUE(kb.Held('W')) << "a key held when the focus went stays held";
    EXPECT_FALSE(kb.Pressed('W'));
    Frame({'E'});
    EXPECT_FALSE(kb.Held('E'));
    PlatformSetFocus(true);
    Frame({'W'});
    EXPECT_TRUE(kb.Held('W'));
    EXPECT_FALSE(kb.Pressed('W')) << "no edge unless the table saw the key released";
    EXPECT_EQ(Typed(false), "");
}

TEST_F(KeyboardTest, ThePollReadsOnlyKeysTheSystemReportsDown) {
    // 0xFF80 is the down state; anything without the top four bits is up.
    Frame({VK_F11, VK_LSHIFT});
    EXPECT_TRUE(kb.Held(VK_F11));
    EXPECT_TRUE(kb.Held(VK_SHIFT)) << "either Shift holds the generic Shift";
    int held = 0;
    for (int k = 0; k < 256; ++k) held += kb.current[k];
    // F11, left Shift and the generic Shift that comes with it, each counting 1.
    EXPECT_EQ(held, 3);
}

TEST(MouseState, RollOverKeepsTheFrameBeforeAndClearsDoubleClicks) {
    MouseState m;
    m.x = -12; // left of the client area
    m.y = 40;
    m.left = 1;
    m.right = 1;
    EXPECT_TRUE(m.LeftPressed());
    m.RollOver(0.02f);
    EXPECT_EQ(m.prevX, -12);
    EXPECT_EQ(m.prevY, 40);
    EXPECT_FALSE(m.LeftPressed()) << "an edge lasts one frame";

    // The second press of a double click arrives as the double-click
    // message: it sets only its flag, for the one frame that follows.
    m.left = 0;
    m.leftDouble = 1;
    m.middle = 1;
    // Left went from 1 to 0, a release even with leftDouble set: the flag does not count as a
    // press. Right stayed 1, so it gives no edge.
    EXPECT_TRUE(m.LeftReleased());
    EXPECT_TRUE(m.MiddlePressed());
    EXPECT_FALSE(m.RightReleased());
    m.RollOver(0.02f);
    EXPECT_EQ(m.leftDouble, 0);
    EXPECT_EQ(m.prevLeft, 0);
    EXPECT_EQ(m.prevMiddle, 1);
    EXPECT_EQ(m.prevRight, 1);
    EXPECT_FALSE(m.LeftReleased());
}
