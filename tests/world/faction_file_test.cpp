// Factions: faction files run from a temporary data folder, every
// add_faction fault with its box, the masks they leave, the bundled file,
// and the faction part of a character.
#include "world/faction_file.h"

#include "platform/msgbox.h"
#include "script/script_instance.h"
#include "tests/common/temp_dir.h"
#include "tests/common/source_dir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The faction registry is global, so TearDown empties it and the next test starts without
// factions. The message box journal is shared too and is cleared on both sides of a test.
class FactionFile : public ::testing::Test {
protected:
    void SetUp() override { ClearMessageBoxJournal(); }
    void TearDown() override {
        Factions().Clear();
        ClearMessageBoxJournal();
    }

    bool Load(const std::string& text) { return LoadFactionFile(dir.Write("factions/default.fac", text)); }

    // Returns the texts in journal order and checks the captions on the way; a wrong caption fails
    // the test but does not stop the collecting.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& box : MessageBoxJournal()) {
            EXPECT_EQ(box.caption, "QEL Parsing Error") << box.text;
            texts.push_back(box.text);
        }
        return texts;
    }

    TempDir dir;
};

// A character with its faction part; the character answers where it stands.
struct Member : CBodyOwner {
    Vec3 GetPosition() const override { return {1.0f, 2.0f, 3.0f}; }
    // The set is handed its owner, which is how its GetPosition can answer with the position
    // above.
    CFactionSet set{*this};
};

} // namespace

// Own bits follow the order of declaration: 1, 2, 4, 8. Monster is 4 | 2 = 6, and hybrid is 8 | 6
// | 1 = 15, so including monster brings in evil as well.
TEST_F(FactionFile, MasksAreAnOwnBitPlusTheIncludedMasks) {
    ASSERT_TRUE(Load("add_faction( \"good\" );\n"
                     "add_faction( \"evil\" );\n"
                     "add_faction( \"monster\", \"evil\" );\n"
                     "add_faction( \"hybrid\", \"monster\", \"good\" );\n"));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(GetFactionBits("good"), 1);
    EXPECT_EQ(GetFactionBits("evil"), 2);
    EXPECT_EQ(GetFactionBits("monster"), 6);
    EXPECT_EQ(GetFactionBits("hybrid"), 8 | 6 | 1);
    EXPECT_EQ(GetFactionBits("Good"), 0) << "names compare byte for byte";
    EXPECT_EQ(GetFactionBits("nobody"), 0);
}

TEST_F(FactionFile, EachFaultIsReportedAndTheRestOfTheFileStillDeclares) {
    const struct {
        const char* call;
        const char* box;
    } faults[] = {
        {"add_faction();", "QEL add_faction: Requires At Least 1 Arg."},
        {"add_faction( 7 );", "QEL add_faction: Arg 0 Not String."},
        {"add_faction( \"late\", \"good\", 3 );", "QEL add_faction: Arg 2 Not String."},
        {"add_faction( \"good\" );", "QEL add_faction: Faction \"good\" Already Declared."},
        {"add_faction( \"late\", \"good\", \"nowhere\" );",
         "QEL add_faction: Use Of Undeclared Faction: nowhere."},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.call);
        ClearMessageBoxJournal();
        // The load succeeds although one call in it faults. It also replaces the factions of the
        // previous round, so declaring "good" again at the top is no duplicate.
        EXPECT_TRUE(Load(std::string("add_faction( \"good\" );\n") + f.call + "\nadd_faction( \"after\" );\n"));
        EXPECT_EQ(Boxes(), std::vector<std::string>{f.box});
        // The failing call declared nothing; the factions around it stand.
        EXPECT_EQ(Factions().Count(), 2);
        EXPECT_EQ(GetFactionBits("good"), 1) << "a duplicate keeps the first mask";
        EXPECT_EQ(GetFactionBits("late"), 0);
        // A failed call uses up no bit: "after" gets the second bit, 2, as if the faulty line were
        // not there.
        EXPECT_EQ(GetFactionBits("after"), 2);
    }
}

// The own bit wraps round after 32 declarations: f31 takes the top bit, which makes the signed
// mask negative, f32 is back at 1 and f33 at 2.
TEST_F(FactionFile, TheThirtyThirdFactionSharesTheFirstBit) {
    std::string text;
    for (int i = 0; i < 34; ++i) text += "add_faction( \"f" + std::to_string(i) + "\" );\n";
    ASSERT_TRUE(Load(text));
    EXPECT_EQ(GetFactionBits("f0"), 1);
    EXPECT_EQ(GetFactionBits("f30"), 1 << 30);
    EXPECT_EQ(GetFactionBits("f31"), static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(GetFactionBits("f32"), 1);
    EXPECT_EQ(GetFactionBits("f33"), 2);
    // Two factions with mask 1: the name, in name order, is the first.
    EXPECT_EQ(GetFactionName(1), "f0");
}

TEST_F(FactionFile, ASecondFileReplacesTheFirstAndAMissingOneChangesNothing) {
    ASSERT_TRUE(Load("add_faction( \"good\" );\nadd_faction( \"evil\" );\n"));
    ASSERT_TRUE(Load("add_faction( \"evil\" );\n"));
    EXPECT_EQ(GetFactionBits("good"), 0);
    // Bits are handed out afresh for the new file: "evil" was 2 in the first one and is 1 now that
    // it is declared first.
    EXPECT_EQ(GetFactionBits("evil"), 1);

    // Neither failed load shows a box or clears the registry, so a caller learns of it only from
    // the return value.
    EXPECT_FALSE(LoadFactionFile(dir.File("factions/missing.fac")));
    EXPECT_FALSE(LoadFactionFile(dir.File("factions"))) << "a folder is no file";
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_EQ(GetFactionBits("evil"), 1);

    // Before any file has run the registry is empty: nobody has a faction.
    Factions().Clear();
    Member m;
    EXPECT_FALSE(m.set.SetFaction("evil"));
    EXPECT_EQ(m.set.bits, 0);
    // With nothing declared the mask of "evil" is 0, and a zero mask is never included.
    EXPECT_FALSE(m.set.IncludesAll(GetFactionBits("evil")));
}

// add_faction is known only while a faction file is being run. In a plain script instance the name
// is not found, the call raises a box and the registry stays empty.
TEST_F(FactionFile, OrdinaryScriptsHaveNoAddFaction) {
    CScriptInstance instance;
    std::istringstream text("add_faction( \"sneaky\" );");
    instance.Run(text);
    EXPECT_FALSE(MessageBoxJournal().empty()) << "the call is the script language's fault";
    EXPECT_EQ(Factions().Count(), 0);
    EXPECT_EQ(GetFactionBits("sneaky"), 0);
    EXPECT_EQ(instance.Find("add_faction"), nullptr);
}

TEST_F(FactionFile, NamesOfMasks) {
    ASSERT_TRUE(Load("add_faction( \"good\" ); add_faction( \"evil\" ); add_faction( \"monster\", \"evil\" );"
                     "add_faction( \"brute\", \"monster\" );"));
    // Only an exact mask has a name. 6 is monster (4 | 2) and 14 is brute (8 | 6), but 4 is
    // monster's own bit alone and 3 mixes good and evil without any faction having that mask, so
    // both give an empty name.
    const struct {
        std::int32_t mask;
        const char* name;
    } cases[] = {
        {1, "good"}, {2, "evil"}, {6, "monster"}, {14, "brute"}, {3, ""}, {4, ""}, {0, ""}, {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(GetFactionName(c.mask), c.name) << c.mask;
}

TEST_F(FactionFile, AFactionSetIncludesEveryBitOfANonZeroMask) {
    ASSERT_TRUE(Load("add_faction( \"good\" ); add_faction( \"evil\" ); add_faction( \"monster\", \"evil\" );"));
    Member m;
    EXPECT_EQ(m.set.bits, 0);
    EXPECT_FALSE(m.set.SetFaction("nobody"));
    EXPECT_EQ(m.set.bits, 0);
    ASSERT_TRUE(m.set.SetFaction("monster"));
    EXPECT_EQ(m.set.bits, 6);
    EXPECT_FALSE(m.set.SetFaction("Monster"));
    EXPECT_EQ(m.set.bits, 6) << "a failed SetFaction keeps the bits";

    const struct {
        std::int32_t mask;
        bool included;
    } cases[] = {{2, true}, {4, true}, {6, true}, {1, false}, {3, false}, {7, false}, {0, false}};
    // Monster's bits are 6, so 2, 4 and 6 are covered. Sharing some bits is not enough: 3 and 7
    // both need bit 1, which is missing. A plain (bits & mask) == mask test would accept 0, so an
    // undeclared name, whose mask is 0, would match everybody.
    for (const auto& c : cases) EXPECT_EQ(m.set.IncludesAll(c.mask), c.included) << c.mask;

    Member none;
    EXPECT_FALSE(none.set.IncludesAll(0));
    // The const reference checks that the position can be asked of a set that may not be changed.
    const CFactionSet& set = m.set;
    EXPECT_EQ(set.GetPosition().z, 3.0f);
}

// The file the game reads at start-up: no box, and each group includes its members.
TEST_F(FactionFile, TheBundledFileDeclaresTheGamesFactions) {
    ASSERT_TRUE(LoadFactionFile(SourcePath("Data/factions/default.fac")));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_GE(Factions().Count(), 3);
    Member player, monster;
    ASSERT_TRUE(player.set.SetFaction("player"));
    ASSERT_TRUE(monster.set.SetFaction("monster"));
    // An undeclared name gives mask 0, which is never included, so the two false results here
    // would also hold if "good" or "evil" were missing from the file. The two true results rule
    // that out by showing that both masks are non-zero.
    EXPECT_TRUE(player.set.IncludesAll(GetFactionBits("good")));
    EXPECT_FALSE(player.set.IncludesAll(GetFactionBits("evil")));
    EXPECT_TRUE(monster.set.IncludesAll(GetFactionBits("evil")));
    EXPECT_FALSE(monster.set.IncludesAll(GetFactionBits("good")));
}
