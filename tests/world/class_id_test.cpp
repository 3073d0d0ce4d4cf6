/*
 * Pins down how class ids compare, sort and travel through a stream. A small helper builds ids
 * that differ in chosen parts, and pairs of these check that earlier parts outweigh later ones and
 * that the parts compare as unsigned numbers. Four real ids then go through the same comparisons
 * and through std::sort, and one of them is written, compared with its exact bytes and read back.
 */
#include "world/class_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr ClassId kLandChanger = kLandChangerClassId;
constexpr ClassId kLightObject = kLightObjectClassId;
constexpr ClassId kFlare = kFlareClassId;
constexpr ClassId kFlareSecond = kFlareSecondClassId;

// Parts 0 to 2 are data1 to data3, and 3 to 10 are the bytes data4[0] to data4[7], so part must
// not exceed 10. The id is taken by value, so calls nest to set several parts without touching the
// original.
ClassId With(ClassId id, int part, int value) {
    switch (part) {
    case 0: id.data1 = static_cast<std::uint32_t>(value); break;
    case 1: id.data2 = static_cast<std::uint16_t>(value); break;
    case 2: id.data3 = static_cast<std::uint16_t>(value); break;
    default: id.data4[part - 3] = static_cast<std::uint8_t>(value); break;
    }
    return id;
}

TEST(ClassIdTest, IdsOrderPartByPartAsUnsignedValues) {
    struct Case {
        ClassId lower, higher;
        const char* why;
    };
    const ClassId zero{};
    // The cast turns 0x80000000 into a negative int, and With casts it back to the same unsigned
    // bits. Compared as signed, it would sort below 1.
    const Case cases[] = {
        {With(zero, 0, 1), With(zero, 0, static_cast<int>(0x80000000u)), "data1's top bit sorts high"},
        {With(zero, 1, 1), With(zero, 1, 0x8000), "data2's top bit sorts high"},
        {With(zero, 2, 0x7FFF), With(zero, 2, 0xFFFF), "data3's top bit sorts high"},
        {With(zero, 3, 0x7F), With(zero, 3, 0x80), "data4 bytes are unsigned"},
        {With(zero, 10, 0), With(zero, 10, 1), "the last data4 byte counts"},
        {With(With(zero, 1, 0xFFFF), 2, 0xFFFF), With(zero, 0, 1), "data1 decides before data2 and data3"},
        {With(zero, 2, 0xFFFF), With(zero, 1, 1), "data2 decides before data3"},
        {With(zero, 4, 0xFF), With(zero, 3, 1), "data4 goes from first to last byte"},
        {kFlare, kLandChanger, "0x30AB5600 before 0x52E65469"},
        {kLightObject, kFlareSecond, "0x682A461D before 0xBFEC75DB"},
    };
    for (const Case& c : cases) {
        EXPECT_LT(c.lower, c.higher) << c.why;
        EXPECT_GT(c.higher, c.lower) << c.why;
        EXPECT_NE(c.lower, c.higher) << c.why;
        EXPECT_FALSE(c.higher < c.lower) << c.why;
    }
    EXPECT_EQ(kLandChanger, ClassId(kLandChanger));
    EXPECT_FALSE(kLandChanger < ClassId(kLandChanger));
}

TEST(ClassIdTest, StreamHoldsTheSixteenBytesLittleEndianThenData4AsItStands) {
    std::ostringstream out;
    ASSERT_TRUE(WriteClassId(out, kLandChanger));
    // The length is given so that the string is exactly 16 bytes whatever they hold. data1,
    // 0x52E65469, appears lowest byte first as 69 54 E6 52.
    const std::string expected("\x69\x54\xE6\x52\x64\xCF\x92\x46\xBA\xE5\xC7\x69\x46\xD7\xF2\xF5", 16);
    EXPECT_EQ(out.str(), expected);

    std::istringstream in(out.str());
    ClassId read;
    ASSERT_TRUE(ReadClassId(in, read));
    EXPECT_EQ(read, kLandChanger);

    // A record cut anywhere leaves the id as it was.
    for (std::size_t n = 0; n < 16; ++n) {
        std::istringstream cut(expected.substr(0, n));
        // Starts from a different id than the record's, so even a partly stored read would show.
        ClassId id = kFlare;
        EXPECT_FALSE(ReadClassId(cut, id)) << n;
        EXPECT_EQ(id, kFlare) << n;
    }
}

TEST(ClassIdTest, SortingATableOfIdsFollowsTheirFirstWord) {
    std::vector<ClassId> ids = {kLightObject, kFlareSecond, kLandChanger, kFlare};
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<ClassId>{kFlare, kLandChanger, kLightObject, kFlareSecond}));
}

} // namespace
