// The character screen: the inventory's entries, hover, selection, preview
// and use of items (their "equip" scripts run on a player in a world, one
// of them growing the carried list while it runs), the skill panel's
// conversion, rows, points line, spending and taking back, and the screen
// mode's layout, Escape and cursor on a mode stack.
#include "modes/character_screen_mode.h"

#include "modes/inventory_panel.h"
#include "modes/model_preview.h"
#include "modes/skill_panel.h"
#include "physics/collision_world.h"
#include "tests/characters/actions_fixture.h"

#include "app/application.h"
#include "platform/window.h"
#include "shell/keyboard.h"
#include "shell/mode_stack.h"
#include "shell/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

using namespace charfx;

namespace {

// The description is built from the name, so a test can predict the text box: Item("Gem") must
// show "About Gem.". Without the second argument the equip script is empty.
CItemDesc Item(const std::string& name, const std::string& equip = std::string()) {
    CItemDesc item;
    item.name = name;
    item.desc = "About " + name + ".";
    item.equip = equip;
    return item;
}

// Wires an inventory panel, text box and preview to a player in the world of ActionsTest, without
// the screen mode. The equip scripts under test report back by setting the player's attributes "a"
// and "b", which Marked reads.
class InventoryTest : public ActionsTest {
protected:
    void SetUp() override {
        ActionsTest::SetUp();
        player = Make("player", 5.0f, 5.0f);
        // Both markers must exist before a test starts, because Marked dereferences what Find
        // returns without a null check.
        for (const char* marker : {"a", "b"}) Set(*player, marker, 0.0);
        // Cleared after the player is made, so a test that expects no boxes counts only those it
        // raised itself.
        ClearMessageBoxJournal(); // the level's missing textures and skills
        panel.x = 0.0f;
        panel.y = 0.0f;
        panel.width = 420.0f;
        panel.height = 270.0f;
        textBox.width = 400.0f;
        textBox.height = 60.0f;
    }
    void TearDown() override {
        // The entries hold pointers into the player's carried items, so they are dropped before
        // the base fixture's own teardown runs.
        panel.Clear();
        ActionsTest::TearDown();
    }

    // The mouse over window pixel (x, y), held as given now and a frame ago.
    static MouseState Mouse(int x, int y, bool leftNow, bool leftBefore, bool doubleClick = false) {
        // The previous position equals the current one, so no movement is reported. The two left
        // flags make the gesture: true then false is a press, false then true a release, both
        // false a hover.
        MouseState m;
        m.x = m.prevX = x;
        m.y = m.prevY = y;
        m.left = leftNow;
        m.prevLeft = leftBefore;
        m.leftDouble = doubleClick;
        return m;
    }
    // The middle of entry i: the client area starts under the 20-high title
    // bar and inside the 2-wide frame.
    static int EntryY(int i) { return 20 + 30 * i + 15; }
    bool Marked(const char* marker) const { return player->Attributes().Find(marker)->base != 0.0; }

    CCharacter* player = nullptr;
    // Declared before the preview and the panel, which keep its address; members are destroyed in
    // reverse order, so the text box outlives both.
    CTextBoxWindow textBox;
    CModelPreviewPanel preview{&textBox};
    // Built with no player, since the player only comes into being in SetUp; each test sets
    // panel.player before it fills the panel.
    CInventoryPanel panel{nullptr, &textBox, &preview};
};

} // namespace

TEST_F(InventoryTest, EntriesStackFromTheTopAndAreLabelledByTheirItems) {
    panel.player = player;
    player->Kit().FillInventoryPanel(panel);
    EXPECT_TRUE(panel.Entries().empty());
    EXPECT_EQ(panel.contentHeight, 0.0f);

    // The percent sign in the middle name would garble the label if the name were ever used as a
    // format string.
    for (const char* name : {"Gem", "50% Tonic", "Gem"}) player->Kit().AddItem(Item(name));
    player->Kit().FillInventoryPanel(panel);
    ASSERT_EQ(panel.Entries().size(), 3u);
    EXPECT_EQ(panel.contentWidth, -1.0f);
    EXPECT_EQ(panel.contentHeight, 90.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        const CInventoryEntry& entry = *panel.Entries()[i];
        // An entry refers to the item in the carried list itself, not to a copy, so the panel has
        // to be filled again whenever that list changes.
        EXPECT_EQ(entry.Item(), &player->Kit().Items()[i]);
        EXPECT_EQ(entry.y, 30.0f * static_cast<float>(i));
        EXPECT_EQ(entry.width, 150.0f);
        EXPECT_EQ(entry.height, 30.0f);
        EXPECT_TRUE(panel.Client().Contains(panel.Entries()[i]));
    }
    EXPECT_EQ(panel.Entries()[1]->Label(), "50% Tonic") << "a name is shown as it stands";

    // An entry of several items shows their count and acts on the last one.
    CInventoryEntry& stacked = *panel.Entries()[0];
    // The order is mixed on purpose: the tonic stands first and Items()[0] last. The label "3 x
    // Gem" and the pending item below can therefore only come from the last pointer, not from the
    // first.
    stacked.items = {&player->Kit().Items()[1], &player->Kit().Items()[2], &player->Kit().Items()[0]};
    EXPECT_EQ(stacked.Label(), "3 x Gem");
    // Calls the entry directly, past the panel's hit test, so the position (0, 0) does not matter.
    // The double-click only notes the item as pending; its script waits for the panel's Update.
    stacked.OnMouse(Mouse(0, 0, false, false, true), 0.0f, 0.0f);
    EXPECT_EQ(panel.PendingItem(), &player->Kit().Items()[0]);
    EXPECT_EQ(textBox.text, "About Gem.");
    stacked.items.clear();
    EXPECT_EQ(stacked.Label(), "");
    EXPECT_FALSE(stacked.GainFocus()) << "an entry without items takes no focus";
}

TEST_F(InventoryTest, HoverDescribesAClickSelectsAndPreviewsAndAClickElsewhereOnlyDeselects) {
    panel.player = player;
    for (const char* name : {"Gem", "Pebble"}) player->Kit().AddItem(Item(name));
    player->Kit().FillInventoryPanel(panel);
    CInventoryEntry& second = *panel.Entries()[1];

    // Hovering every frame shows the description without selecting.
    for (int frame = 0; frame < 3; ++frame) {
        // Emptied each frame, so the text seen below must have been written by that very frame's
        // hover.
        textBox.text.clear();
        // EntryY(1) is 20 + 30 + 15 = 65, the middle of the second entry, and x 40 is well inside
        // its width of 150.
        EXPECT_TRUE(panel.DispatchMouse(Mouse(40, EntryY(1), false, false), 0.0f, 0.0f));
        EXPECT_EQ(textBox.text, "About Pebble.");
    }
    EXPECT_EQ(panel.Client().Focused(), nullptr);
    EXPECT_EQ(preview.preview.item, nullptr);

    // The press selects nothing; the release does.
    panel.DispatchMouse(Mouse(40, EntryY(1), true, false), 0.0f, 0.0f);
    EXPECT_EQ(preview.preview.item, nullptr);
    panel.DispatchMouse(Mouse(40, EntryY(1), false, true), 0.0f, 0.0f);
    EXPECT_EQ(panel.Client().Focused(), &second);
    EXPECT_EQ(preview.preview.item, &player->Kit().Items()[1]);
    // The background's red tells the state of an entry: 1.0 when selected, 0.1 when not.
    EXPECT_EQ(second.background.r, 1.0f);
    EXPECT_EQ(panel.Entries()[0]->background.r, 0.1f);

    // Another entry takes the selection over.
    panel.DispatchMouse(Mouse(40, EntryY(0), false, true), 0.0f, 0.0f);
    EXPECT_EQ(preview.preview.item, &player->Kit().Items()[0]);
    EXPECT_EQ(second.background.r, 0.1f);

    // A release on the empty client area below the entries takes the focus
    // away; the preview keeps its item.
    panel.DispatchMouse(Mouse(300, 200, false, true), 0.0f, 0.0f);
    // The release at (300, 200) misses both entries: they are 150 wide, and the second ends at
    // about 20 + 2 * 30 = 80.
    EXPECT_EQ(panel.Client().Focused(), nullptr);
    EXPECT_EQ(panel.Entries()[0]->background.r, 0.1f);
    EXPECT_EQ(preview.preview.item, &player->Kit().Items()[0]);
}

// Using an item takes two steps: the double-click stores one pending item, and Update runs its
// script and then refills the panel. The delay keeps the entries from being rebuilt while one of
// them is still handling the mouse.
TEST_F(InventoryTest, ADoubleClickUsesTheItemAtTheNextUpdateAndOnlyTheLastOneBeforeIt) {
    panel.player = player;
    player->Kit().AddItem(Item("Apple", "char_set_attribute(\"player\", \"a\", 1);"));
    player->Kit().AddItem(Item("Berry", "char_set_attribute(\"player\", \"b\", 1);"));
    player->Kit().FillInventoryPanel(panel);
    // Berry is selected first so that the preview and the focus hold something; otherwise their
    // being empty after the use would prove nothing.
    panel.DispatchMouse(Mouse(40, EntryY(1), false, true), 0.0f, 0.0f);
    ASSERT_EQ(preview.preview.item, &player->Kit().Items()[1]);

    // Two double-clicks on different entries with no Update between them: there is room for one
    // pending item, so Berry replaces Apple.
    panel.DispatchMouse(Mouse(40, EntryY(0), false, false, true), 0.0f, 0.0f);
    panel.DispatchMouse(Mouse(40, EntryY(1), false, false, true), 0.0f, 0.0f);
    EXPECT_FALSE(Marked("b")) << "nothing runs before the update";
    panel.Update(0.05f);
    EXPECT_FALSE(Marked("a")) << "the earlier double-click is replaced";
    EXPECT_TRUE(Marked("b"));
    EXPECT_EQ(panel.PendingItem(), nullptr);
    EXPECT_EQ(preview.preview.item, nullptr) << "the rebuild empties the preview";
    ASSERT_EQ(panel.Entries().size(), 2u) << "neither item marked itself gone";
    EXPECT_EQ(panel.Entries()[0]->Item(), &player->Kit().Items()[0]);
    // The focused entry went with the rebuild, and the new entry for the same item does not
    // inherit the focus.
    EXPECT_EQ(panel.Client().Focused(), nullptr);

    // Reset by hand, so a second run of Berry's script in the next Update would show.
    Set(*player, "b", 0.0);
    panel.Update(0.05f);
    EXPECT_FALSE(Marked("b")) << "used once";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(InventoryTest, UsedItemsThatKillThemselvesGoEvenWhenTheirScriptGrowsOrEmptiesTheList) {
    // The second case makes items of the kind "charm" from its script, which needs this file to be
    // there.
    dir.Write("items/charm.itm", "#general\n*name = \"Charm\";\n");
    struct Case {
        const char* what;
        const char* equip;
        std::size_t left; // carried afterwards
    };
    // Each case starts with three items, Gem, Tonic, Gem, and uses the Tonic. Alone, kill_this
    // leaves 3 - 1 = 2. With 300 charms made first, 3 + 300 - 1 = 302 remain, and kill_this must
    // still hit the Tonic although the list may have moved in memory. In the last case the Tonic
    // is already taken by char_item_kill, and the later kill_this must not take a Gem as well, so
    // 2 remain again.
    const Case cases[] = {
        {"kill_this alone", "kill_this();", 2},
        {"more items first, so the list grows under the running item",
         "char_item_make(\"player\", \"charm\", 300); kill_this(); char_set_attribute(\"player\", \"a\", 1);", 302},
        {"the player's own items taken away first", "char_item_kill(\"player\", \"Tonic\", 5); kill_this();", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->Kit().Items().clear();
        panel.player = player;
        player->Kit().AddItem(Item("Gem"));
        player->Kit().AddItem(Item("Tonic", c.equip));
        player->Kit().AddItem(Item("Gem"));
        // The list was emptied and refilled above, so the entries must be made anew before the
        // mouse reaches them.
        player->Kit().FillInventoryPanel(panel);
        // Puts the Tonic in the preview, which would be left pointing at a dead item if the use
        // did not empty it.
        panel.DispatchMouse(Mouse(40, EntryY(1), false, true), 0.0f, 0.0f);
        ASSERT_NE(preview.preview.item, nullptr);
        panel.DispatchMouse(Mouse(40, EntryY(1), false, false, true), 0.0f, 0.0f);
        panel.Update(0.05f);
        ASSERT_EQ(player->Kit().Items().size(), c.left);
        for (const CItemDesc& item : player->Kit().Items()) EXPECT_NE(item.name, "Tonic");
        EXPECT_EQ(preview.preview.item, nullptr);
        ASSERT_EQ(panel.Entries().size(), c.left);
        // Every entry must point at the item's present place; after the list has grown to 302,
        // addresses taken before the use can no longer be relied on.
        for (std::size_t i = 0; i < c.left; ++i) EXPECT_EQ(panel.Entries()[i]->Item(), &player->Kit().Items()[i]);
        EXPECT_TRUE(Boxes().empty());
    }
    // Only the second case sets "a", and it does so after both the 300 new items and kill_this, so
    // the mark shows that its script reached the end.
    EXPECT_TRUE(Marked("a")) << "the script ran on after the list grew";
}

// The coin and the purse turn into money as they are picked up: their
// carried copies come flagged gone. The list never shows them, and drinking
// one of two tonics leaves the other (the list once read Tonic, Tonic, Coin,
// Purse, and a single Tonic after one drink).
TEST_F(InventoryTest, ItemsUsedUpAtTheirPickUpAreNotListedNorDroppedByTheNextUse) {
    panel.player = player;
    for (const char* name : {"Tonic", "Tonic", "Coin", "Purse"}) {
        CItemDesc item = Item(name, "kill_this();");
        // Flags the Coin and the Purse as gone and leaves both Tonics at 0, going by the first
        // letter.
        item.kill = name[0] != 'T';
        player->Kit().AddItem(item);
    }
    const auto labels = [this] {
        std::vector<std::string> shown;
        for (const CInventoryEntry* entry : panel.Entries()) shown.push_back(entry->Label());
        return shown;
    };
    player->Kit().FillInventoryPanel(panel);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Tonic", "Tonic"}));
    panel.DispatchMouse(Mouse(40, EntryY(0), false, false, true), 0.0f, 0.0f);
    panel.Update(0.05f);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Tonic"}));
    // Of the four items added, the two flagged ones and the Tonic just drunk are gone; the use
    // must not take the second Tonic, which has the same name and script.
    ASSERT_EQ(player->Kit().Items().size(), 1u);
    EXPECT_EQ(player->Kit().Items()[0].kill, 0);
}

// ---- the skill panel

namespace {

// Tests the skill panel on a bare stat tracker, with no character or world. A panel does its work
// on the stats while it is constructed, so the tests set stats and records first and build the
// panel afterwards.
class SkillPanelTest : public ::testing::Test {
protected:
    void SetUp() override { ClearMessageBoxJournal(); }
    void Set(const std::string& name, double base) {
        CStat& stat = tracker.Insert(name);
        stat.base = base;
        stat.dirty = true;
    }
    double Base(const std::string& name) { return tracker.Find(name)->base; }
    // Each record yields one row. The base is the stat's value at level 1 and the step is what
    // each further level adds.
    void Record(const std::string& name, double base, double step, const std::string& help = "Help.") {
        tracker.LevelInfo().push_back({name, base, step, help});
    }
    // A button that was down a frame ago and is up now counts as a release; left picks which of
    // the two buttons it is.
    static MouseState Release(bool left) {
        MouseState m;
        (left ? m.prevLeft : m.prevRight) = 1;
        return m;
    }

    TStatTracker<CStat> tracker;
    CTextBoxWindow textBox;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// While exp is at least 10 times the level, that amount is taken off and level and skill each rise
// by one. From level 1 with 35: 35 - 10 = 25 at level 2, then 25 - 20 = 5 at level 3, two points
// gained. The line cuts the values to whole numbers first, so Next is 3 * 10 - 5 = 25, and with
// 9.5 at level 1 it is 10 - 9 = 1. For a value that is no number the line shows level 1 or takes
// exp as 0.
TEST_F(SkillPanelTest, BuildingThePanelTurnsExperienceIntoLevelsAndPoints) {
    struct Case {
        double level, exp, skill;
        double levelAfter, expAfter, skillAfter; // NaN: the same as before
        const char* line;
    };
    const Case cases[] = {
        {1, 35, 0, 3, 5, 2, "Skill Pts: 2  Level: 3  Next: 25"},
        {1, 9.5, 0.5, 1, 9.5, 0.5, "Skill Pts: 0  Level: 1  Next: 1"},
        {4, 40, 3, 5, 0, 4, "Skill Pts: 4  Level: 5  Next: 50"},
        {2.5, 30, 0, 3.5, 5, 1, "Skill Pts: 1  Level: 3  Next: 25"},
        {1, kNaN, 0, 1, kNaN, 0, "Skill Pts: 0  Level: 1  Next: 10"},
        // Endless experience: the conversion stops after its thousand level-ups.
        {1, kInf, 0, 1001, kInf, 1000, "Skill Pts: 1000  Level: 1001  Next: -2147473637"},
        // Values past the int range are held to it before they are shown.
        {1e300, 0, -1e300, 1e300, 0, -1e300, "Skill Pts: -2147483648  Level: 2147483647  Next: 21474836470"},
        {kNaN, 5, 0, kNaN, 5, 0, "Skill Pts: 0  Level: 1  Next: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Set("level", c.level);
        Set("exp", c.exp);
        Set("skill", c.skill);
        CSkillPanel panel(&tracker, &textBox);
        // NaN is unequal even to itself, so a plain comparison would fail the cases that expect it
        // to be kept.
        const auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
        EXPECT_TRUE(same(Base("level"), c.levelAfter)) << Base("level");
        EXPECT_TRUE(same(Base("exp"), c.expAfter)) << Base("exp");
        EXPECT_TRUE(same(Base("skill"), c.skillAfter)) << Base("skill");
        EXPECT_EQ(panel.label.text, c.line);
        // The first character counts 16 and each further one 9: the 32 characters of the first
        // case's line give 31 * 9 + 16 = 295.
        EXPECT_EQ(panel.label.width, (static_cast<float>(std::strlen(c.line)) - 1.0f) * 9.0f + 16.0f);
        EXPECT_EQ(panel.label.height, 16.0f);
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(SkillPanelTest, MissingStatsAreMadeAfterTheTrackersWarnings) {
    {
        // A missing stat starts at 0, and at level 0 the next level costs 10 * 0 = 0. Exp 0
        // therefore buys level 1 and one point, after which level 2 costs 10.
        CSkillPanel panel(&tracker, &textBox);
        // The level made at 0 is levelled up once straight away.
        EXPECT_EQ(panel.label.text, "Skill Pts: 1  Level: 1  Next: 10");
    }
    std::vector<std::string> boxes;
    for (const MessageBoxRecord& r : MessageBoxJournal()) boxes.push_back(r.caption + "|" + r.text);
    EXPECT_EQ(boxes, (std::vector<std::string>{"TStatTracker Warning|level created from Get() call.",
                                               "TStatTracker Warning|exp created from Get() call.",
                                               "TStatTracker Warning|skill created from Get() call."}));
}

// The level is the number of steps above the base, with halves going up, plus 1; the stat is then
// set to base + (level - 1) * step. Health 130 is 3 steps of 10 above 100, so level 4; 105 is half
// a step and becomes level 2 at 110. Below the base the result is not the nearest level: 0.1 lies
// 1.8 steps under 1.0, yet gives level 0 at 0.5.
TEST_F(SkillPanelTest, RowsShowEachRecordsLevelSnappedAndStackFromTheTop) {
    struct Case {
        const char* name;
        double base, step; // the record
        double stat;       // the stat before
        int level;
        double snapped;
    };
    const Case cases[] = {
        {"health", 100, 10, 130, 4, 130},
        {"half a step up goes up", 100, 10, 105, 2, 110},
        {"just under half stays", 100, 10, 104.9, 1, 100},
        {"below the base", 1.0, 0.5, 0.1, 0, 0.5},
        {"a tiny step is held to the int range", 0, 1e-300, 1e-290, 2147483647, (2147483647.0 - 1.0) * 1e-300},
        {"a step of 0 counts level 1", 3, 0, 7, 1, 3},
        {"a stat that is no number counts level 1", 3, 2, kNaN, 1, 3},
        {"100% sure", 0, 1, 0, 1, 0},
    };
    // These three must exist or the tracker would raise its warnings, and level 1 with exp 0
    // leaves the conversion nothing to do.
    Set("level", 1);
    Set("exp", 0);
    Set("skill", 0);
    for (const Case& c : cases) {
        Set(c.name, c.stat);
        Record(c.name, c.base, c.step, std::string("Help on ") + c.name);
    }
    CSkillPanel panel(&tracker, &textBox);
    ASSERT_EQ(panel.rows.size(), std::size(cases));
    for (std::size_t i = 0; i < panel.rows.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const CAttributeRow& row = *panel.rows[i];
        EXPECT_EQ(row.initialLevel, c.level);
        EXPECT_EQ(row.Level(), c.level);
        EXPECT_DOUBLE_EQ(Base(c.name), c.snapped);
        const std::string text = std::string(c.name) + ": " + std::to_string(c.level);
        EXPECT_EQ(row.text, text);
        EXPECT_EQ(row.width, (static_cast<float>(text.size()) - 1.0f) * 9.0f + 16.0f);
        EXPECT_EQ(row.y, 25.0f * static_cast<float>(i));
        EXPECT_TRUE(panel.Client().Contains(panel.rows[i].get()));
    }
    EXPECT_EQ(panel.label.y, 220.0f);
    EXPECT_EQ(panel.width, 400.0f);
    EXPECT_EQ(panel.height, 270.0f);
    EXPECT_FALSE(panel.filled);
    EXPECT_TRUE(panel.clipClient);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// A point can be spent while skill is above 0, not only from 1 up: 0.5 goes to -0.5, and then the
// next click is refused. The lower bound for taking back is the level the row had when the panel
// was built, here 3, not level 1, so points spent in an earlier opening stay spent.
TEST_F(SkillPanelTest, ALeftReleaseSpendsAPointAndARightOneTakesItBackDownToTheFirstLevel) {
    struct Step {
        bool left;
        int level;
        double skill;
    };
    struct Case {
        const char* what;
        double skill;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"two points up and back",
         2,
         {{true, 4, 1}, {true, 5, 0}, {true, 5, 0}, {false, 4, 1}, {false, 3, 2}, {false, 3, 2}, {true, 4, 1}}},
        {"half a point spends down to -0.5", 0.5, {{true, 4, -0.5}, {true, 4, -0.5}, {false, 3, 0.5}}},
        {"no points", 0, {{true, 3, 0}, {false, 3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Records are appended, so without this the later cases would have several "speed" rows.
        tracker.LevelInfo().clear();
        Set("level", 2);
        Set("exp", 3);
        Set("skill", c.skill);
        Set("speed", 30);
        Record("speed", 27, 1.5, "How fast you walk.");
        CSkillPanel panel(&tracker, &textBox);
        CAttributeRow& row = *panel.rows[0];
        // Speed 30 is (30 - 27) / 1.5 = 2 steps above the base, hence level 3.
        ASSERT_EQ(row.Level(), 3);
        for (const Step& s : c.steps) {
            // Cleared before each click, so the help must appear even when the click is refused
            // and changes nothing.
            textBox.text.clear();
            row.OnMouse(Release(s.left), 0.0f, 0.0f);
            EXPECT_EQ(textBox.text, "How fast you walk.");
            EXPECT_EQ(row.Level(), s.level);
            EXPECT_DOUBLE_EQ(Base("speed"), 27 + (s.level - 1) * 1.5);
            EXPECT_EQ(row.text, "speed: " + std::to_string(s.level));
            EXPECT_DOUBLE_EQ(Base("skill"), s.skill);
            EXPECT_TRUE(tracker.Find("speed")->dirty);
            // The cast cuts toward zero, so -0.5 points show as 0. Next stays at 2 * 10 - 3 = 17,
            // as spending touches neither level nor exp.
            EXPECT_EQ(panel.label.text, "Skill Pts: " + std::to_string(static_cast<int>(s.skill)) +
                                            "  Level: 2  Next: 17");
        }
    }
    // Hovering the points line shows the hint; hovering alone spends nothing.
    CSkillPanel panel(&tracker, &textBox);
    panel.label.OnMouse(MouseState(), 0.0f, 0.0f);
    EXPECT_EQ(textBox.text, "Spend skill points to increase stats.");
    const int level = panel.rows[0]->Level();
    panel.rows[0]->OnMouse(MouseState(), 0.0f, 0.0f);
    EXPECT_EQ(panel.rows[0]->Level(), level);
}

// ---- the screen

namespace {

// Adds an application with a mode stack, a clean keyboard and a known window size to the inventory
// fixture's player. TearDown checks after every test that the cursor's display count is back where
// it began.
class ScreenModeTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        SetScreenSize(800, 600);
        std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
        std::memset(g_Keyboard.previous, 0, sizeof g_Keyboard.previous);
        // The skill panel inside the screen looks these up; made here, they raise no warnings, and
        // 1 exp at level 1 is too little for a level-up.
        for (const char* name : {"level", "exp", "skill"}) Set(*player, name, 1.0);
        cursorAtStart = PlatformCursorDisplayCount();
    }
    void TearDown() override {
        // The modes go first: a screen still on the stack would keep the cursor count raised, and
        // it refers to the player that the base teardown deals with.
        app.DropAllModes();
        std::memset(g_Keyboard.current, 0, sizeof g_Keyboard.current);
        EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
        // The window size is global, and the layout test leaves it at 1024 by 700.
        SetScreenSize(800, 600);
        InventoryTest::TearDown();
    }
    // One update with Escape held (or not) as the keyboard's poll leaves it.
    void Frame(bool escape) {
        // The old state must be saved before Escape is set. A key counts as newly pressed only
        // when current is down and previous is up, so the other order would hide every press.
        std::memcpy(g_Keyboard.previous, g_Keyboard.current, sizeof g_Keyboard.current);
        g_Keyboard.current[VK_ESCAPE] = escape;
        ASSERT_TRUE(app.Update(0.05f));
    }

    CApplication app; // never started: no sound, no intro
    int cursorAtStart = 0;
};

// A mode beneath the screen.
class GameBeneath : public CGameMode {};

} // namespace

TEST_F(ScreenModeTest, EnterPlacesThePanelsAndOnlyTheTextBoxFollowsTheWindow) {
    struct Case {
        int width, height;
    };
    for (const Case& c : {Case{800, 600}, Case{1024, 700}}) {
        // Set before Enter, which reads the window size to place the text box: 800 by 600 puts it
        // at (20, 540), 760 wide, and 1024 by 700 at (20, 640), 984 wide.
        SetScreenSize(c.width, c.height);
        CCharacterScreenMode mode(player);
        ASSERT_TRUE(mode.Enter());
        struct Box {
            const CWidget& panel;
            float x, y, w, h;
        };
        const auto W = static_cast<float>(c.width), H = static_cast<float>(c.height);
        for (const Box& b : {Box{mode.modelPreview, 0, 0, 420, 270}, Box{mode.characterView, 420, 0, 380, 270},
                             Box{mode.inventory, 0, 270, 420, 270}, Box{mode.skillPanel, 420, 270, 400, 270},
                             Box{mode.textBox, 20, H - 60, W - 40, 60}}) {
            EXPECT_EQ(b.panel.x, b.x);
            EXPECT_EQ(b.panel.y, b.y);
            EXPECT_EQ(b.panel.width, b.w);
            EXPECT_EQ(b.panel.height, b.h);
            EXPECT_EQ(b.panel.Container(), &mode.widgetRoot);
        }
        EXPECT_EQ(mode.textBox.defaultColor.r, 1.0f);
        EXPECT_EQ(mode.textBox.defaultColor.b, 1.0f);
        EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart + 1);
        // Leave undoes both effects of Enter: the cursor count drops by one and the panels leave
        // the widget root, so the mode can be entered again.
        ASSERT_TRUE(mode.Leave());
        EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
        for (CWidget* panel : std::initializer_list<CWidget*>{&mode.modelPreview, &mode.characterView, &mode.inventory,
                                                              &mode.skillPanel, &mode.textBox})
            EXPECT_FALSE(mode.widgetRoot.Contains(panel));
    }
}

TEST_F(ScreenModeTest, EachEnterRefillsTheItemsAndHeldEscapeClosesTheScreenOnce) {
    player->Kit().AddItem(Item("Gem"));
    // Pushes and pops are only requests, carried out by the next app.Update; that is why a Frame
    // follows each one before the stack is checked.
    app.RequestPush(new GameBeneath);
    Frame(false);
    auto* screen = new CCharacterScreenMode(player);
    app.RequestPush(screen);
    Frame(false);
    ASSERT_EQ(app.Top(), screen);
    ASSERT_EQ(screen->inventory.Entries().size(), 1u);
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart + 1);

    // A mode covering the screen and gone again: the items gained meanwhile
    // show at the next Enter.
    player->Kit().AddItem(Item("Pebble"));
    app.RequestPush(new GameBeneath);
    Frame(false);
    app.RequestPop();
    Frame(false);
    ASSERT_EQ(app.Top(), screen);
    EXPECT_EQ(screen->inventory.Entries().size(), 1u) << "uncovered, the screen is not entered again";
    // Called by hand because uncovering the screen does not enter it. The pair also keeps the
    // cursor count level, which a second Enter alone would raise.
    ASSERT_TRUE(screen->Leave());
    ASSERT_TRUE(screen->Enter());
    ASSERT_EQ(screen->inventory.Entries().size(), 2u);
    EXPECT_EQ(screen->inventory.Entries()[1]->Label(), "Pebble");

    // Escape held from before closes nothing, however long it is held.
    g_Keyboard.current[VK_ESCAPE] = 1;
    // Escape was already set in the current state, so the first Frame copies it into previous and
    // no frame sees a new press.
    for (int i = 0; i < 3; ++i) Frame(true);
    EXPECT_EQ(app.Top(), screen);
    // Pressed anew, with another mode queued in the same frame: the pop wins
    // and the queued mode is dropped.
    Frame(false);
    app.RequestPush(new GameBeneath);
    Frame(true);
    // Only the first GameBeneath is left: the screen was popped and the mode queued in the same
    // frame never reached the stack.
    EXPECT_EQ(app.Count(), 1);
    EXPECT_NE(dynamic_cast<GameBeneath*>(app.Top()), nullptr);
    EXPECT_EQ(app.PendingCommand(), CModeStack::kNone);
    EXPECT_EQ(PlatformCursorDisplayCount(), cursorAtStart);
}

// The constructor alone converts, without Enter: 35 exp pays 10 and then 20, which leaves 5 at
// level 3, and the 2 points gained join the 1 from SetUp.
TEST_F(ScreenModeTest, BuildingTheScreenConvertsTheExperience) {
    Set(*player, "exp", 35.0);
    CCharacterScreenMode mode(player);
    EXPECT_DOUBLE_EQ(player->Attributes().Find("level")->base, 3.0);
    EXPECT_DOUBLE_EQ(player->Attributes().Find("exp")->base, 5.0);
    EXPECT_DOUBLE_EQ(player->Attributes().Find("skill")->base, 3.0);
}
