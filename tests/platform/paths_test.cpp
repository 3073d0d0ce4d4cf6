#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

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

// Only a folder strictly below the root, reached without a link, holding
// neither the working folder nor a kept folder may be emptied; a folder not
// made yet passes. A root given as "" is the working folder.
TEST(PlatformFolderSafeToEmpty, AllowsOnlyAPlainFolderBelowTheRoot) {
    namespace fs = std::filesystem;
    const fs::path tmp = fs::temp_directory_path() / ("kest_guard_" + std::to_string(::getpid()));
    fs::create_directories(tmp / "saves/game");
    fs::create_directories(tmp / "saves/data/levels");
    fs::create_directories(tmp / "saves/here");
    fs::create_directories(tmp / "other");
    fs::create_symlink(tmp / "other", tmp / "saves/linked");
    const std::string root = (tmp / "saves").string() + "/";
    const std::vector<std::string> kept = {root + "data/levels/"};
    const fs::path old = fs::current_path();
    fs::current_path(tmp / "saves/here");

    const struct {
        std::string folder;
        bool safe;
    } cases[] = {
        {root + "game/", true},        {root + "game", true},         {root + "new/", true},
        {root, false},                 {root + ".", false},           {root + "game/../", false},
        {root + "../other/", false},   {(tmp / "other").string(), false}, {root + "linked/", false},
        {root + "linked/deeper/", false}, {root + "data/", false},    {root + "here/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(PlatformFolderSafeToEmpty(root, c.folder, kept), c.safe);
    }
    // Relative to a working folder given as the root "": "Data" holds the
    // game's data, and the working folder itself is never emptied.
    fs::create_directories("Data/levels");
    EXPECT_FALSE(PlatformFolderSafeToEmpty("", "Data", {"Data/levels/"}));
    EXPECT_FALSE(PlatformFolderSafeToEmpty("", ".", {}));
    EXPECT_TRUE(PlatformFolderSafeToEmpty("", "slot1/", {"Data/levels/"}));
    // A relative root against the folder a game builds: the working folder,
    // the root and a name.
    const std::string here = fs::current_path().string() + "/";
    EXPECT_TRUE(PlatformFolderSafeToEmpty("slots/", here + "slots/one/", {}));
    EXPECT_FALSE(PlatformFolderSafeToEmpty("slots/", here + "slots/", {}));
    EXPECT_FALSE(PlatformFolderSafeToEmpty(here + "slots/", "slots/../", {}));
    fs::current_path(old);
    fs::remove_all(tmp);
}
