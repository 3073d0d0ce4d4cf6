// Region files: every category and term, capitals, text before the first
// entry, event blocks with their markers, every message, and how files add
// to a region.
#include "objects/regions/region.h"

#include "tests/objects/region_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace regionfx;

namespace {

// One action list as "S:<text>" / "E:<text>" entries joined by "|", the
// texts with their line feeds shown as "/".
std::string Describe(const RegionActions& actions) {
    std::string out;
    for (const RegionAction& a : actions) {
        if (!out.empty()) out += "|";
        out += (a.kind == RegionAction::kScript ? "S:" : a.kind == RegionAction::kEvent ? "E:" : "?:");
        for (char c : a.text) out += c == '\n' ? '/' : c;
    }
    return out;
}

// Every list of the region, in a fixed order.
std::string Describe(const CRegion& r) {
    std::string out;
    for (const RegionOverTrigger& t : r.overTriggers) out += "over(" + t.name + ")[" + Describe(t.actions) + "] ";
    for (const RegionPassTrigger& t : r.passTriggers)
        out += "pass(" + t.name + ")[" + Describe(t.enterActions) + "][" + Describe(t.exitActions) + "] ";
    if (!r.examineActions.empty()) out += "examine[" + Describe(r.examineActions) + "] ";
    if (!r.continuousActions.empty()) out += "continuous[" + Describe(r.continuousActions) + "] ";
    return out;
}

} // namespace

TEST_F(RegionTest, FilesFillTheTriggersAndActionsTheyName) {
    struct Case {
        const char* what;
        const char* file;
        bool loads;
        const char* region; // Describe of the region afterwards
        const char* box;    // the box's text, "" for none
    };
    const Case cases[] = {
        {"a greeting with an event block; text before the first entry is skipped",
         "notes\n#char_enter\n\"player\";\n#action\na();\n#event\n##begin\n#prompt\n*str=\"p\";\n#text\n*str=\"Hi\";\n"
         "##end\n#action\nb();\n#char_exit\n\"player\";\n#action\nc();\n",
         true, "pass(player)[S:/a();|E:/#prompt/*str=\"p\";/#text/*str=\"Hi\";|S:/b();][S:/c();/] ", ""},
        {"capitals", "#CHAR_ENTER \"a\";\n#Action x();\n#CHAR_Over\"b\";\n#ACTION y();", true,
         "over(b)[S: y();] pass(a)[S: x();][] ", ""},
        {"two char_over of one name make two triggers; enter and exit of one name share one",
         "#char_over\n\"a\";\n#action\n1;\n#char_over\n\"a\";\n#action\n2;\n#char_exit\n\"a\";\n#action\n3;\n"
         "#char_enter\n\"a\";\n#action\n4;",
         true, "over(a)[S:/1;] over(a)[S:/2;] pass(a)[S:/4;][S:/3;] ", ""},
        {"an empty name value, and a name computed by QEL", "#char_enter \"\";\n#char_exit add(\"pl\", \"ayer\");\n", true,
         "pass()[][] pass(player)[][] ", ""},
        {"examine and continuous texts are ignored; their actions are kept",
         "#char_examine ignored\n#action\nlook();\n#continuous whatever\n#action\nkeep();\n", true,
         "examine[S:/look();] continuous[S:/keep();/] ", ""},
        {"an empty file", "", true, "", ""},
        {"action before any category", "#action\nx();\n#char_enter \"a\";\n", false, "",
         "Action Term:\n\nx();\nGiven Before A Catagory Was Specified."},
        {"event before any category", "#event now", false, "",
         "Event Term:\n now\nGiven Before A Catagory Was Specified."},
        {"begin before any category", "#begin text", false, "",
         "Event Term:\n text\nGiven Before A Catagory Was Specified."},
        {"an unknown term stops the file; what came before stays",
         "#char_over \"a\";\n#action 1;\n#Bogus stuff\n#action 2;\n", false, "over(a)[S: 1;] ",
         "Could Not Interpret Term: bogus."},
        {"a name that is no QEL value", "#char_enter\n)(\n#action 1;", false, "",
         "Could Not Interpret Character Name For char_enter Trigger:\n\n)("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearMessageBoxJournal();
        WriteRegionFile("case", c.file);
        CRegion region;
        EXPECT_EQ(region.LoadRegionFile("case"), c.loads);
        EXPECT_EQ(region.fileName, "case");
        EXPECT_EQ(Describe(region), c.region);
        const Strings boxes = Boxes();
        if (*c.box) {
            // A name's failed run has shown the script's own box first.
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back(), "DED Parsing Error In " + dir.Path() + "regions/case.drd|" + c.box);
        } else {
            EXPECT_TRUE(boxes.empty()) << boxes[0];
        }
    }
}

// After "##end" the single "#" entries run again, and a "#" line inside an
// event block belongs to the event; a second event block in the same file
// works the same.
TEST_F(RegionTest, EventMarkersHoldUntilTheBlockEnds) {
    WriteRegionFile("two", "#char_examine\n#event\n##begin\n#a 1\n##end\n#action x;\n#event\n##begin\n#b 2\n##end\n");
    CRegion region;
    ASSERT_TRUE(region.LoadRegionFile("two"));
    EXPECT_EQ(Describe(region), "examine[E:/#a 1|S: x;|E:/#b 2] ");
}

TEST_F(RegionTest, ASecondFileAddsItsTriggersToTheFirsts) {
    WriteRegionFile("one", "#char_enter \"a\";\n#action 1;");
    WriteRegionFile("sub/two", "#char_enter \"a\";\n#action 2;\n#char_over \"\";\n#action 3;");
    CRegion region;
    ASSERT_TRUE(region.LoadRegionFile("one"));
    ASSERT_TRUE(region.LoadRegionFile("sub/two"));
    EXPECT_EQ(region.fileName, "sub/two");
    EXPECT_EQ(Describe(region), "over()[S: 3;] pass(a)[S: 1;|S: 2;][] ");
}

TEST_F(RegionTest, FilesThatCannotBeReadFailWithTheirBox) {
    CRegion region;
    EXPECT_FALSE(region.LoadRegionFile("missing"));
    EXPECT_EQ(region.fileName, "missing");
    EXPECT_EQ(Boxes(), Strings{"DED Parsing Error In " + dir.Path() + "regions/missing.drd|Could Not Open File."});

    // A name leaving the region folder is refused like a missing file.
    dir.Write("outside.drd", "#char_over \"a\";\n");
    for (const char* name : {"../outside", "/etc/passwd", "a/../../outside"}) {
        ClearMessageBoxJournal();
        EXPECT_FALSE(region.LoadRegionFile(name)) << name;
        EXPECT_EQ(Boxes(), Strings{"DED Parsing Error In " + dir.Path() + "regions/" + name + ".drd|Could Not Open File."});
    }
    EXPECT_TRUE(region.overTriggers.empty());

    // Without the folder variable: the table's box, and no path is built.
    GlobalVars().Remove("path_region");
    ClearMessageBoxJournal();
    EXPECT_FALSE(region.LoadRegionFile("any"));
    const Strings boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Global Var Error|", 0), 0u) << boxes[0];
}
