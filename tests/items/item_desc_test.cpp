// Item descriptions: their files with every entry and message, the general
// keys and the packed colour, kill_this and the current description, copies
// with their runner state, and the save record.
#include "items/item_desc.h"

#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "script/global_var.h"
#include "script/script_instance.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace {

using Strings = std::vector<std::string>;

// What item_note(x) was called with, numbers as whole numbers.
Strings& Notes() {
    static Strings notes;
    return notes;
}

int ItemNote(ScriptCallContext* ctx) {
    const ScriptValue& a = ctx->args.at(0);
    Notes().push_back(a.Is(SK_NUMBER) ? std::to_string(static_cast<long long>(a.AsNumber())) : a.AsString());
    ctx->result.SetNumber(1.0);
    return 1;
}

// item_load(name): loads a temporary description, as item_make does, and
// notes whether it was marked.
int ItemLoad(ScriptCallContext* ctx) {
    CItemDesc temporary;
    const bool loaded = temporary.LoadFile(ctx->args.at(0).AsString());
    Notes().push_back(std::string(loaded ? "loaded" : "failed") + (temporary.kill ? " killed" : ""));
    ctx->result.SetNumber(1.0);
    return 1;
}

const struct ItemProbes {
    ItemProbes() {
        RegisterScriptCommand(ItemNote, "item_note");
        RegisterScriptCommand(ItemLoad, "item_load");
    }
} s_itemProbes;

void SetStringVar(const std::string& name, const std::string& value) {
    GlobalVars().Remove(name);
    GlobalVars().AddGlobalVar(name, GVT_STRING, false);
    *GlobalVars().GetGlobalVarString(name) = value;
}

class ItemDesc : public ::testing::Test {
protected:
    void SetUp() override {
        SetStringVar("path_item", items);
        ClearMessageBoxJournal();
        Notes().clear();
    }
    void TearDown() override { GlobalVars().Remove("path_item"); }

    void Item(const std::string& name, const std::string& text) const { dir.Write("items/" + name + ".itm", text); }
    std::string PathOf(const std::string& name) const { return items + name + ".itm"; }
    // "caption|text" of every box since the test began.
    static Strings Boxes() {
        Strings v;
        for (const MessageBoxRecord& r : MessageBoxJournal()) v.push_back(r.caption + "|" + r.text);
        return v;
    }

    TempDir dir;
    const std::string items = dir.Path() + "items/";
};

void ExpectColor(const ColorRGBA& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

// Every field a general entry sets.
void ExpectGeneralFields(const CItemDesc& d, const CItemDesc& want) {
    EXPECT_EQ(d.name, want.name);
    EXPECT_EQ(d.desc, want.desc);
    EXPECT_EQ(d.stackable, want.stackable);
    EXPECT_EQ(d.model, want.model);
    EXPECT_FLOAT_EQ(d.modelScale, want.modelScale);
    EXPECT_EQ(d.modelSphereMap, want.modelSphereMap);
    EXPECT_EQ(d.tex, want.tex);
    ExpectColor(d.color, want.color.r, want.color.g, want.color.b, want.color.a);
    EXPECT_FLOAT_EQ(d.rad, want.rad);
    EXPECT_FLOAT_EQ(d.mass, want.mass);
    EXPECT_FLOAT_EQ(d.elasticity, want.elasticity);
    EXPECT_FLOAT_EQ(d.drag, want.drag);
    EXPECT_FLOAT_EQ(d.friction, want.friction);
    EXPECT_FLOAT_EQ(d.hardness, want.hardness);
    EXPECT_FLOAT_EQ(d.lifetime, want.lifetime);
    EXPECT_EQ(d.playerOnly, want.playerOnly);
    EXPECT_EQ(d.attracted, want.attracted);
}

} // namespace

TEST_F(ItemDesc, EveryEntryIsHandledAndEveryGeneralKeySetsItsField) {
    Item("lantern",
         "#general\n"
         "*name = \"Lantern\"; *desc = \"A brass lantern.\"; *stackable = 1; *model = \"lantern\";\n"
         "*model_scale = 2.5; *model_sphere_map = 1; *tex = \"brass.tga\"; *color = 65280;\n"
         "*rad = 0.75; *mass = 3; *elasticity = 0.25; *drag = 0.125; *friction = 7;\n"
         "*hardness = 1.5; *lifetime = 30; *player_only = 1; *attracted = 1;\n"
         "#on_creation\nitem_note(\"made\");\n"
         "#on_damage\nitem_note(damage);\n"
         "#on_pick_up\nitem_note(x);\n"
         "#equip\nitem_note(\"equip\");\n"
         "#unequip\nitem_note(\"unequip\");\n");
    CItemDesc d;
    ASSERT_TRUE(d.LoadFile("lantern"));
    EXPECT_EQ(Boxes(), Strings{});
    EXPECT_EQ(Notes(), Strings{"made"});
    EXPECT_EQ(d.fileName, "lantern");
    EXPECT_EQ(d.GetModelName(), "lantern");
    CItemDesc want;
    want.name = "Lantern";
    want.desc = "A brass lantern.";
    want.stackable = 1;
    want.model = "lantern";
    want.modelScale = 2.5f;
    want.modelSphereMap = 1;
    want.tex = "brass.tga";
    want.color = {0, 1, 0};
    want.rad = 0.75f;
    want.mass = 3.0f;
    want.elasticity = 0.25f;
    want.drag = 0.125f;
    want.friction = 7.0f;
    want.hardness = 1.5f;
    want.lifetime = 30.0f;
    want.playerOnly = 1;
    want.attracted = 1;
    ExpectGeneralFields(d, want);
    // The script texts are kept as they stand, up to the next entry.
    EXPECT_EQ(d.onDamage, "\nitem_note(damage);");
    EXPECT_EQ(d.onPickUp, "\nitem_note(x);");
    EXPECT_EQ(d.equip, "\nitem_note(\"equip\");");
    EXPECT_EQ(d.unequip, "\nitem_note(\"unequip\");\n"); // the last entry runs to the end
    EXPECT_EQ(d.kill, 0);
}

TEST_F(ItemDesc, EntryNamesAreLoweredBlankContentsAreEmptyAndARepeatedEntryIsHandledAgain) {
    Item("mixed",
         "#GENERAL\n*name = \"first\";\n"
         "#On_Creation\nitem_note(\"one\");\n"
         "#ON_DAMAGE \t\r\n  \n"
         "#Equip\nold\n"
         "#general\n*desc = \"second\";\n"
         "#on_creation\nitem_note(\"two\");\n"
         "#EQUIP\n new\n"
         "#on_pick_up\n");
    CItemDesc d;
    d.onDamage = d.onPickUp = "was here";
    ASSERT_TRUE(d.LoadFile("mixed"));
    EXPECT_EQ(Boxes(), Strings{});
    EXPECT_EQ(d.name, "first");
    EXPECT_EQ(d.desc, "second");
    EXPECT_EQ(Notes(), (Strings{"one", "two"}));
    EXPECT_EQ(d.onDamage, "");
    EXPECT_EQ(d.onPickUp, "");
    EXPECT_EQ(d.equip, "\n new");
}

TEST_F(ItemDesc, AGeneralEntrySettingOneKeyLeavesEveryOtherFieldAtItsDefault) {
    Item("rock", "#general\n*mass = 40;\n");
    CItemDesc d;
    ASSERT_TRUE(d.LoadFile("rock"));
    CItemDesc want;
    want.mass = 40.0f;
    ExpectGeneralFields(d, want);
}

TEST_F(ItemDesc, TheColourIsPackedForTheScriptAndTakenBackWithAlphaOne) {
    // From the file to the colour: red lowest, bits above the third byte
    // ignored, alpha always 1.
    const struct {
        const char* set;
        float r, g, b;
    } rows[] = {
        {"", 1, 1, 1},
        {"*color = 255;", 1, 0, 0},
        {"*color = 16711680;", 0, 0, 1},
        {"*color = 4278190335;", 1, 0, 0},
        {"*color = 8421504;", 128 / 255.0f, 128 / 255.0f, 128 / 255.0f},
        {"*color = 0;", 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        Item("tint", std::string("#general\n") + row.set + "\n");
        CItemDesc d;
        d.color.a = 0.25f;
        ASSERT_TRUE(d.LoadFile("tint"));
        ExpectColor(d.color, row.r, row.g, row.b, 1.0f);
    }

    // From the colour to the script: clamped, truncated, alpha left out.
    const struct {
        ColorRGBA color;
        kest_long packed;
    } packs[] = {
        {{1, 1, 1}, 0xFFFFFF},
        {{0.5f, 0.25f, 1}, 127 | 63 << 8 | 255 << 16},
        {{2, -1, std::numeric_limits<float>::quiet_NaN()}, 255},
        {ColorRGBA().Set(0, 0, 0, 1), 0},
    };
    for (const auto& p : packs) EXPECT_EQ(PackItemColor(p.color), p.packed);

    // A general entry reads the packing of the colour it finds.
    Item("read", "#general\n*color = 255;\n#general\nitem_note(*color);\n");
    CItemDesc d;
    ASSERT_TRUE(d.LoadFile("read"));
    EXPECT_EQ(Notes(), Strings{"255"});
}

TEST_F(ItemDesc, EachFailureHasItsMessageAndTheEntriesBeforeItKeepTheirEffect) {
    const struct {
        const char* what;
        const char* text;
        Strings boxes; // after the file's own caption is put in
    } rows[] = {
        {"unknown entry", "#bogus\n  stuff\n",
         {"|.itm Parser Could Not Interpret Term: bogus, With Contents:\n\n  stuff"}},
        {"capitalised unknown entry", "#BoGus\n",
         {"|.itm Parser Could Not Interpret Term: bogus, With Contents:\n"}},
        {"failing general", "#general\n*name = ;\n",
         {"QEL|", "|Could Not Interpret General Item Info:\n\n*name = ;"}},
        {"failing on_creation", "#on_creation\nitem_note(\"ran\"); x = ;\n",
         {"QEL|", "|Could Not Interpret Item #ON_CREATION Script:\n\nitem_note(\"ran\"); x = ;"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ClearMessageBoxJournal();
        Notes().clear();
        Item("broken", std::string("#general\n*name = \"kept\"; *color = 255;\n#equip\nbefore\n") + row.text +
                           "#unequip\nafter\n#on_creation\nitem_note(\"after\");\n");
        CItemDesc d;
        EXPECT_FALSE(d.LoadFile("broken"));
        EXPECT_EQ(d.name, "kept");
        EXPECT_EQ(d.equip, "\nbefore");
        EXPECT_EQ(d.unequip, "");
        for (const std::string& note : Notes()) EXPECT_NE(note, "after");
        Strings wanted;
        for (const std::string& box : row.boxes) {
            if (box == "QEL|")
                wanted.push_back("QEL Parsing Error|Error In " + PathOf("broken"));
            else
                wanted.push_back("DED Parsing Error In " + PathOf("broken") + box);
        }
        EXPECT_EQ(Boxes(), wanted);
    }

    // A general entry that fails part-way keeps what it set before, but not
    // the colour, which is taken back only from a run that went through.
    Item("half", "#general\n*name = \"half\"; *color = 255; *mass = ;\n");
    CItemDesc d;
    EXPECT_FALSE(d.LoadFile("half"));
    EXPECT_EQ(d.name, "half");
    ExpectColor(d.color, 1, 1, 1, 1);
}

TEST_F(ItemDesc, MissingFilesRefusedNamesAndAMissingFolderFailTheLoad) {
    // Something that must never be read, beside the item folder.
    dir.Write("secret.itm", "#on_creation\nitem_note(\"leak\");\n");
    Item("real", "#on_creation\nitem_note(\"real\");\n");
    for (const std::string name : {"missing", "../secret", "..\\secret", "/etc/passwd", "real\n", ""}) {
        SCOPED_TRACE(name);
        ClearMessageBoxJournal();
        CItemDesc d;
        EXPECT_FALSE(d.LoadFile(name));
        EXPECT_EQ(d.fileName, name);
        EXPECT_EQ(Boxes(), Strings{"DED Parsing Error In " + items + name + ".itm|Could Not Open File."});
    }
    // A folder named like an item is no item file either.
    dir.Write("items/folder.itm/x", "");
    ClearMessageBoxJournal();
    EXPECT_FALSE(CItemDesc().LoadFile("folder"));
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Notes(), Strings{});

    // Without path_item nothing is read, not even from the working folder.
    GlobalVars().Remove("path_item");
    ClearMessageBoxJournal();
    CItemDesc d;
    EXPECT_FALSE(d.LoadFile("real"));
    EXPECT_EQ(Boxes(), Strings{"Global Var Error|path_item does not exist or is of the incorrect type."});
    EXPECT_EQ(Notes(), Strings{});
}

TEST_F(ItemDesc, KillThisMarksTheCurrentDescriptionAndANestedLoadGivesTheOuterOneBack) {
    Item("doomed", "#on_creation\nkill_this();\n");
    CItemDesc doomed;
    ASSERT_TRUE(doomed.LoadFile("doomed"));
    EXPECT_EQ(doomed.kill, 1);

    // With an argument it fails with its message and marks nothing; a
    // command's failure does not fail the entry.
    Item("argued", "#on_creation\nkill_this(1);\n");
    CItemDesc argued;
    EXPECT_TRUE(argued.LoadFile("argued"));
    EXPECT_EQ(argued.kill, 0);
    EXPECT_EQ(Boxes(), Strings{"QEL Parsing Error|QEL kill_this: Requires Exactly 0 Args."});

    // An item script that loads another description (whose own on_creation
    // binds the item commands) still marks its own description afterwards.
    Item("inner", "#on_creation\nkill_this();\n");
    Item("outer", "#on_pick_up\nitem_load(\"inner\"); kill_this(); lvar(\"after\", 1);\n");
    CItemDesc outer;
    ASSERT_TRUE(outer.LoadFile("outer"));
    Notes().clear();
    CItemDesc* before = CurrentItemDesc();
    CScriptInstance instance;
    EXPECT_TRUE(outer.RunScript(instance, outer.onPickUp));
    EXPECT_EQ(Notes(), Strings{"loaded killed"});
    EXPECT_EQ(outer.kill, 1);
    EXPECT_EQ(outer.LocalVars().GetNumber("after"), 1.0); // the sequence commands too
    EXPECT_EQ(CurrentItemDesc(), before);

    // A description that goes is current no more.
    {
        CItemDesc gone;
        CScriptInstance bound;
        gone.BindCommands(bound);
        EXPECT_EQ(CurrentItemDesc(), &gone);
    }
    EXPECT_EQ(CurrentItemDesc(), nullptr);
}

TEST_F(ItemDesc, ACopyCarriesEveryFieldAndTheRunnerStateOnItsOwnWait) {
    Item("charm", "#general\n*name = \"Charm\"; *color = 255;\n#on_creation\nlvar(\"uses\", 3); wait(2);\n"
                  "#equip\nitem_note(lvar(\"uses\"));\n");
    CItemDesc original;
    ASSERT_TRUE(original.LoadFile("charm"));
    original.kill = 1;
    ASSERT_EQ(original.LocalVars().GetNumber("uses"), 3.0);
    ASSERT_EQ(original.Wait().mode, SEQ_WAIT_HOLD);
    std::ostringstream saved;
    ASSERT_TRUE(original.SaveState(saved));

    CItemDesc copied(original);
    CItemDesc assigned;
    assigned = original;
    std::vector<CItemDesc> carried{original, original}; // as a character's inventory holds them
    for (const CItemDesc* c : {&copied, &assigned, &carried[1]}) {
        EXPECT_EQ(c->name, "Charm");
        EXPECT_EQ(c->fileName, "charm");
        ExpectColor(c->color, 1, 0, 0, 1);
        EXPECT_EQ(c->equip, original.equip);
        EXPECT_EQ(c->kill, 1);
        EXPECT_EQ(c->LocalVars().GetNumber("uses"), 3.0);
        EXPECT_NE(&c->Wait(), &original.Wait());
        std::ostringstream record;
        ASSERT_TRUE(c->SaveState(record));
        EXPECT_EQ(record.str(), saved.str());
    }

    // The copy's script acts on the copy's runner.
    CScriptInstance instance;
    copied.RunScript(instance, "lvar(\"uses\", 2); wait(0);");
    EXPECT_EQ(copied.LocalVars().GetNumber("uses"), 2.0);
    EXPECT_EQ(original.LocalVars().GetNumber("uses"), 3.0);
    EXPECT_EQ(original.Wait().mode, SEQ_WAIT_HOLD);
    EXPECT_FLOAT_EQ(original.Wait().remaining, 2.0f);
}

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

} // namespace

TEST_F(ItemDesc, TheSaveRecordIsTheFileNameTheRunnerStateAndAZeroByte) {
    Item("coin", "#general\n*name = \"Coin\";\n#on_creation\nitem_note(\"made\"); lvar(\"n\", 4); wait(2.5);\n");
    CItemDesc coin;
    ASSERT_TRUE(coin.LoadFile("coin"));
    std::ostringstream out;
    ASSERT_TRUE(coin.SaveState(out));
    const std::string lvars = Bytes({1, 0, 0, 0, 'n', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x40});
    const std::string record = std::string("coin", 5) + Bytes({0, 0, 0, 0}) + Bytes({0, 0, 0x20, 0x40, 1, 0, 0, 0}) +
                               lvars + Bytes({0});
    EXPECT_EQ(out.str(), record);

    // Loading reads the item file again, so on_creation runs again; the
    // runner state then comes from the record.
    Notes().clear();
    CItemDesc loaded;
    std::istringstream in(record);
    ASSERT_TRUE(loaded.LoadState(in));
    EXPECT_EQ(Notes(), Strings{"made"});
    EXPECT_EQ(loaded.name, "Coin");
    EXPECT_EQ(loaded.fileName, "coin");
    EXPECT_EQ(loaded.LocalVars().GetNumber("n"), 4.0);
    EXPECT_FLOAT_EQ(loaded.Wait().remaining, 2.5f);
    EXPECT_EQ(Boxes(), Strings{});

    // Every cut-short record fails, and so do hostile ones.
    Strings bad;
    for (std::size_t n = 0; n < record.size(); ++n) bad.push_back(record.substr(0, n));
    bad.push_back(record.substr(0, record.size() - 1) + Bytes({1}));               // terminator not zero
    bad.push_back(std::string(300, 'a') + Bytes({0}) + record.substr(5));          // a name longer than any item's
    bad.push_back(std::string("../coin", 8) + record.substr(5));                   // a name leaving the folder
    bad.push_back(std::string("gone", 5) + record.substr(5));                      // an item no longer there
    bad.push_back(std::string("coin", 5) + Bytes({1, 0, 0, 0, 'x', 0, 0, 0, 0, 0}) + record.substr(9)); // unknown sequence
    bad.push_back(std::string("coin", 5) + Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + record.substr(9));         // absurd count
    for (const std::string& bytes : bad) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        CItemDesc d;
        std::istringstream hostile(bytes);
        EXPECT_FALSE(d.LoadState(hostile));
    }
}
