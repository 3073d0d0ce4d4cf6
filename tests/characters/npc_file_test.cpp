// The character file: .npc fixtures in a temporary data folder read through
// CCharacter::LoadNpcFile: the entries and their markers, BEGIN/END blocks
// holding "#" entries, attribute blocks, the general keys and what each step
// after the run does, and every error with its caption and the entry's text.
#include "character_fixtures.h"

#include "physics/rigid_body.h"
#include "scene/model_library.h"
#include "world/faction_file.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace charfx;

namespace {

const TControllerRegistrar<RecorderController> s_npcRecorder("npc recorder");

class NpcFileTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        Factions().Clear();
        Factions().Add("good", 1);
        Factions().Add("evil", 2);
        Factions().Add("villager", 1 | 4);
    }
    void TearDown() override {
        Factions().Clear();
        CharacterTest::TearDown();
    }
    // Writes npc/<name>.npc and loads it into c.
    bool Load(CCharacter& c, const std::string& text, const std::string& name = "folk") {
        dir.Write("npc/" + name + ".npc", text);
        return c.LoadNpcFile(name);
    }
    std::string Caption(const std::string& name = "folk") const {
        return "DED Parsing Error In " + dir.Path() + "npc/" + name + ".npc";
    }
};

TEST_F(NpcFileTest, TheEntriesFillTheCharacterInFileOrder) {
    CCharacter c;
    const std::string file =
        "#General\n"
        "*name = \"miller\"; *faction = \"villager\"; *enemy_faction = \"evil\";\n"
        "*rad = 0.4; *mass = 60; *elasticity = 0.25; *drag = 0.5; *friction = 3;\n"
        "*hardness = 2; *col_dam_ignore = 4; *col_dam_cap = 90; *roll = 1; *model_rot = 90;\n"
        "*model_col = colorRGB(1, 0, 0);\n"
        "*bleed_rate = 7; *dam_part_vec = {\"blood\"}; *leak_decal_vec = {\"a.tga\", \"b.tga\"};\n"
        "*cc_sound_vec = {\"thud\"}; *level_sound = \"ding\"; *level_part = \"stars\";\n"
        "*stride = 2.5; add_move_sounds(\"default\", \"step\");\n"
        "#ON_DAMAGE *health = 1;\n"
        "#on_death   \n\t\r\n"
        "#interaction\n"
        "#action run_it();\n"
        "#event\n"
        "##BEGIN\n"
        "#prompt \"start\";\n"
        "#text \"Hello.\";\n"
        "##end\n"
        "#on_punch punch();\n"
        "#on_spell_Circle circle();\n"
        "#on_spell_\n"
        "#control \"npc recorder\";\n"
        "##begin\n"
        "#sequence \"walk\";\n"
        "#move(1);\n"
        "##end\n"
        "#control \"do nothing\";\n"
        "#on_death \"skipped: no ## entry follows\";\n"
        "##begin last\n"
        "##end\n";
    ASSERT_TRUE(Load(c, file));
    EXPECT_EQ(Boxes(), Strings{});
    EXPECT_EQ(c.Profile().npcName, "folk");
    EXPECT_EQ(c.Name(), "miller");
    EXPECT_EQ(c.FactionPart().bits, 1 | 4);
    EXPECT_EQ(c.CombatSensor().enemyMask, 2);
    EXPECT_FLOAT_EQ(c.CircleShape()->radius, 0.4f);
    EXPECT_FLOAT_EQ(c.Body()->mass, 60.0f);
    EXPECT_FLOAT_EQ(c.Body()->restitution, 0.25f);
    EXPECT_FLOAT_EQ(c.drag, 0.5f);
    EXPECT_FLOAT_EQ(c.staticFriction, 3.0f);
    EXPECT_FLOAT_EQ(c.kineticFriction, 3.0f);
    EXPECT_FLOAT_EQ(c.GetHardness(), 2.0f);
    EXPECT_FLOAT_EQ(c.GetDamageIgnore(), 4.0f);
    EXPECT_FLOAT_EQ(c.GetDamageCap(), 90.0f);
    EXPECT_EQ(c.Profile().roll, 1u);
    EXPECT_FLOAT_EQ(c.Profile().modelRotation, 90.0f);
    EXPECT_EQ(c.ColourOverride(), 0); // no model
    EXPECT_FLOAT_EQ(c.Vitals().bleedRate, 7.0f);
    EXPECT_EQ(c.Vitals().damageParticles, Strings{"blood"});
    EXPECT_EQ(c.Vitals().leakDecals, (Strings{"a.tga", "b.tga"}));
    EXPECT_EQ(c.CombatSensor().sounds, Strings{"thud"});
    EXPECT_EQ(c.Profile().levelSound, "ding");
    EXPECT_EQ(c.Profile().levelParticles, "stars");
    EXPECT_EQ(c.Vitals().deathMode, 3); // no smoosh: the burst
    EXPECT_FLOAT_EQ(c.Contact().stride, 2.5f);
    EXPECT_EQ(c.Contact().moveSounds["default"], Strings{"step"});
    EXPECT_EQ(c.categoryFlags & 0x80000u, 0x80000u);
    EXPECT_EQ(c.shape->categoryFlags & 0x80000u, 0x80000u);

    // Texts end before the line feed of the next entry's marker.
    EXPECT_EQ(c.Vitals().onDamageScript, " *health = 1;");
    EXPECT_EQ(c.Vitals().onDeathScript, ""); // blank; the later one was skipped
    EXPECT_EQ(c.Profile().interactionAction, " run_it();");
    EXPECT_EQ(c.Profile().interactionEvent, "\n#prompt \"start\";\n#text \"Hello.\";");
    EXPECT_EQ(c.Brush().punchScript, " punch();");
    ASSERT_EQ(c.Brush().spells.size(), 2u);
    EXPECT_EQ(c.Brush().spells["circle"], " circle();");
    EXPECT_EQ(c.Brush().spells[""], "");
    // The last control block read is the control text of both pushes.
    EXPECT_EQ(c.Profile().localControlText, " last");
    ASSERT_EQ(c.CommandQueue().size(), 2u);
    EXPECT_EQ(c.CommandQueue()[0].name, "npc recorder");
    EXPECT_EQ(c.CommandQueue()[1].name, "do nothing");
    for (const CControlCommand& command : c.CommandQueue()) {
        EXPECT_EQ(command.op, CControlCommand::Push);
        EXPECT_EQ(command.parameters, "");
        EXPECT_EQ(command.flag, 1);
    }
    c.Update(0.0f);
    ASSERT_EQ(c.Controllers().size(), 2u);
    auto* recorder = dynamic_cast<RecorderController*>(c.Controllers()[0]);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->parsedText, " last");
    EXPECT_EQ(recorder->parsedSource, "local");
}

TEST_F(NpcFileTest, ThePlayerKeepsItsCategoryBitsAndAModelColourNeedsTheModel) {
    CCharacter c;
    ASSERT_TRUE(Load(c, "#general *name = \"player\"; *smoosh = 1; *faction = \"nobody\";"));
    EXPECT_EQ(c.categoryFlags, kCharacterCategory);
    EXPECT_EQ(c.Vitals().deathMode, 1);
    EXPECT_EQ(c.FactionPart().bits, 0); // an unknown faction leaves the set
    EXPECT_FLOAT_EQ(c.CircleShape()->radius, 1.0f);
    EXPECT_FLOAT_EQ(c.Body()->mass, 1.0f);
    EXPECT_FLOAT_EQ(c.kineticFriction, 8.0f);
    // Absent keys keep the character's own values.
    EXPECT_FLOAT_EQ(c.GetHardness(), 3.5f);
    EXPECT_FLOAT_EQ(c.Vitals().bleedRate, 5.0f);
    EXPECT_FLOAT_EQ(c.Profile().modelRotation, 180.0f);
    EXPECT_EQ(Boxes(), Strings{});

    // A second file adds to the first: the name changes, the body is scaled again.
    ASSERT_TRUE(Load(c, "#general *name = \"miller\"; *rad = 0.5; *faction = \"good\";", "second"));
    EXPECT_EQ(c.Name(), "miller");
    EXPECT_EQ(c.Profile().npcName, "second");
    EXPECT_EQ(c.FactionPart().bits, 1);
    EXPECT_EQ(c.categoryFlags & 0x80000u, 0x80000u);
    EXPECT_FLOAT_EQ(c.CircleShape()->radius, 0.5f);
}

TEST_F(NpcFileTest, AttributeBlocksCommitAtEveryBlockAndAtTheEnd) {
    CCharacter c;
    ASSERT_TRUE(Load(c,
                     "#attribute \"health\";\n#help \"Harm you can take.\";\n#base 20;\n#step 5;\n"
                     "#attribute \"speed\";\n#base 1.5;\n#step 0;\n"
                     "#attribute \"health\";\n#base 30;\n#step 2;\n"
                     "#on_death die();\n"
                     "#attribute \"res\";\n#step 0.5;\n#base 2;\n"));
    EXPECT_EQ(Boxes(), Strings{});
    EXPECT_DOUBLE_EQ(c.Attributes().Get("health").Value(), 30.0); // the second base wins
    EXPECT_DOUBLE_EQ(c.Attributes().Get("speed").Value(), 1.5);
    EXPECT_DOUBLE_EQ(c.Attributes().Get("res").Value(), 2.0); // the last block, committed at the end
    const std::vector<CStatLevelInfo>& levels = c.Attributes().LevelInfo();
    ASSERT_EQ(levels.size(), 3u); // speed's step 0 adds none
    EXPECT_EQ(levels[0].name, "health");
    EXPECT_DOUBLE_EQ(levels[0].base, 20.0);
    EXPECT_DOUBLE_EQ(levels[0].step, 5.0);
    EXPECT_EQ(levels[0].help, "Harm you can take.");
    EXPECT_EQ(levels[1].name, "health");
    EXPECT_DOUBLE_EQ(levels[1].base, 30.0);
    EXPECT_EQ(levels[1].help, "");
    EXPECT_EQ(levels[2].name, "res");
    EXPECT_DOUBLE_EQ(levels[2].step, 0.5);
    EXPECT_EQ(Boxes(), Strings{}); // the stats were made without the tracker's box
}

// Each error: its box, captioned with the file's path, reads the message and
// the entry's text (a value that does not run says so first, naming the
// file); the rest of the file is not read.
TEST_F(NpcFileTest, AnEntryItCannotUseStopsTheFileWithItsMessage) {
    struct Case {
        std::string entries;
        std::string message;
        bool qelBoxFirst;
    };
    const Case cases[] = {
        {"#general *rad = ;", "Could Not Interpret General Character Info:\n *rad = ;", true},
        {"#general *name = \"x\" ; unknown_command();", "Could Not Interpret General Character Info:\n"
                                                       " *name = \"x\" ; unknown_command();", true},
        {"#attribute ;", "Could Not Interpret Attribute Name:\n ;", true},
        {"#help \"x\";", "Help Text Declared Outside Of An Attribute Block:\n \"x\";", false},
        {"#attribute \"a\";\n#help ;", "Could Not Interpret Attribute Help Text:\n ;", true},
        {"#on_death x\n#base 1;", "Attribute Base Value Declared Outside Of An Attribute Block:\n 1;", false},
        {"#attribute \"a\";\n#base \"one\" +;", "Could Not Interpret Attribute Base Value:\n \"one\" +;", true},
        {"#step 1;", "Attribute Level Step Declared Outside Of An Attribute Block:\n 1;", false},
        {"#attribute \"a\";\n#step", "Could Not Interpret Attribute Level Step:\n", true},
        {"#action go();", "Action Declared Outside Of An Interaction Block:\n go();", false},
        {"#control", "Could Not Interpret Control Name:\n", true},
        {"#begin x", "BEGIN/END Block Must Follow Directly After EVENT Or CONTROL Term.\n x", false},
        {"#on_punch p\n#event\n##begin hi\n##end", "Event Declared Outside Of An Interaction Block:\n hi", false},
        {"#Genral *rad = 1;", ".npc Parser Could Not Interpret Term: genral, With Contents:\n *rad = 1;", false},
        {"#\n*rad = 1;", ".npc Parser Could Not Interpret Term: , With Contents:\n\n*rad = 1;", false},
    };
    for (const Case& k : cases) {
        ClearMessageBoxJournal();
        CCharacter c;
        EXPECT_FALSE(Load(c, k.entries + "\n#on_damage never();\n")) << k.entries;
        const Strings boxes = Boxes();
        ASSERT_EQ(boxes.size(), k.qelBoxFirst ? 2u : 1u) << k.entries;
        if (k.qelBoxFirst) {
            EXPECT_EQ(boxes[0], "QEL Parsing Error|Error In " + dir.Path() + "npc/folk.npc") << k.entries;
        }
        EXPECT_EQ(boxes.back(), Caption() + "|" + k.message) << k.entries;
        EXPECT_EQ(c.Vitals().onDamageScript, "") << k.entries;
    }

    // Files that cannot be opened, and names that would leave the folder.
    ClearMessageBoxJournal();
    CCharacter c;
    EXPECT_FALSE(c.LoadNpcFile("nobody"));
    EXPECT_EQ(c.Profile().npcName, "nobody");
    EXPECT_FALSE(c.LoadNpcFile("../npc/folk"));
    EXPECT_EQ(Boxes(), (Strings{Caption("nobody") + "|Could Not Open File.",
                                "DED Parsing Error In " + dir.Path() + "npc/../npc/folk.npc|Could Not Open File."}));
}

// Names from the file reach the libraries through the path gate: a refused
// model or texture is one that cannot be loaded.
TEST_F(NpcFileTest, RefusedModelAndTextureNamesAreNotLoaded) {
    SetStringVar("path_model", dir.Path() + "models/");
    SetStringVar("path_texture", dir.Path() + "textures/");
    CCharacter c;
    EXPECT_TRUE(Load(c, "#general *model = \"../../etc/passwd\"; *model_col = 255; *tex = \"/etc/passwd\";"
                        " *grasper_model = \"../g\";"));
    EXPECT_EQ(c.Model().desc, nullptr);
    EXPECT_EQ(c.Brush().grasper.desc, nullptr);
    EXPECT_EQ(c.Texture(), nullptr);
    EXPECT_EQ(c.ColourOverride(), 1); // the model was named
    const Strings boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "MODEL LOADING ERROR|Could Not Open File:\n  " + dir.Path() + "models/../../etc/passwd.dam");
    EXPECT_EQ(boxes[1], "Texture Loading Error|Could not open texture file /etc/passwd");
    EXPECT_EQ(boxes[2], "MODEL LOADING ERROR|Could Not Open File:\n  " + dir.Path() + "models/../g.dam");
    ModelLibrary::Clear();
    GlobalVars().Remove("path_model");
    GlobalVars().Remove("path_texture");
}

} // namespace
