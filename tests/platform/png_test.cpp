#include "platform/automation.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

TEST(WritePNG, WritesSignatureHeaderAndEnd) {
    TempDir dir;
    std::vector<std::uint8_t> rgb(4 * 2 * 3, 0x80);
    ASSERT_TRUE(WritePNG(dir.File("a.png"), 4, 2, rgb));
    std::string png = TempDir::Read(dir.File("a.png"));
    ASSERT_GT(png.size(), 8u + 25 + 12);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x04\0\0\0\x02", 8));
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    EXPECT_FALSE(WritePNG(dir.File("b.png"), 4, 2, std::vector<std::uint8_t>(5)));
}
