// The character class: a new character's values and tunables, the record
// (its bytes, a byte-identical round trip of a loaded character, hostile
// records), control commands and PushControlFromCommand, the clone, the
// inventory purge and skill slots, ScaleMoveBySpeed, EmitParticles, the
// inventory panel, and the world's character list on the server side of a
// view registry.
#include "character_fixtures.h"

#include "characters/skill.h"
#include "physics/rigid_body.h"
#include "platform/binstream.h"
#include "platform/random.h"
#include "terrain/land_type.h"
#include "terrain/terrain.h"
#include "world/kest_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

using namespace charfx;

namespace {

// Registers the recorder under its kind name before main runs, so that commands and records naming
// "recorder" can create one. The name is matched with its case: a test below shows that "Recorder"
// creates nothing.
const TControllerRegistrar<RecorderController> s_recorder("recorder");

// Uses EXPECT rather than ASSERT because a function that returns a value can't hold an ASSERT.
// After a failed save it still returns the bytes written so far.
std::string Record(CCharacter& c) {
    std::ostringstream out;
    EXPECT_TRUE(c.Save(out));
    return out.str();
}

// Gives back Load's own result and doesn't check whether bytes are left over in the stream, so the
// round-trip tests compare a second Save with the input instead.
bool LoadRecord(CCharacter& c, const std::string& bytes) {
    std::istringstream in(bytes);
    return c.Load(in);
}

// A missing index throws from at(), and a controller of another kind gives null. Callers use the
// result unchecked, so a test should first assert that the controller was pushed.
RecorderController* Recorder(CCharacter& c, std::size_t i) {
    return dynamic_cast<RecorderController*>(c.Controllers().at(i));
}

// Where the skill slot count of a character's record sits.
std::size_t SlotCountOffset(const CCharacter& c) {
    // Saves just the base class part to measure its length. The 12 added bytes are the two floats
    // and two 16-bit values that a character writes before its slot count: 4 + 4 + 2 + 2. A new
    // field ahead of the slot count must be added here too.
    std::ostringstream out;
    const_cast<CCharacter&>(c).CWorldObject::Save(out);
    return out.str().size() + 12;
}

// Overwrites four bytes in place, in the machine's byte order, and leaves the length unchanged.
// The caller must make sure that at + 4 doesn't pass the end of the string.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); }

TEST_F(CharacterTest, ANewCharacterHasItsValuesAndReadsItsTunables) {
    CCharacter c;
    EXPECT_EQ(c.Name(), "Veska");
    ASSERT_EQ(c.Kit().SlotCount(), 3);
    ASSERT_NE(c.Kit().SkillAt(0), nullptr);
    ASSERT_NE(c.Kit().SkillAt(0)->Desc(), nullptr);
    EXPECT_EQ(c.Kit().SkillAt(0)->Desc()->name, "interact");
    EXPECT_EQ(c.Kit().SkillAt(0)->selected, 1);
    EXPECT_EQ(c.Kit().SelectedSkill(), 0);
    EXPECT_FLOAT_EQ(c.GetHardness(), 3.5f);
    EXPECT_FLOAT_EQ(c.GetDamageIgnore(), 15.0f);
    EXPECT_FLOAT_EQ(c.GetDamageCap(), 500.0f);
    EXPECT_FLOAT_EQ(c.Vitals().bleedRate, 5.0f);
    EXPECT_FLOAT_EQ(c.Profile().modelRotation, 180.0f);
    EXPECT_EQ(c.Active(), 1);
    EXPECT_FLOAT_EQ(c.PushPart().radius, 0.75f);
    EXPECT_EQ(c.categoryFlags, kCharacterCategory);
    // Asserted, not just expected, since the lines after it read through the shape pointer.
    ASSERT_NE(c.shape, nullptr);
    EXPECT_EQ(c.shape->categoryFlags, kCharacterCategory);
    EXPECT_EQ(c.ignoreMask, kCharacterIgnoreMask);
    EXPECT_NE(c.Body(), nullptr);
    EXPECT_FLOAT_EQ(c.GetX(), -100.0f);
    EXPECT_FLOAT_EQ(c.GetSize(), 0.2f);
    EXPECT_TRUE(c.deleteWhenRemoved);
    EXPECT_FLOAT_EQ(c.Emitter().maximum, 100.0f);
    EXPECT_EQ(CharacterLightBrackets(), 1); // no ch_light_brackets: counted as 1
    EXPECT_FLOAT_EQ(CharacterBracketSize(), 100.0f);
    EXPECT_EQ(c.InteractionDetector().CircleShape()->radius, 2.5f);
    EXPECT_EQ(c.CombatSensor().categoryFlags, kCategorySensing);
    EXPECT_EQ(c.CombatSensor().owner, &c);
    EXPECT_TRUE(Boxes().empty());
    // The casters find its parts from its shape; the faction part asks the
    // character where it stands.
    EXPECT_EQ(FindDamageReceiver(c.shape), &c.DamagePart());
    EXPECT_EQ(FindInteractable(c.shape), &c.InteractPart());
    ASSERT_EQ(FindFactionSet(c.shape), &c.FactionPart());
    // Moves the character after construction, so the faction part has to ask for the current
    // position; one stored when the character was built would still give x = -100.
    c.SetPosition(2.0f, 3.0f);
    EXPECT_EQ(c.FactionPart().GetPosition(), c.GetPosition());
    EXPECT_FLOAT_EQ(c.FactionPart().GetPosition().x, 2.0f);
    // The pushable part shows its model and renderable and hands out its
    // damage part.
    EXPECT_EQ(c.PushPart().GetModelInstance(), &c.Model());
    EXPECT_EQ(c.PushPart().GetRenderable(), c.BodyParts().renderable);
    EXPECT_EQ(c.PushPart().GetDamageReceiver(), &c.DamagePart());
    // The renderable part is the body's and shows its model, which the
    // scene draws, outlines and shadows.
    EXPECT_EQ(&c.RenderPart(), c.BodyParts().renderable);
    EXPECT_EQ(c.RenderPart().ShownModel(), &c.Model());

    // These are set before the second character is built, because its slot count and light values
    // are taken during construction. The values test the edges: a maximum of 0 leaves the default
    // 100, a start of -3 becomes 0, and 4.7 brackets are cut to 4, which makes each bracket 100 /
    // 4 = 25.
    SetNumberVar("ch_max_skills", 5);
    SetNumberVar("ch_light_max", 0.0);
    SetNumberVar("ch_light_start", -3.0);
    SetNumberVar("ch_light_brackets", 4.7);
    CCharacter tuned;
    EXPECT_EQ(tuned.Kit().SlotCount(), 5);
    EXPECT_FLOAT_EQ(tuned.Emitter().maximum, 100.0f); // a maximum of 0 is ignored
    EXPECT_FLOAT_EQ(tuned.Emitter().level, 0.0f);
    EXPECT_EQ(CharacterLightBrackets(), 4);
    EXPECT_FLOAT_EQ(CharacterBracketSize(), 25.0f);
}

TEST_F(CharacterTest, WithoutTheDetectRangeTheDetectorIsEmptyAfterTheBox) {
    // SetUp has set this variable, so it must be removed before the character is built.
    // Construction still succeeds with a radius of 0 and reports one box that names the variable.
    GlobalVars().Remove("ch_int_detect_range");
    CCharacter c;
    EXPECT_EQ(c.InteractionDetector().CircleShape()->radius, 0.0f);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("ch_int_detect_range"), std::string::npos);
}

TEST_F(CharacterTest, AFreshCharactersRecordHasItsFieldsInOrder) {
    CCharacter c;
    std::ostringstream want;
    // The base class writes its own part, so this test pins down the fields the character adds and
    // doesn't depend on the base layout.
    c.CWorldObject::Save(want);
    bin::WriteF32(want, 0.0f);
    bin::WriteF32(want, 0.0f);
    bin::WriteI16(want, 0);
    bin::WriteU16(want, 0);
    // The slot count, then the slots: the filled one takes 10 bytes (a 1, then "interact" with its
    // closing zero), and each of the two empty ones is a single 0. The selected index follows.
    bin::WriteI32(want, 3);
    bin::WriteU8(want, 1);
    bin::WriteString(want, "interact");
    bin::WriteU8(want, 0);
    bin::WriteU8(want, 0);
    bin::WriteI32(want, 0);
    for (const char* s : {"Veska", "", ""}) bin::WriteString(want, s);
    bin::WriteU32(want, 0); // attributes
    c.Brush().Save(want);
    bin::WriteU32(want, 0); // controllers
    c.Emitter().Save(want);
    bin::WriteU32(want, 0); // values
    bin::WriteU32(want, 0); // items, and so no selected item
    bin::WriteU32(want, 0); // references
    bin::WriteU8(want, 0);  // no colour override, and so no colour
    bin::WriteU8(want, 1);  // active
    // The end mark. Load refuses a record whose last byte is something else, as the broken record
    // test shows by setting it to 1.
    bin::WriteU8(want, 0);
    EXPECT_EQ(Record(c), want.str());

    // It reads back; a never-loaded character has no .npc file to load.
    CCharacter back;
    EXPECT_TRUE(LoadRecord(back, want.str()));
    EXPECT_EQ(Record(back), want.str());
}

// A character with a bit of everything the record holds.
class LoadedCharacter : public CharacterTest {
protected:
    // The base SetUp goes first because it points the path variables at the temporary folder. The
    // files come next, since the .npc, the script and the item are all opened further down. An
    // empty .npc file is enough for LoadNpcFile to succeed, and the name set before it stays
    // "Mabel".
    void SetUp() override {
        CharacterTest::SetUp();
        dir.Write("npc/folk/miller.npc", "");
        dir.Write("scripts/patrol.gus", "walk(1)");
        dir.Write("items/gem.itm", "#general\n*name = \"Gem\";\n");
        source.SetName("Mabel");
        source.Profile().cName = "mabel_1";
        ASSERT_TRUE(source.LoadNpcFile("folk/miller"));
        // Fills slot 2 and leaves slot 1 empty, so the record holds a gap between two skills and a
        // selection other than the default 0.
        ASSERT_TRUE(source.SetSkill(2, "interact"));
        source.Kit().SelectSkill(2);
        source.Attributes().Insert("health").base = 40.0;
        source.Attributes().Insert("speed").base = 1.5;
        source.Values().Insert("met") = 3.0;
        // With flag 0 the parameters are the text itself. With flag 1 they name a script, so
        // "patrol" is read from scripts/patrol.gus and the controller gets "walk(1)".
        CControlCommand inlineCommand(CControlCommand::Push, "recorder", "say(1)", 0);
        CControlCommand fileCommand(CControlCommand::Push, "recorder", "patrol", 1);
        ASSERT_TRUE(source.PushControlFromCommand(inlineCommand));
        ASSERT_TRUE(source.PushControlFromCommand(fileCommand));
        // Different counters, one of them negative, show whether each controller gets back its own
        // state and not its neighbour's.
        Recorder(source, 0)->state = 7;
        Recorder(source, 1)->state = -2;
        CItemDesc gem;
        ASSERT_TRUE(gem.LoadFile("gem"));
        // The same item is added twice, so selecting index 1 can't be confused with a search by
        // name, which would fit both.
        source.Kit().AddItem(gem);
        source.Kit().AddItem(gem);
        source.Kit().SelectItem(1);
        source.Links().entries.push_back(new CObjectRef(&source.Links()));
        source.SetOverrideColour(ColorRGBA().Set(0.25f, 0.5f, 0.75f, 0.5f));
        source.SetActive(0);
        source.Vitals().hurtTotal = 4.5f;
        ClearMessageBoxJournal();
    }

    // Built together with the test object, before SetUp sets any variable, so it is constructed
    // without ch_int_detect_range. The box this causes is gone by the time a test body starts,
    // because SetUp clears the journal.
    CCharacter source;
};

TEST_F(LoadedCharacter, ARecordReadsBackByteForByte) {
    const std::string bytes = Record(source);
    CCharacter back;
    ASSERT_TRUE(LoadRecord(back, bytes));
    // Saving the loaded character again compares everything the record holds at once. The checks
    // below add what equal bytes can't show, such as the selected mark on the skill and the text
    // the controllers were given.
    EXPECT_EQ(Record(back), bytes);
    EXPECT_EQ(back.Name(), "Mabel");
    EXPECT_EQ(back.Profile().npcName, "folk/miller");
    EXPECT_EQ(back.Kit().SelectedSkill(), 2);
    EXPECT_EQ(back.Kit().SkillAt(2)->selected, 1);
    ASSERT_EQ(back.Controllers().size(), 2u);
    EXPECT_EQ(Recorder(back, 0)->parsedSource, "inline");
    EXPECT_EQ(Recorder(back, 0)->flag, 0);
    EXPECT_EQ(Recorder(back, 1)->parsedText, "walk(1)");
    EXPECT_EQ(Recorder(back, 1)->parsedSource, "patrol");
    EXPECT_EQ(Recorder(back, 1)->flag, 1);
    EXPECT_EQ(Recorder(back, 1)->state, -2);
    ASSERT_EQ(back.Kit().Items().size(), 2u);
    EXPECT_EQ(back.Kit().Items()[1].name, "Gem");
    EXPECT_EQ(back.Kit().SelectedItem(), 1);
    EXPECT_EQ(back.ColourOverride(), 1);
    EXPECT_FLOAT_EQ(back.OverrideColour().a, 0.5f);
    EXPECT_EQ(back.Active(), 0);
    EXPECT_DOUBLE_EQ(back.Attributes().Find("health")->base, 40.0);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LoadedCharacter, ABrokenRecordFailsTheLoad) {
    const std::string bytes = Record(source);
    // Cut anywhere.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // A new character for each length, so that what one failed load leaves behind can't affect
        // the next. The lengths run from 0 to one byte short of the full record.
        CCharacter back;
        EXPECT_FALSE(LoadRecord(back, bytes.substr(0, n))) << "cut at " << n;
    }
    // A bad end mark.
    std::string bad = bytes;
    bad.back() = 1;
    CCharacter endMark;
    EXPECT_FALSE(LoadRecord(endMark, bad));
    // A missing .npc file.
    std::remove((dir.Path() + "npc/folk/miller.npc").c_str());
    // The bytes are the intact record, so the missing file alone makes this load fail. The file is
    // removed last because the cases above need it present to fail for their own reasons.
    CCharacter noFile;
    EXPECT_FALSE(LoadRecord(noFile, bytes));
}

TEST_F(CharacterTest, CountsOutOfBoundsFailTheLoad) {
    CCharacter c;
    const std::string fresh = Record(c);
    const std::size_t slots = SlotCountOffset(c);
    // Three slots (interact, two empty), the selection and three names.
    const std::size_t attributes = slots + 4 + 10 + 1 + 1 + 4 + 6 + 1 + 1;
    // Attributes start 28 bytes after the slot count: 4 for the count, 10 + 1 + 1 for the slots, 4
    // for the selection, 6 for "Veska" and 1 for each empty name. The attribute count and the
    // brush take 4 bytes each, so the controller count is 8 further on.
    const std::size_t controllers = attributes + 4 + 4; // and the brush
    // Counted from the end: three closing bytes (colour override, active, end mark), then the
    // reference count and the item count at 4 bytes each, so 11 bytes back. This holds for a fresh
    // record, where both lists are empty.
    const std::size_t items = fresh.size() - 3 - 4 - 4;
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
    };
    // Each case changes a single count. 0xFFFFFFFF reads as -1 where the count is signed, and the
    // huge values promise far more entries than the record has bytes for.
    for (const Case& k : {Case{"zero slots", slots, 0u}, Case{"negative slots", slots, 0xFFFFFFFFu},
                          Case{"huge slots", slots, 0x7FFFFFFFu}, Case{"huge attributes", attributes, 0x10000000u},
                          Case{"huge controllers", controllers, 0x40000000u}, Case{"huge items", items, 0xFFFFFFFFu}}) {
        std::string bytes = fresh;
        PutU32(bytes, k.at, k.value);
        CCharacter back;
        EXPECT_FALSE(LoadRecord(back, bytes)) << k.what;
    }
    // The offsets are right: the unchanged record loads.
    CCharacter back;
    EXPECT_TRUE(LoadRecord(back, fresh));
}

TEST_F(CharacterTest, ASlotHoldingNoneReportsTheSkillAndStaysEmpty) {
    CCharacter c;
    // A skill whose description is gone is saved as "none".
    c.Kit().SkillAt(0)->Desc()->Remove(c.Kit().SkillAt(0));
    CCharacter back;
    // Cleared just before the save and the load, so the comparison below covers both: together
    // they may report exactly one box.
    ClearMessageBoxJournal();
    // An unrecognized skill name isn't a broken record. Load still succeeds and leaves the slot
    // empty.
    ASSERT_TRUE(LoadRecord(back, Record(c)));
    EXPECT_EQ(back.Kit().SkillAt(0), nullptr);
    EXPECT_EQ(Boxes(), Strings{"Skill Desc Error!|none is an unrecognized skill identifier."});
}

TEST_F(CharacterTest, ControlCommandsKeepTheirFlagInTheFirstByte) {
    for (std::uint8_t flag : {0, 1}) {
        CControlCommand command(CControlCommand::Push, "recorder", "a(2)", flag);
        std::stringstream bytes;
        ASSERT_TRUE(command.Write(bytes));
        // Flag 0 is written as a leading zero byte, while flag 1 writes no byte and the name
        // starts at once. So flag 0 gives "\0recorder\0a(2)\0" and flag 1 gives
        // "recorder\0a(2)\0". The reader tells them apart by whether the first byte is zero.
        EXPECT_EQ(bytes.str(), std::string(flag ? "" : std::string(1, '\0')) + "recorder" + '\0' + "a(2)" + '\0');
        CControlCommand back;
        ASSERT_TRUE(back.Read(bytes));
        EXPECT_EQ(back.flag, flag);
        EXPECT_EQ(back.name, "recorder");
        EXPECT_EQ(back.parameters, "a(2)");
    }
    CControlCommand shortOne;
    // The explicit length is needed because a plain literal would end at its first zero and give
    // an empty string. The name here lacks its closing zero, so Read must fail.
    std::istringstream cut(std::string("\0rec", 4));
    EXPECT_FALSE(shortOne.Read(cut));
}

TEST_F(CharacterTest, PushControlFromCommandFindsItsParameterText) {
    // The length 7 keeps the zero byte inside the text. The controller must receive the whole
    // file, not just the part before the zero.
    dir.Write("scripts/guard/post.gus", std::string("hold(\0)", 7));
    dir.Write("scripts/den.gus/inside", ""); // a folder named like a script
    CCharacter c;
    c.Profile().localControlText = "local_text";
    struct Case {
        std::uint8_t flag;
        const char* parameters;
        bool result;
        std::size_t pushed;
        const char* text;
        const char* source;
    };
    // The flag and the parameters choose the source: flag 0 passes the text on as "inline", flag 1
    // with no parameters takes the character's own text as "local", and flag 1 with a name reads
    // that script and uses the name as the source.
    const Case cases[] = {
        {0, "go(1)", true, 1, "go(1)", "inline"},
        {1, "", true, 1, "local_text", "local"},
        {1, "guard/post", true, 1, "hold(\0)", "guard/post"},
        {1, "missing", false, 1, "", ""},   // pushed, without parameters
        {1, "../../etc", false, 1, "", ""}, // refused: a file that does not open
        {1, "den", false, 1, "", ""},       // a folder: a file that does not open
        {0, "refuse", false, 1, "refuse", "inline"},
    };
    for (const Case& k : cases) {
        // Starts each case with an empty stack, so that a size of 1 and index 0 refer to the
        // controller this command pushed. It is there even when the call returns false.
        c.ClearControllers();
        CControlCommand command(CControlCommand::Push, "recorder", k.parameters, k.flag);
        EXPECT_EQ(c.PushControlFromCommand(command), k.result) << k.parameters;
        ASSERT_EQ(c.Controllers().size(), k.pushed);
        RecorderController* r = Recorder(c, 0);
        // The table holds C strings, which would cut this text after "hold(", so the full seven
        // bytes are built again for the comparison.
        const std::string text = std::string(k.parameters) == "guard/post" ? std::string("hold(\0)", 7) : k.text;
        EXPECT_EQ(r->parsedText, text) << k.parameters;
        EXPECT_EQ(r->parsedSource, k.source) << k.parameters;
        EXPECT_EQ(r->parameters, k.parameters);
        // The command's parameters are replaced by the source name, so "go(1)" becomes "inline"
        // and an empty one becomes "local", while the controller keeps the original parameters.
        // Script cases that fail are left out of this check.
        if (k.result || k.flag == 0) { EXPECT_EQ(command.parameters, k.source); }
    }
    c.ClearControllers();
    // An unknown kind differs from refused parameters: here nothing is pushed at all.
    CControlCommand unknown(CControlCommand::Push, "Recorder", "", 0);
    EXPECT_FALSE(c.PushControlFromCommand(unknown));
    EXPECT_TRUE(c.Controllers().empty());
}

TEST_F(LoadedCharacter, ACloneCopiesWhatTheScriptsSetButNotTheSkills) {
    // Cuts the source to two slots, so the target's three slots and selection 0 further down can
    // only be its own.
    source.Kit().SetSlotCount(2);
    source.Vitals().deathMode = 1;
    source.Profile().roll = 1;
    source.Profile().orientation[0] = 1.0f;
    source.Profile().orientation[1] = 0.5f;
    source.Profile().orientation[2] = 0.0f;
    source.Profile().orientation[3] = 0.0f;
    source.Profile().interactionEvent = "hello";
    source.CombatSensor().enemyMask = 6;
    source.Profile().aimPoint = {3.0f, 4.0f};
    // The default diameter of 0.2 times 5 gives 1.0. The clone must take over both the size and
    // the scale factor.
    source.ScaleBody(5.0f); // diameter 1.0
    source.SetPosition(2.0f, 3.0f);
    // The creation value 9 belongs to the target and has to survive the clone.
    CCharacter target(9);
    CCharacter::Clone(source, target);
    EXPECT_EQ(target.Name(), "Mabel");
    EXPECT_EQ(target.Profile().cName, "mabel_1");
    EXPECT_EQ(target.CreationValue(), 9);
    EXPECT_EQ(target.Kit().SlotCount(), 3);
    EXPECT_EQ(target.Kit().SelectedSkill(), 0);
    EXPECT_FLOAT_EQ(target.GetSize(), 1.0f);
    EXPECT_FLOAT_EQ(target.scale, 5.0f);
    EXPECT_FLOAT_EQ(target.GetX(), 2.0f);
    EXPECT_EQ(target.Vitals().deathMode, 1);
    EXPECT_EQ(target.Profile().roll, 1u);
    EXPECT_FLOAT_EQ(target.Profile().orientation[1], 0.5f);
    EXPECT_EQ(target.Profile().interactionEvent, "hello");
    EXPECT_EQ(target.CombatSensor().enemyMask, 6);
    EXPECT_EQ(target.Kit().Items().size(), 2u);
    EXPECT_EQ(target.Kit().SelectedItem(), 1);
    EXPECT_EQ(target.Active(), 0);
    EXPECT_FLOAT_EQ(target.Profile().aimPoint.y, 4.0f);
    EXPECT_DOUBLE_EQ(target.Values().Stats().at("met"), 3.0);
    EXPECT_DOUBLE_EQ(target.Attributes().Find("speed")->base, 1.5);
    // The source holds one reference from SetUp, so an empty list here means that references are
    // left out of a clone.
    EXPECT_TRUE(target.Links().entries.empty());
    ASSERT_EQ(target.Controllers().size(), 2u);
    // The controllers arrive with their saved state as well as their parameters: 7 and -2, as set
    // on the source.
    EXPECT_EQ(Recorder(target, 0)->state, 7);
    EXPECT_EQ(Recorder(target, 1)->parsedText, "walk(1)");
    EXPECT_EQ(Recorder(target, 1)->state, -2);
    EXPECT_FLOAT_EQ(target.Vitals().hurtTotal, 4.5f);
}

TEST_F(CharacterTest, PurgingMovesTheLastRecordIntoTheGap) {
    struct Case {
        const char* items; // a letter per record, upper case when gone
        int selected;
        const char* left;
        int selectedAfter;
    };
    // In "aBc" the last record c fills the place of b, and the selection follows it from 2 to 1.
    // In "AbC" both ends go and b ends up at 0 with the selection. In "aBcd" the selected record
    // itself is gone, so d moves in but the selection becomes -1. The order of the remaining
    // records isn't kept.
    const Case cases[] = {{"aBc", 2, "ac", 1}, {"abC", 1, "ab", 1}, {"A", 0, "", -1},
                          {"AbC", 1, "b", 0},  {"aBcd", 1, "adc", -1}};
    for (const Case& k : cases) {
        CCharacter c;
        for (const char* p = k.items; *p; ++p) {
            CItemDesc item;
            // The letter's lower case is the name and its upper case sets kill, so the expected
            // string shows which records are left and in what order.
            item.name = std::string(1, static_cast<char>(std::tolower(*p)));
            item.kill = std::isupper(*p) ? 1 : 0;
            c.Kit().AddItem(item);
        }
        c.Kit().SelectItem(k.selected);
        c.Kit().PurgeItems();
        std::string left;
        for (const CItemDesc& item : c.Kit().Items()) left += item.name;
        EXPECT_EQ(left, k.left) << k.items;
        EXPECT_EQ(c.Kit().SelectedItem(), k.selectedAfter) << k.items;
    }
    CCharacter c;
    CItemDesc a;
    a.name = "a";
    c.Kit().AddItem(a);
    c.Kit().AddItem(a);
    // Starts with a null entry to show that the search empties the vector first: the result is 2
    // entries, not 3. The search for "A" then finds nothing, because case counts.
    std::vector<CItemDesc*> found{nullptr};
    c.Kit().FindItemsByName("a", found);
    EXPECT_EQ(found.size(), 2u);
    c.Kit().FindItemsByName("A", found);
    EXPECT_TRUE(found.empty());
}

TEST_F(CharacterTest, SkillSlotsSelectFillAndShrink) {
    SetNumberVar("ch_max_skills", 4);
    CCharacter c;
    // Starts at 1 because construction has already put "interact" into slot 0.
    for (int i = 1; i < 4; ++i) ASSERT_TRUE(c.SetSkill(i, "interact"));
    EXPECT_TRUE(c.Kit().SelectSkill(3));
    EXPECT_EQ(c.Kit().SkillAt(0)->selected, 0);
    EXPECT_EQ(c.Kit().SkillAt(3)->selected, 1);
    EXPECT_FALSE(c.Kit().SelectSkill(3)); // already selected
    EXPECT_FALSE(c.Kit().SelectSkill(4));
    EXPECT_FALSE(c.Kit().SelectSkill(-1));
    // A new skill in the selected slot is not marked selected.
    ASSERT_TRUE(c.SetSkill(3, "interact"));
    EXPECT_EQ(c.Kit().SkillAt(3)->selected, 0);
    // The trigger goes by the selected index, which is still 3, and not by the skill's selected
    // mark, which the replacement has just left at 0.
    c.Kit().TriggerSelectedSkill();
    EXPECT_EQ(c.Kit().SkillAt(3)->trigger, 1);

    // Slot 3 was selected and no longer exists, so the selection moves to the last slot left, 1.
    EXPECT_TRUE(c.Kit().SetSlotCount(2));
    EXPECT_EQ(c.Kit().SlotCount(), 2);
    EXPECT_EQ(c.Kit().SelectedSkill(), 1);
    EXPECT_FALSE(c.Kit().SetSlotCount(0));
    // Slot 2 is now out of range. It is refused without a box, since the journal check below finds
    // the one for "fireball" alone.
    EXPECT_FALSE(c.SetSkill(2, "interact"));

    // An unknown skill empties the slot after its box; an empty slot can be selected.
    EXPECT_FALSE(c.SetSkill(1, "fireball"));
    EXPECT_EQ(c.Kit().SkillAt(1), nullptr);
    EXPECT_EQ(Boxes(), Strings{"Skill Desc Error!|fireball is an unrecognized skill identifier."});
    // Selecting slot 0 first makes the next call a real change; selecting the slot that is already
    // selected would return false.
    EXPECT_TRUE(c.Kit().SelectSkill(0));
    EXPECT_TRUE(c.Kit().SelectSkill(1));
    c.Kit().TriggerSelectedSkill(); // nothing to trigger
    c.Kit().ClearSkills();
    // Clearing the skills drops the selection to -1 but keeps both slots.
    EXPECT_EQ(c.Kit().SelectedSkill(), -1);
    EXPECT_EQ(c.Kit().SlotCount(), 2);
}

TEST_F(CharacterTest, ScaleMoveBySpeedUsesSpeedMassAirAndGround) {
    // Without a body the mass counts as -1 and nothing is applied.
    CCharacter bodiless;
    bodiless.Attributes().Insert("speed").base = 2.0;
    bodiless.Attributes().Get("speed").dirty = true;
    delete bodiless.shape->body;
    // Set to null after the delete, so that the shape doesn't keep a pointer to a freed body when
    // it is used and later destroyed.
    bodiless.shape->body = nullptr;
    Vec2 move{1.0f, -0.5f};
    bodiless.ScaleMoveBySpeed(move);
    // Speed 2 times a mass of -1 reverses and doubles the move: 1 becomes -2 and -0.5 becomes 1.
    EXPECT_FLOAT_EQ(move.x, -2.0f);
    EXPECT_FLOAT_EQ(move.y, 1.0f);

    // On a land type with speed 0.5 and traction 0.8.
    ClearLandTypes();
    // The list was just cleared, so this land type lands at position 0, in step with its index and
    // with the entry handed to MakeFlat.
    auto land = std::make_unique<CLandType>();
    land->speed = 0.5f;
    land->traction = 0.8f;
    land->index = 0;
    g_LandTypeList.push_back(std::move(land));
    CKestWorld world;
    world.EditTerrain().MakeFlat(4, 4, 1.0f, 1.0f, g_LandTypeList[0].get(), 0.0f);
    CCharacter* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    ASSERT_NE(c, nullptr);
    c->Attributes().Insert("speed").base = 2.0;
    c->Attributes().Get("speed").dirty = true;
    c->SetPosition(1.5f, 1.5f);
    c->Body()->airborne = false;
    // Clears the force, so that the value read below comes from this one call.
    c->Body()->force = {};
    move = {1.0f, 0.0f};
    c->ScaleMoveBySpeed(move);
    // Move 1 times speed 2, land speed 0.5 and traction 0.8 gives 0.8. The same value is applied
    // to the body as a force.
    EXPECT_FLOAT_EQ(move.x, 0.8f);
    EXPECT_FLOAT_EQ(move.y, 0.0f);
    EXPECT_FLOAT_EQ(c->Body()->force.x, 0.8f);
    // In the air a third of it.
    c->Body()->airborne = true;
    move = {1.0f, 0.0f};
    c->ScaleMoveBySpeed(move);
    EXPECT_FLOAT_EQ(move.x, 0.8f * 0.333f);
    ClearLandTypes();
}

TEST_F(CharacterTest, EmitParticlesMakesItsFiveDrawsWithOrWithoutAParticle) {
    CKestWorld world;
    CCharacter* c = dynamic_cast<CCharacter*>(world.MakeCharacter(0));
    ASSERT_NE(c, nullptr);
    c->SetPosition(3.0f, 4.0f);
    c->shape->z = 1.0f;
    c->shape->height = 2.0f;
    KestSeedRandom(77);
    // Records six draws from seed 77, then starts the seed again. If EmitParticles takes exactly
    // five, the next draw is the sixth one recorded, draws[5]. This keeps the random sequence the
    // same even when the particle name is unknown.
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(KestRand());
    KestSeedRandom(77);
    const CParticleHandle handle = c->EmitParticles("no_such_particle");
    EXPECT_FALSE(handle.Linked());
    EXPECT_EQ(KestRand(), draws[5]);
    ClearMessageBoxJournal();
}

} // namespace

namespace {

// Drops whatever is sent, so a world can run on the server side without a connection. The count
// skips null entries, because a viewable that leaves may leave an empty place in the list.
class ServerRegistry : public CViewRegistry {
public:
    void Send(const NetMessage&, int) override {}
    std::size_t Registered() const {
        return static_cast<std::size_t>(std::count_if(Viewables().begin(), Viewables().end(),
                                                      [](const CViewable* v) { return v != nullptr; }));
    }
};

TEST_F(CharacterTest, TheWorldMakesFindsAndDeletesItsCharacters) {
    // Declared before the world so that it outlives it: the last check reads the registry after
    // the world is gone.
    ServerRegistry registry;
    auto world = std::make_unique<CKestWorld>();
    // Registered before any character is made, so that each one's viewable can join the registry
    // as the character enters the world.
    ASSERT_TRUE(registry.RegisterContext(world.get()));
    ASSERT_TRUE(world->IsServerSide());
    world->EditTerrain().MakeFlat(8, 8, 1.0f, 1.0f, nullptr, 3.0f);
    ASSERT_TRUE(world->AddSpawnPoint(4.0f, 5.0f));

    auto make = [&](const char* name, int value) {
        auto* c = dynamic_cast<CCharacter*>(world->MakeCharacter(value));
        // The lambda returns a pointer, so it can't use ASSERT here; a failed cast would be
        // reported and then dereferenced.
        EXPECT_NE(c, nullptr);
        c->SetName(name);
        return c;
    };
    // The creation value decides who is a player: 7 makes one, while 0 makes an ordinary
    // character. It is also the key by which DeleteCharacterOfView finds the player below.
    CCharacter* player = make("player", 7);
    CCharacter* guard = make("guard", 0);
    CCharacter* guard2 = make("guard", 0);
    // Linked into every part and standing on the ground at the spawn point.
    EXPECT_EQ(player->GetWorld(), world.get());
    EXPECT_EQ(guard2->GetWorldIndex(), 2);
    EXPECT_EQ(player->shape->world, &world->CollisionWorld());
    EXPECT_EQ(player->BodyParts().renderable->Owner(), &world->Scene());
    EXPECT_EQ(player->Emitter().Manager(), &world->LightSprites());
    EXPECT_EQ(player->BodyParts().pushable->owner, &world->Pushables());
    EXPECT_EQ(player->BodyParts().contact->owner, &world->Terrain());
    EXPECT_EQ(player->BodyParts().viewable->Registry(), &registry);
    EXPECT_FLOAT_EQ(player->GetX(), 4.0f);
    EXPECT_FLOAT_EQ(player->GetY(), 5.0f);
    EXPECT_FLOAT_EQ(player->GetZ(), world->GroundHeight(4.0f, 5.0f));
    EXPECT_TRUE(player->IsPlayer());
    EXPECT_FALSE(guard->IsPlayer());

    EXPECT_EQ(world->FindCharacter("guard"), guard);
    std::vector<CWorldCharacter*> found;
    world->FindCharacters(found, "guard");
    EXPECT_EQ(found, (std::vector<CWorldCharacter*>{guard, guard2}));
    guard->dead = true; // dead characters are never found by name
    EXPECT_EQ(world->FindCharacter("guard"), guard2);
    world->FindCharacters(found, "guard");
    EXPECT_EQ(found, std::vector<CWorldCharacter*>{guard2});
    EXPECT_EQ(world->FindCharacter("Guard"), nullptr);
    guard2->SetPosition(1.0f, 1.0f);
    // guard and player still stand at the spawn point (4, 5), inside the rectangle, and guard2 has
    // moved out to (1, 1). guard is found although it is dead: unlike the search by name, this one
    // doesn't skip the dead.
    world->FindCharactersInRect(found, 3.0f, 4.0f, 5.0f, 6.0f);
    EXPECT_EQ(found, (std::vector<CWorldCharacter*>{player, guard}));

    world->SetAllCharactersActive(false);
    EXPECT_EQ(player->Active(), 0);
    EXPECT_EQ(guard2->Active(), 0);

    // The last takes the place of the one that goes.
    EXPECT_TRUE(world->DeleteCharacterOfView(7));
    EXPECT_FALSE(world->DeleteCharacterOfView(7));
    ASSERT_EQ(world->Characters().size(), 2u);
    // player was at index 0 and guard2, the last at 2, takes that place and gets the new index;
    // guard stays at 1. Stored indexes and list order therefore change with a deletion, and player
    // must not be used after it.
    EXPECT_EQ(world->Characters()[0], guard2);
    EXPECT_EQ(guard2->GetWorldIndex(), 0);
    EXPECT_EQ(registry.Registered(), 2u);

    // The world deletes the rest before its members go.
    world.reset();
    EXPECT_EQ(registry.Registered(), 0u);
}

} // namespace

namespace {

TEST_F(CharacterTest, TheInventoryPanelIsClearedThenGetsEachCarriedItemThenIsLaidOut) {
    // What the panel is asked, in order: "clear", "layout", or an item's name
    // with its place in the carried list.
    struct Recorder : CInventoryList {
        explicit Recorder(CCharacter& owner) : c(owner) {}
        void Clear() override { calls.push_back("clear"); }
        void AddEntry(CItemDesc* item) override {
            // Starts at the list's size, a place no item has. The match is by address, so a panel
            // that was handed a copy would show up as, for example, "gem@3" among three items.
            std::size_t at = c.Kit().Items().size();
            for (std::size_t i = 0; i < c.Kit().Items().size(); ++i)
                if (&c.Kit().Items()[i] == item) at = i;
            calls.push_back(item->name + "@" + std::to_string(at));
        }
        void Layout() override { calls.push_back("layout"); }
        CCharacter& c;
        std::vector<std::string> calls;
    };
    CCharacter c;
    Recorder panel(c);
    // With nothing carried the panel is still cleared and laid out, so that entries from an
    // earlier fill don't stay on it.
    c.Kit().FillInventoryPanel(panel);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"clear", "layout"}));
    for (const char* itemName : {"gem", "key", "gem"}) {
        CItemDesc item;
        item.name = itemName;
        c.Kit().AddItem(item);
    }
    panel.calls.clear();
    c.Kit().FillInventoryPanel(panel);
    EXPECT_EQ(panel.calls, (std::vector<std::string>{"clear", "gem@0", "key@1", "gem@2", "layout"}));
}

// A carried item stays where it is while the list grows or loses others,
// and a copy of the list shares no item with it.
TEST_F(CharacterTest, CarriedItemsStayInPlaceWhileTheListChanges) {
    CCharacter c;
    CItemDesc item;
    for (const char* itemName : {"first", "second", "third"}) {
        item.name = itemName;
        c.Kit().AddItem(item);
    }
    CItemDesc* second = &c.Kit().Items()[1];
    CItemDesc* third = &c.Kit().Items()[2];
    // Adds enough items to make a plain array move its contents. The saved addresses must still be
    // valid.
    for (int i = 0; i < 200; ++i) c.Kit().AddItem(item);
    EXPECT_EQ(second, &c.Kit().Items()[1]);
    // Removes the first item, so the last one takes place 0. second must keep both its index and
    // its address.
    c.Kit().Items()[0].kill = 1;
    c.Kit().PurgeItems();
    EXPECT_EQ(&c.Kit().Items()[1], second);
    EXPECT_EQ(second->name, "second");
    const std::shared_ptr<CItemDesc> held = c.Kit().Items().Share(third);
    ASSERT_EQ(held.get(), third);
    // The local item was copied into the list and isn't part of it, so there is nothing to share
    // and the result is null.
    EXPECT_EQ(c.Kit().Items().Share(&item), nullptr);
    CCarriedItems copy = c.Kit().Items();
    ASSERT_EQ(copy.size(), c.Kit().Items().size());
    // The copy holds its own items with equal contents, so it doesn't know an address from the
    // original list.
    EXPECT_EQ(copy.Share(second), nullptr);
    EXPECT_EQ(copy[1].name, "second");
    // Ends the list's hold on its items. third survives through held, but second is no longer
    // valid from here on.
    c.Kit().Items().clear();
    EXPECT_EQ(held->name, "third") << "a shared item outlives the list";
}

} // namespace

namespace {

TEST_F(CharacterTest, TheUpdateAppliesTheQueuedControlChangesInOrder) {
    CCharacter c;
    struct Step {
        std::int32_t op;
        const char* parameters;
        const char* stack; // the parameters of the stack, bottom first
    };
    // The steps build on one another. Pop and Jump do nothing on an empty stack, two pushes give
    // "ab", Jump replaces the top so that "ab" becomes "ac", and Pop leaves "a".
    const Step steps[] = {{CControlCommand::Pop, "", ""},         {CControlCommand::Jump, "a", ""},
                          {CControlCommand::Push, "a", "a"},      {CControlCommand::Push, "b", "ab"},
                          {CControlCommand::Jump, "c", "ac"},     {CControlCommand::Pop, "", "a"}};
    for (const Step& s : steps) {
        c.QueueControl(s.op, "recorder", s.parameters, 0);
        c.Update(0.01f);
        std::string stack;
        for (CController* controller : c.Controllers()) stack += controller->parameters;
        EXPECT_EQ(stack, s.stack) << s.op << s.parameters;
        EXPECT_TRUE(c.CommandQueue().empty());
    }
    // A command for an unknown kind changes nothing: the one controller left by the steps above
    // stays alone on the stack.
    c.QueuePushControl("nobody", "", 0);
    c.Update(0.01f);
    EXPECT_EQ(c.Controllers().size(), 1u);
}

} // namespace
