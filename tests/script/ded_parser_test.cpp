// Splitting description files into "#" entries.
#include "script/ded_parser.h"

#include "platform/msgbox.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class Collector : public CDedParser {
public:
    std::vector<std::pair<std::string, std::string>> entries;
    int refuseAt = -1;   // index of the entry to refuse

    bool HandleEntry(const std::string& name, const std::string& text) override {
        if (static_cast<int>(entries.size()) == refuseAt) {
            ReportError("Unknown Entry " + name + ".");
            return false;
        }
        entries.emplace_back(name, text);
        return true;
    }
};

using Entries = std::vector<std::pair<std::string, std::string>>;

}  // namespace

TEST(DedParser, SplitsEntries) {
    const struct {
        std::string text;
        Entries expected;
    } rows[] = {
        {"abc#x hello", {{"x", " hello"}}},
        {"#a\n#b\n", {{"a", ""}, {"b", "\n"}}},
        {"#a b#c", {{"a", " b#c"}}},
        {"#a", {}},                                            // the name ends the file
        {"#on_damage(x)\nhit();", {{"on_damage", "(x)\nhit();"}}},
        {"", {}},
        {"no entries at all\n", {}},
        {"pre\n#one 1\n#two 2\n", {{"one", " 1"}, {"two", " 2\n"}}},
        {"#a line\n  #indented\n\"str\n#b\" x", {{"a", " line\n  #indented\n\"str"}, {"b", "\" x"}}},
        {"#a\r\ntext\r\n#b x", {{"a", "\r\ntext\r"}, {"b", " x"}}},
        {"#\xe9x\n#Mixed_Case9 y", {{"", "\xe9x"}, {"Mixed_Case9", " y"}}},
        {"#a\n\n#b", {{"a", "\n"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        Collector c;
        std::istringstream in(row.text);
        EXPECT_TRUE(c.Parse(in));
        EXPECT_EQ(c.entries, row.expected);
    }
}

TEST(DedParser, RefusedEntryStopsTheParse) {
    Collector c;
    c.refuseAt = 1;
    c.SetFileName("test.ded");
    ClearMessageBoxJournal();
    std::istringstream in("#one 1\n#two 2\n#three 3");
    EXPECT_FALSE(c.Parse(in));
    EXPECT_EQ(c.entries, (Entries{{"one", " 1"}}));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "DED Parsing Error In test.ded");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Unknown Entry two.");
    EXPECT_EQ(MessageBoxJournal()[0].flags, unsigned(MB_OK | MB_ICONWARNING));
}

TEST(DedParser, LoadsFiles) {
    TempDir dir;
    Collector c;
    EXPECT_TRUE(c.Load(dir.Write("a.ded", "// header\n#first\nline 1\n#second\nline 2\n")));
    EXPECT_EQ(c.entries, (Entries{{"first", "\nline 1"}, {"second", "\nline 2\n"}}));

    Collector missing;
    ClearMessageBoxJournal();
    EXPECT_FALSE(missing.Load(dir.File("none.ded")));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "DED Parsing Error In ");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Open File.");

    // On Linux a folder opens like a file and fails only when read.
    Collector folder;
    ClearMessageBoxJournal();
    EXPECT_FALSE(folder.Load(dir.Path()));
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Could Not Open File.");
}
