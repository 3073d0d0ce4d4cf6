/*
 * Checks conversion between the ANSI code page and 16-bit text in both directions: the characters,
 * the cut at the given size and the refused arguments. Sizes count characters with the terminator,
 * except in CopyAnsiToWideBytes, which counts bytes. S_OK means the whole text fitted, E_FAIL that
 * it was cut but still terminated.
 */
#include "shell/wide_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(WideText, ConvertsTheCodePageBothWays) {
    // 0x81 has no character in the code page and passes through as U+0081, so the text survives
    // the round trip.
    const char ansi[] = "Caf\xe9 \x80 5\x99 \x81";
    kest_wchar wide[32];
    ASSERT_EQ(CopyAnsiToWide(wide, ansi, 32), S_OK);
    EXPECT_EQ(std::u16string(wide), u"Caf\u00e9 \u20ac 5\u2122 \u0081");

    char back[32];
    ASSERT_EQ(CopyWideToAnsi(back, wide, 32), S_OK);
    EXPECT_EQ(std::string(back), ansi);

    // Characters the code page lacks come out as "?".
    ASSERT_EQ(CopyWideToAnsi(back, u"\u0416\u4e2d.", 32), S_OK);
    EXPECT_EQ(std::string(back), "??.");

    // Size 1 holds just the terminator, which is enough for empty text.
    ASSERT_EQ(ConvertAnsiToWide(wide, "", 1), S_OK);
    EXPECT_EQ(wide[0], 0);
}

TEST(WideText, NeverWritesPastTheSizeAndAlwaysTerminates) {
    // 10 bytes are 5 wide characters: 4 of the text and the terminator.
    kest_wchar wide[8];
    for (kest_wchar& w : wide) w = u'#';
    EXPECT_EQ(CopyAnsiToWideBytes(wide, "abcdefghi", 10), E_FAIL);
    EXPECT_EQ(std::u16string(wide), u"abcd");
    EXPECT_EQ(wide[5], u'#');

    for (kest_wchar& w : wide) w = u'#';
    EXPECT_EQ(CopyAnsiToWideBytes(wide, "abcd", 11), S_OK); // an odd byte stays unused
    EXPECT_EQ(std::u16string(wide), u"abcd");
    EXPECT_EQ(wide[5], u'#');

    char ansi[8];
    for (char& c : ansi) c = '#';
    EXPECT_EQ(ConvertWideToAnsi(ansi, u"abcdefgh", 4), E_FAIL);
    EXPECT_EQ(std::string(ansi), "abc");
    EXPECT_EQ(ansi[4], '#');
}

TEST(WideText, RefusesNullPointersAndEmptySizes) {
    kest_wchar wide[4];
    char ansi[4];
    EXPECT_EQ(ConvertAnsiToWide(nullptr, "a", 4), E_INVALIDARG);
    EXPECT_EQ(ConvertAnsiToWide(wide, nullptr, 4), E_INVALIDARG);
    EXPECT_EQ(ConvertAnsiToWide(wide, "a", 0), E_INVALIDARG);
    EXPECT_EQ(ConvertWideToAnsi(ansi, u"a", -1), E_INVALIDARG);
    EXPECT_EQ(CopyAnsiToWide(wide, nullptr, 4), E_INVALIDARG);
    EXPECT_EQ(CopyWideToAnsi(nullptr, u"a", 4), E_INVALIDARG);
    // One byte is no whole wide character, 1 / 2 = 0, so this is refused like a zero size.
    EXPECT_EQ(CopyAnsiToWideBytes(wide, "a", 1), E_INVALIDARG);
    EXPECT_EQ(E_INVALIDARG, static_cast<HRESULT>(0x80070057u));
    EXPECT_EQ(E_FAIL, static_cast<HRESULT>(0x80004005u));
}
