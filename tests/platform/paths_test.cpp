#include "platform/paths.h"

#include <gtest/gtest.h>

TEST(ResolvePath, JoinsGoodNamesUnderTheBase) {
    struct Case { const char* base; const char* name; const char* expected; };
    const Case cases[] = {
        {"Data/textures/", "font.tga", "Data/textures/font.tga"},
        {"Data/textures", "font.tga", "Data/textures/font.tga"},
        {"", "Data\\textures\\font.tga", "Data/textures/font.tga"},
        {"/home/p/game/saves/", "slot1/lump.sav", "/home/p/game/saves/slot1/lump.sav"},
        {"Data\\levels\\", "./a//b.lvl", "Data/levels/a/b.lvl"},
        {"Data/", "sub/", "Data/sub/"},
        {"Data/", "name..with.dots", "Data/name..with.dots"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.name);
        std::string out;
        ASSERT_TRUE(ResolvePath(c.base, c.name, out));
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ResolvePath, RefusesHostileNames) {
    const std::string hostile[] = {
        "", "/etc/passwd", "\\etc\\passwd", "..", "../x", "a/../../x", "a\\..\\b", "C:\\windows", "c:x",
        "a\nb", std::string("a\0b", 3), "./", ".", std::string(256, 'a'),
    };
    for (const std::string& name : hostile) {
        SCOPED_TRACE(name);
        std::string out = "unchanged";
        EXPECT_FALSE(ResolvePath("Data/", name, out));
        EXPECT_EQ(out, "unchanged");
    }
}

TEST(ResolvePath, RefusesAJoinedPathThatIsTooLong) {
    std::string out;
    EXPECT_FALSE(ResolvePath(std::string(kMaxPathTotal, 'b'), "x", out));
}
