// The char_* family run from scripts: its registration, every command's
// argument and world messages, what each reads and changes in a world
// holding two living characters of one name, a dead one and one without a
// body, carried items from item files in a temporary data folder, making,
// cloning and killing characters, and the control changes they queue.
#include "actions_fixture.h"

#include "characters/skill.h"
#include "physics/rigid_body.h"
#include "script/command_family.h"
#include "script/command_registry.h"
#include "terrain/terrain.h"
#include "tests/script/command_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace charfx;

namespace {

// Runs a script with the name "out" bound to a local string and gives back what the script left
// there. The start value "unset" keeps a script that never assigned apart from one that assigned
// an empty string, which is what char_get_c_name answers for an unknown name.
std::string RunForText(const std::string& text) {
    CScriptInstance instance;
    std::istringstream in(text);
    std::string out = "unset";
    instance.RunBindingString(in, &out, "out");
    return out;
}

// Four characters share the script name "guard" but differ in c_name and state, so the number a
// command answers tells which of them it reached: 3 is the living ones, the one without a body
// included, and 4 would mean the dead one was touched too.
class CharCommands : public ActionsTest {
protected:
    // The base set-up has to run first: it makes the level and hands the world to the commands,
    // and Make needs both the world and its ground height.
    void SetUp() override {
        ActionsTest::SetUp();
        // In list order: a dead guard, two living ones, one without a body.
        dead = Make("guard", 1.0f, 1.0f);
        dead->Profile().cName = "ghost";
        // Marking does not take the character off the world's list. It stays at the front until a
        // collision step, so a lookup by name meets it before any living guard.
        dead->MarkDead();
        first = Make("guard", 5.0f, 6.0f);
        first->Profile().cName = "Anna";
        second = Make("guard", 7.0f, 8.0f);
        second->Profile().cName = "Bert";
        bodiless = Make("guard", 9.0f, 9.0f);
        // The shape stays in use without its body, so the pointer is cleared as well. Commands
        // that work on velocity must cope with the null, and the tests read Body() of the other
        // characters only.
        delete bodiless->shape->body;
        bodiless->shape->body = nullptr;
        // Tests compare the whole list of boxes, so anything shown while the characters were made
        // must not be left in it.
        ClearMessageBoxJournal();
    }

    // Wraps one expression in an assignment and answers the number assigned. A command that aborts
    // the run never reaches the assignment, and the result is then 99, which no successful call in
    // these tests answers.
    static double Out(const std::string& text) { return cmdtest::RunForOut("*out = " + text + ";"); }

    // The world holds the characters and these are plain pointers to them. After a step has
    // removed the dead ones they must not be followed.
    CCharacter* dead = nullptr;
    CCharacter* first = nullptr;
    CCharacter* second = nullptr;
    CCharacter* bodiless = nullptr;
};

} // namespace

TEST(CharCommandRegistry, TheFamilyIsRegisteredOnceInItsOrder) {
    Strings names;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: a name with "char_" further in is not collected.
    for (const ScriptCommandEntry& e : ScriptCommandRegistry())
        if (e.name.rfind("char_", 0) == 0) names.push_back(e.name);
    // Comparing the whole list in order makes a missing, doubled, added or moved command fail, so
    // a new char_ command has to be entered here at its place of registration.
    EXPECT_EQ(names, (Strings{"char_get_x", "char_get_y", "char_get_z", "char_get_c_name", "char_get_paint",
                              "char_set_paint", "char_get_attribute", "char_set_attribute", "char_set_vel",
                              "char_control_jump", "char_control_push", "char_control_pop", "char_activate",
                              "char_override_color", "char_item_make", "char_item_kill", "char_item_total",
                              "char_set_skill", "char_damage", "char_heal", "char_clone", "char_make", "char_kill"}));
}

// All calls here run without a world. A correct call then fails for the world alone, while a call
// with bad arguments has two faults, and the message shown first tells which check comes first.
TEST_F(CharCommands, BadArgumentsShowTheirMessageFirstAndNoWorldItsOwn) {
    // Every command called well, and each one's count wording.
    struct Case {
        // A call with acceptable arguments, which gets as far as the world check.
        const char* good;
        const char* badCount;
        const char* countMessage;
    };
    // The bad counts are mostly too few, with some too many: char_get_y gets 2 for 1 and
    // char_control_push gets 5 for at most 4, so both ends of a range are touched.
    const Case cases[] = {
        {"char_get_x(\"a\")", "char_get_x()", "Requires Exactly 1 Arg."},
        {"char_get_y(\"a\")", "char_get_y(\"a\", 1)", "Requires Exactly 1 Arg."},
        {"char_get_z(\"a\")", "char_get_z()", "Requires Exactly 1 Arg."},
        {"char_get_c_name(\"a\")", "char_get_c_name()", "Requires Exactly 1 Arg."},
        {"char_get_paint(\"a\")", "char_get_paint()", "Requires Exactly 1 Arg."},
        {"char_set_paint(\"a\", 1)", "char_set_paint(\"a\")", "Requires Exactly 2 Args."},
        {"char_get_attribute(\"a\", \"b\")", "char_get_attribute(\"a\")", "Requires Exactly 2 Args."},
        {"char_set_attribute(\"a\", \"b\", 1)", "char_set_attribute(\"a\", \"b\")", "Requires Exactly 3 Args."},
        {"char_set_vel(\"a\", 1, 2, 3)", "char_set_vel(\"a\", 1, 2)", "Requires Exactly 4 Args."},
        {"char_control_jump(\"a\", \"b\")", "char_control_jump(\"a\")", "Requires 2 To 4 Args."},
        {"char_control_push(\"a\", \"b\", \"c\", 1)", "char_control_push(\"a\", \"b\", \"c\", 1, 2)",
         "Requires 2 To 4 Args."},
        {"char_control_pop(\"a\")", "char_control_pop()", "Requires Exactly 1 Arg."},
        {"char_activate(\"a\", 1)", "char_activate(\"a\")", "Requires Exactly 2 Args."},
        {"char_override_color(\"a\")", "char_override_color()", "Requires 1 To 2 Args."},
        {"char_item_make(\"a\", \"b\")", "char_item_make(\"a\")", "Requires 2 To 3 Args."},
        {"char_item_kill(\"a\", \"b\", 1)", "char_item_kill(\"a\")", "Requires 2 To 3 Args."},
        {"char_item_total(\"a\", \"b\")", "char_item_total(\"a\")", "Requires Exactly 2 Args."},
        {"char_set_skill(\"a\", 1, \"b\")", "char_set_skill(\"a\", 1)", "Requires Exactly 3 Args."},
        {"char_damage(\"a\", 1)", "char_damage(\"a\")", "Requires Exactly 2 Args."},
        {"char_heal(\"a\", 1)", "char_heal(\"a\")", "Requires Exactly 2 Args."},
        {"char_clone(\"a\", 1, 2)", "char_clone(\"a\", 1)", "Requires 3 To 4 Args."},
        {"char_make(\"a\", 1, 2, \"b\", 1)", "char_make(\"a\", 1)", "Requires 3 To 5 Args."},
        {"char_kill(\"a\")", "char_kill()", "Requires Exactly 1 Arg."},
    };
    // Undoes what the fixture set up. The characters still exist, but commands find no world to
    // look in.
    actionWorld.Set(nullptr);
    for (const Case& k : cases) {
        // The command's name is the text before the first bracket, so char_get_x("a") gives
        // "char_get_x", the name its message must carry.
        const std::string name = std::string(k.good).substr(0, std::string(k.good).find('('));
        ClearMessageBoxJournal();
        EXPECT_EQ(Out(k.good), 99.0) << k.good; // aborted
        EXPECT_EQ(cmdtest::FirstBox(), "QEL Parsing Error|QEL " + name + ": No Kest World Specified.") << k.good;
        ClearMessageBoxJournal();
        EXPECT_EQ(Out(k.badCount), 99.0) << k.badCount;
        EXPECT_EQ(cmdtest::FirstBox(), "QEL Parsing Error|QEL " + name + ": " + k.countMessage) << k.badCount;
    }
    // Kinds are checked for the arguments present, before the world.
    const std::pair<const char*, const char*> kinds[] = {
        {"char_damage(\"a\", \"b\")", "QEL char_damage: Arg 2 Must Be A Number."},
        {"char_get_x(5)", "QEL char_get_x: Arg 1 Must Be A String."},
        {"char_control_push(\"a\", \"b\", 3)", "QEL char_control_push: Arg 3 Must Be A String."},
        {"char_make(\"a\", 1, 2, 3)", "QEL char_make: Arg 4 Must Be A String."},
        {"char_clone(\"a\", \"x\", 2)", "QEL char_clone: Arg 2 Must Be A Number."},
    };
    for (const auto& [text, message] : kinds) {
        ClearMessageBoxJournal();
        EXPECT_EQ(Out(text), 99.0) << text;
        EXPECT_EQ(cmdtest::Boxes().front(), std::string("QEL Parsing Error|") + message);
        EXPECT_EQ(cmdtest::Boxes().size(), 2u) << "the command's box, then the run's own";
    }
}

// The two living guards get different positions and paint levels, so a reader that took the dead
// one at (1, 1) or the second living one would answer another number.
TEST_F(CharCommands, ReadersTakeTheFirstLivingCharacterOrAnswerTheirDefault) {
    first->SetZ(2.5f);
    first->Brush().grasper.paintLevel = 40.0f;
    second->Brush().grasper.paintLevel = 10.0f;
    struct Case {
        const char* text;
        double want;
    };
    // An unknown name is no error. Positions answer 0, which a script can't tell from a character
    // standing there, while the paint commands answer -1, which is no paint level used here.
    const Case cases[] = {
        {"char_get_x(\"guard\")", 5.0},   {"char_get_y(\"guard\")", 6.0},   {"char_get_z(\"guard\")", 2.5},
        {"char_get_paint(\"guard\")", 40.0},
        {"char_get_x(\"nobody\")", 0.0},  {"char_get_y(\"nobody\")", 0.0},  {"char_get_z(\"nobody\")", 0.0},
        {"char_get_paint(\"nobody\")", -1.0}, {"char_get_x(\"Guard\")", 0.0}, // the whole name, case and all
        {"char_set_paint(\"nobody\", 3)", -1.0},
    };
    for (const Case& k : cases) EXPECT_DOUBLE_EQ(Out(k.text), k.want) << k.text;
    EXPECT_EQ(RunForText("*out = char_get_c_name(\"guard\");"), "Anna");
    EXPECT_EQ(RunForText("*out = char_get_c_name(\"nobody\");"), "");

    // A delay is put in place first so that its going can be seen: setting the paint also ends the
    // wait before refilling.
    first->Brush().grasper.refillDelay = 1.5f;
    EXPECT_DOUBLE_EQ(Out("char_set_paint(\"guard\", 12.5)"), 12.5);
    EXPECT_FLOAT_EQ(first->Brush().grasper.paintLevel, 12.5f);
    EXPECT_FLOAT_EQ(first->Brush().grasper.refillDelay, 0.0f);
    EXPECT_FLOAT_EQ(second->Brush().grasper.paintLevel, 10.0f); // only the first
    EXPECT_TRUE(cmdtest::Boxes().empty());
}

// Where readers stop at the first match, these commands go on through all living matches. Most
// answer how many they reached, but char_activate answers 1 or 0, and damage and healing answer a
// sum of amounts.
TEST_F(CharCommands, SettersActOnEveryLivingCharacterOfTheName) {
    EXPECT_DOUBLE_EQ(Out("char_set_vel(\"guard\", 1, -2, 3)"), 3.0); // the one without a body counts
    for (CCharacter* c : {first, second}) {
        EXPECT_FLOAT_EQ(c->Body()->velocity.x, 1.0f);
        EXPECT_FLOAT_EQ(c->Body()->velocity.y, -2.0f);
        EXPECT_FLOAT_EQ(c->Body()->verticalVelocity, 3.0f);
        // The velocity command also puts the body in the air, along with giving it the vertical
        // speed.
        EXPECT_TRUE(c->Body()->airborne);
    }
    EXPECT_FLOAT_EQ(dead->Body()->velocity.x, 0.0f);

    // Three characters change but the answer is 1: this command tells only whether there was a
    // match, as the 0 for "nobody" below shows.
    EXPECT_DOUBLE_EQ(Out("char_activate(\"guard\", 0)"), 1.0);
    EXPECT_EQ(first->Active() + second->Active() + bodiless->Active(), 0);
    EXPECT_EQ(dead->Active(), 1);
    // Any non-zero number switches on and is stored as 1. Had the 2 been kept, the sum below would
    // be 6 and not 3.
    EXPECT_DOUBLE_EQ(Out("char_activate(\"guard\", 2)"), 1.0);
    EXPECT_EQ(first->Active() + second->Active() + bodiless->Active(), 3);
    EXPECT_DOUBLE_EQ(Out("char_activate(\"nobody\", 1)"), 0.0);

    // Colours: the low three bytes, alpha 1; without a colour the override
    // goes and the colour stays.
    EXPECT_DOUBLE_EQ(Out("char_override_color(\"guard\", colorRGB(1, 0, 0))"), 3.0);
    EXPECT_EQ(second->ColourOverride(), 1);
    EXPECT_EQ(dead->ColourOverride(), 0);
    EXPECT_FLOAT_EQ(second->OverrideColour().r, 1.0f);
    EXPECT_FLOAT_EQ(second->OverrideColour().g + second->OverrideColour().b, 0.0f);
    EXPECT_FLOAT_EQ(second->OverrideColour().a, 1.0f);
    // Of the low three bytes 00 FF 00 only the middle one, green, is full, so green is 1 while red
    // and blue are 0. The top byte FF must not leak into a channel.
    Out("char_override_color(\"guard\", 4278255360)"); // 0xFF00FF00: green with a top byte
    EXPECT_FLOAT_EQ(first->OverrideColour().g, 1.0f);
    EXPECT_FLOAT_EQ(first->OverrideColour().r + first->OverrideColour().b, 0.0f);
    EXPECT_FLOAT_EQ(first->OverrideColour().a, 1.0f);
    EXPECT_DOUBLE_EQ(Out("char_override_color(\"guard\")"), 3.0);
    EXPECT_EQ(first->ColourOverride(), 0);
    EXPECT_FLOAT_EQ(first->OverrideColour().g, 1.0f);
    EXPECT_DOUBLE_EQ(Out("char_override_color(\"nobody\", 255)"), 0.0);

    // Damage is piercing through "res"; healing answers the amount each.
    Set(*first, "res", 2.0);
    Set(*second, "res", 4.0);
    Set(*bodiless, "res", 1.0);
    // The amount is divided by each one's "res": 8 / 2 = 4, 8 / 4 = 2 and 8 / 1 = 8, together 14.
    // The answer is the damage taken, not the number of characters.
    EXPECT_DOUBLE_EQ(Out("char_damage(\"guard\", 8)"), 4.0 + 2.0 + 8.0);
    EXPECT_FLOAT_EQ(second->Vitals().hurtTotal, 2.0f);
    EXPECT_FLOAT_EQ(dead->Vitals().hurtTotal, 0.0f);
    // Three living guards at 1.5 each make 4.5. The second had 2 of hurt from the damage above and
    // keeps 0.5.
    EXPECT_DOUBLE_EQ(Out("char_heal(\"guard\", 1.5)"), 4.5);
    EXPECT_FLOAT_EQ(second->Vitals().hurtTotal, 0.5f);
    EXPECT_DOUBLE_EQ(Out("char_damage(\"nobody\", 8)"), 0.0);
}

TEST_F(CharCommands, AttributesReadTheBaseAndSettingMakesTheMissingOne) {
    for (CCharacter* c : {first, second, bodiless}) Set(*c, "might", 7.0);
    CStatModifier boost;
    // The modifier multiplies by 2 and adds 1, so a base of 7 has the value 2 * 7 + 1 = 15. That
    // sets base and value apart for the reads below.
    boost.SetTerm(2.0, 1.0);
    first->Attributes().Find("might")->AttachModifier(boost);
    EXPECT_DOUBLE_EQ(first->Attributes().Find("might")->Value(), 15.0);
    EXPECT_DOUBLE_EQ(Out("char_get_attribute(\"guard\", \"might\")"), 7.0); // without the modifier
    EXPECT_DOUBLE_EQ(Out("char_get_attribute(\"guard\", \"luck\")"), -1.0);
    EXPECT_DOUBLE_EQ(Out("char_get_attribute(\"nobody\", \"might\")"), -1.0);
    EXPECT_EQ(first->Attributes().Find("luck"), nullptr); // never made by reading
    EXPECT_TRUE(cmdtest::Boxes().empty());

    EXPECT_DOUBLE_EQ(Out("char_set_attribute(\"guard\", \"might\", 10)"), 3.0);
    // The value 15 was already worked out before the base changed. Getting 2 * 10 + 1 = 21 needs
    // the setter to mark the attribute dirty, and shows that the modifier survived the new base.
    EXPECT_DOUBLE_EQ(first->Attributes().Find("might")->Value(), 21.0); // dirty: recomputed
    EXPECT_DOUBLE_EQ(Out("char_set_attribute(\"guard\", \"luck\", 3)"), 3.0);
    for (CCharacter* c : {first, second, bodiless}) EXPECT_DOUBLE_EQ(c->Attributes().Find("luck")->Value(), 3.0);
    EXPECT_EQ(dead->Attributes().Find("luck"), nullptr);
    // One warning for each living guard that lacked the attribute. The earlier write to "might"
    // adds none, since that one existed.
    EXPECT_EQ(cmdtest::Boxes(), Strings(3, "TStatTracker Warning|luck created from Get() call."));
    EXPECT_DOUBLE_EQ(Out("char_set_attribute(\"nobody\", \"luck\", 3)"), 0.0);
}

// Nothing is updated until the end, so the queues show exactly what the commands recorded, in the
// order of the calls.
TEST_F(CharCommands, ControlCommandsQueueTheirRecordsWithEachFlagForm) {
    // Compares all four parts of a record at once: operation, controller name, parameter text and
    // flag.
    const auto is = [](const CControlCommand& c, int op, const char* name, const char* text, int flag) {
        return c.op == op && c.name == name && c.parameters == text && c.flag == flag;
    };
    EXPECT_DOUBLE_EQ(Out("char_control_push(\"guard\", \"walk\")"), 3.0);
    EXPECT_DOUBLE_EQ(Out("char_control_push(\"guard\", \"hop\", \"*h = 1;\", 1)"), 3.0);
    EXPECT_DOUBLE_EQ(Out("char_control_jump(\"guard\", \"run\", \"run.qel\", 0)"), 3.0);
    EXPECT_DOUBLE_EQ(Out("char_control_jump(\"guard\", \"run\", \"fast\")"), 3.0);
    EXPECT_DOUBLE_EQ(Out("char_control_pop(\"guard\")"), 3.0);
    EXPECT_DOUBLE_EQ(Out("char_control_pop(\"nobody\")"), 0.0);
    // The stored flag is the reverse of the script's fourth argument: 1 there, for text that is
    // itself the script, is stored as 0, while 0 or no argument is stored as 1. A pop has no such
    // argument and stores 0.
    for (CCharacter* c : {first, second, bodiless}) {
        ASSERT_EQ(c->CommandQueue().size(), 5u);
        EXPECT_TRUE(is(c->CommandQueue()[0], CControlCommand::Push, "walk", "", 1));
        EXPECT_TRUE(is(c->CommandQueue()[1], CControlCommand::Push, "hop", "*h = 1;", 0)); // the script itself
        EXPECT_TRUE(is(c->CommandQueue()[2], CControlCommand::Jump, "run", "run.qel", 1));
        EXPECT_TRUE(is(c->CommandQueue()[3], CControlCommand::Jump, "run", "fast", 1));
        EXPECT_TRUE(is(c->CommandQueue()[4], CControlCommand::Pop, "", "", 0));
    }
    EXPECT_TRUE(dead->CommandQueue().empty());

    // The next update applies them: the inline push reaches its controller.
    second->DropControlCommands();
    Out("char_control_push(\"guard\", \"recorder\", \"*speed = 2;\", 1)");
    second->Update(0.01f);
    ASSERT_FALSE(second->Controllers().empty());
    // The back of the list is the top of the stack, where a push puts its controller. The recorder
    // keeps the text it was given, which proves the parameters arrived.
    auto* top = dynamic_cast<RecorderController*>(second->Controllers().back());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->parsedText, "*speed = 2;");
    EXPECT_EQ(top->parsedSource, "inline");
}

TEST_F(CharCommands, ItemsAreMadeKilledAndCountedPerCharacter) {
    // Two files with one base name, one inside the item folder and one above it. The call with
    // "../charm" therefore fails because of where it points and not because no file is there.
    dir.Write("items/charm.itm", "#general\n*name = \"Charm\";\n");
    dir.Write("charm.itm", "#general\n*name = \"Outside\";\n");
    struct Case {
        const char* text;
        double want;
        std::size_t carried; // by each living guard afterwards
    };
    // The rows build on each other and must keep their order. Answers are totals over three
    // guards: 2.9 is cut to 2, so 2 * 3 = 6 are made and each carries 1 + 2 = 3. Without a count
    // one is removed, and asking for 5 when 2 are carried removes 2 each, again 6.
    const Case cases[] = {
        {"char_item_make(\"guard\", \"charm\")", 3, 1},
        {"char_item_make(\"guard\", \"charm\", 2.9)", 6, 3},
        {"char_item_make(\"guard\", \"charm\", -4)", 0, 3},
        {"char_item_make(\"guard\", \"missing\", 3)", 0, 3},
        {"char_item_make(\"guard\", \"../charm\")", 0, 3}, // outside the item folder
        {"char_item_total(\"guard\", \"Charm\")", 9, 3},
        {"char_item_total(\"guard\", \"charm\")", 0, 3}, // counted by the item's own name
        {"char_item_kill(\"guard\", \"Charm\", 0)", 0, 3},
        {"char_item_kill(\"guard\", \"Charm\")", 3, 2},
        {"char_item_kill(\"guard\", \"Charm\", 5)", 6, 0},
        {"char_item_total(\"nobody\", \"Charm\")", 0, 0},
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(Out(k.text), k.want) << k.text;
        for (CCharacter* c : {first, second, bodiless}) EXPECT_EQ(c->Kit().Items().size(), k.carried) << k.text;
        EXPECT_TRUE(dead->Kit().Items().empty());
    }

    // Hostile counts: held to 1000 before they loop or become integers.
    second->SetName("keeper");
    // The new name leaves a single match, so the answer is that character's own number of items.
    // 1e300 is held to 1000 both when making and when removing, and a large negative count removes
    // nothing.
    EXPECT_DOUBLE_EQ(Out("char_item_make(\"keeper\", \"charm\", 1e300)"), 1000.0);
    EXPECT_EQ(second->Kit().Items().size(), 1000u);
    EXPECT_DOUBLE_EQ(Out("char_item_kill(\"keeper\", \"Charm\", -1e300)"), 0.0);
    EXPECT_DOUBLE_EQ(Out("char_item_kill(\"keeper\", \"Charm\", 1e300)"), 1000.0);
    EXPECT_TRUE(second->Kit().Items().empty());
}

// A skill handed out lands in its slot of every living character of the
// name and is selected, whether another slot or that one was selected
// before; a slot the character lacks or a skill no description has
// changes nothing.
TEST_F(CharCommands, SetSkillFillsAndSelectsTheSlot) {
    // Gives an empty string both for an empty slot and for a skill without a description, so
    // callers can compare names without checking for null.
    const auto skillIn = [](const CCharacter* c, std::size_t slot) {
        const CSkill* skill = c->Kit().SkillAt(static_cast<int>(slot));
        return skill && skill->Desc() ? skill->Desc()->name : std::string();
    };
    // The tests use slots 1 and 2, so at least three must exist; with fewer the calls would answer
    // 0 for the wrong reason.
    ASSERT_GE(first->Kit().SlotCount(), 3);
    struct Case {
        const char* text;
        double want;
        const char* slot1; // each living guard's afterwards
        int selected;
    };
    // Each row starts from the state the last one left. Slot 1.7 is cut to 1, replacing "boom"
    // with "flare" in the slot already selected, and the calls that fail after it must leave
    // "flare" there.
    const Case cases[] = {
        {"char_set_skill(\"guard\", 1, \"boom\")", 3, "boom", 1},
        {"char_set_skill(\"guard\", 1.7, \"flare\")", 3, "flare", 1}, // the selected slot again
        {"char_set_skill(\"guard\", 99, \"boom\")", 0, "flare", 1},
        {"char_set_skill(\"guard\", -1, \"boom\")", 0, "flare", 1},
        {"char_set_skill(\"nobody\", 1, \"boom\")", 0, "flare", 1},
    };
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(Out(k.text), k.want) << k.text;
        for (const CCharacter* c : {first, second, bodiless}) {
            EXPECT_EQ(skillIn(c, 1), k.slot1) << k.text;
            EXPECT_EQ(c->Kit().SelectedSkill(), k.selected) << k.text;
            ASSERT_NE(c->Kit().SkillAt(1), nullptr);
            // The selection is kept twice, as the kit's index and as a flag on the skill. A skill
            // replaced in the selected slot is a new one, so the flag has to be set again even
            // though the index does not change.
            EXPECT_EQ(c->Kit().SkillAt(1)->selected, 1) << k.text;
        }
        EXPECT_EQ(skillIn(dead, 1), "") << "the dead take nothing";
    }
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_DOUBLE_EQ(Out("char_set_skill(\"guard\", 2, \"juggling\")"), 0.0);
    // Three guards match but one box appears: an unknown skill is reported once for the call, not
    // once for each character.
    EXPECT_EQ(cmdtest::Boxes(), (Strings{"Skill Desc Error!|juggling is an unrecognized skill identifier."}));
    EXPECT_EQ(first->Kit().SelectedSkill(), 1) << "the selection kept";
    EXPECT_EQ(skillIn(first, 2), "");
}

// An empty skill name takes the slot's skill away from every living
// character of the name, the selection left as it was, and answers how many
// had one there; the talking skill is then handed back with its own call.
TEST_F(CharCommands, SetSkillOfNoNameEmptiesTheSlot) {
    // Filling the slot also selects it, so emptying it next leaves the selection on a slot without
    // a skill. Code that uses the selected skill has to expect null.
    ASSERT_DOUBLE_EQ(Out("char_set_skill(\"guard\", 2, \"boom\")"), 3.0);
    EXPECT_DOUBLE_EQ(Out("char_set_skill(\"guard\", 2, \"\")"), 3.0);
    for (const CCharacter* c : {first, second, bodiless}) {
        EXPECT_EQ(c->Kit().SkillAt(2), nullptr);
        EXPECT_EQ(c->Kit().SelectedSkill(), 2) << "the selection kept";
    }
    // Only characters that lose a skill are counted, so the same call a second time answers 0
    // although all three still match.
    EXPECT_DOUBLE_EQ(Out("char_set_skill(\"guard\", 2, \"\")"), 0.0) << "nothing left to take";
    EXPECT_DOUBLE_EQ(Out("char_set_skill(\"guard\", 0, \"interact\")"), 3.0);
    EXPECT_EQ(first->Kit().SelectedSkill(), 0);
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST_F(CharCommands, MakePlacesOnTheGroundNamesAndHides) {
    // The update of a hidden one reads "attract" and "health".
    dir.Write("npc/wanderer.npc", "#general\n*name = \"wanderer\";\n*rad = 0.4;\n#attribute \"attract\";\n#base 1.0;\n"
                                  "#attribute \"health\";\n#base 50.0;\n");
    // A dip under (10, 20), so standing on the ground there is not standing
    // where the world put it first.
    world.EditTerrain().RaiseGround(10, 20, -3000.0f);
    const float ground = world.GroundHeight(10.0f, 20.0f);
    // If the dip had not been made, the height check below could not tell a character put on the
    // ground from one left at its first height.
    ASSERT_LT(ground, world.GroundHeight(0.0f, 0.0f));

    const std::size_t before = world.Characters().size();
    EXPECT_DOUBLE_EQ(Out("char_make(\"wanderer\", 10, 20)"), 1.0);
    ASSERT_EQ(world.Characters().size(), before + 1);
    auto* made = dynamic_cast<CCharacter*>(world.Characters().back());
    EXPECT_EQ(made->Name(), "wanderer");
    EXPECT_EQ(made->Profile().cName, "wanderer");
    EXPECT_FLOAT_EQ(made->GetX(), 10.0f);
    EXPECT_FLOAT_EQ(made->GetY(), 20.0f);
    EXPECT_FLOAT_EQ(made->GetZ(), ground);
    EXPECT_EQ(made->Active(), 1);
    EXPECT_EQ(made->RenderPart().Owner(), &world.Scene());

    // The fourth argument becomes the c_name while the name still comes from the file. The fifth,
    // when not 0, hides the character.
    EXPECT_DOUBLE_EQ(Out("char_make(\"wanderer\", 3, 4, \"Old Tom\", 1)"), 1.0);
    auto* hidden = dynamic_cast<CCharacter*>(world.Characters().back());
    EXPECT_EQ(hidden->Profile().cName, "Old Tom");
    // Hiding takes the character out of each system separately: collision of the character and of
    // its shape, the scene that draws it, the push part's owner, and its active flag. It stays in
    // the world's list.
    EXPECT_FALSE(hidden->collides);
    EXPECT_FALSE(hidden->shape->collides);
    EXPECT_NE(hidden->RenderPart().Owner(), &world.Scene());
    EXPECT_EQ(hidden->PushPart().owner, nullptr);
    EXPECT_EQ(hidden->Active(), 0);
    EXPECT_DOUBLE_EQ(Out("char_make(\"wanderer\", 5, 6, \"Quiet\", 0)"), 1.0);
    EXPECT_EQ(dynamic_cast<CCharacter*>(world.Characters().back())->Active(), 1); // 0: not hidden
    // Still found by its name (after the one made first).
    hidden->SetName("Tom");
    EXPECT_DOUBLE_EQ(Out("char_get_x(\"Tom\")"), 3.0);
    EXPECT_EQ(cmdtest::Boxes(), Strings{});

    // A world holding the most characters scripts may fill it with refuses
    // the next.
    while (world.Characters().size() < kMostWorldObjects) world.MakeCharacter(0);
    ClearMessageBoxJournal();
    cmdtest::RunForOut("char_make(\"wanderer\", 1, 2);");
    EXPECT_EQ(cmdtest::Boxes(), Strings{"QEL Parsing Error|QEL char_make: Too Many Objects In The World."});
    // The check comes before anything is made: a refused call leaves no half-made character
    // behind.
    EXPECT_EQ(world.Characters().size(), kMostWorldObjects);
    while (world.Characters().size() > before + 3) world.DeleteObject(world.Characters().back());

    // A file that does not load: the character stays with its defaults, named
    // for the script, its record naming no file, so it reads back.
    for (const char* file : {"nobody", "../wanderer"}) {
        // The answer is 0 for a file that is missing or outside the folder, yet a character has
        // been added, so 0 does not mean that the world is unchanged.
        ClearMessageBoxJournal();
        EXPECT_DOUBLE_EQ(Out(std::string("char_make(\"") + file + "\", 1, 2)"), 0.0) << file;
        auto* kept = dynamic_cast<CCharacter*>(world.Characters().back());
        EXPECT_EQ(kept->Name(), "Veska");
        EXPECT_EQ(kept->Profile().cName, file);
        EXPECT_EQ(kept->Profile().npcName, "");
        EXPECT_EQ(cmdtest::Boxes().size(), 1u) << "the file's own box";
        std::stringstream record;
        // Saves the character and reads it into a fresh one, which would fail if the record still
        // named a file that can't be loaded.
        ASSERT_TRUE(kept->Save(record));
        CCharacter copy;
        EXPECT_TRUE(copy.Load(record)) << file;
        EXPECT_EQ(copy.Profile().cName, file);
    }
}

TEST_F(CharCommands, CloneCopiesTheFirstOfItsCNameDeadOrNot) {
    // The source is the dead guard, and the copy must be alive and active: name and c_name are
    // taken over, the dead state is not.
    EXPECT_DOUBLE_EQ(Out("char_clone(\"ghost\", 12, 13)"), 1.0);
    auto* copy = dynamic_cast<CCharacter*>(world.Characters().back());
    EXPECT_EQ(copy->Name(), "guard");
    EXPECT_EQ(copy->Profile().cName, "ghost");
    EXPECT_FALSE(copy->IsDead());
    EXPECT_EQ(copy->Active(), 1);
    EXPECT_FLOAT_EQ(copy->GetX(), 12.0f);
    EXPECT_FLOAT_EQ(copy->GetY(), 13.0f);
    EXPECT_FLOAT_EQ(copy->GetZ(), world.GroundHeight(12.0f, 13.0f));

    // A later clone of that c_name copies the earlier of the two: the dead one.
    dead->Attributes().Insert("mark").base = 1.0;
    Out("char_clone(\"ghost\", 2, 3, \"Shade\")");
    auto* again = dynamic_cast<CCharacter*>(world.Characters().back());
    EXPECT_EQ(again->Profile().cName, "Shade");
    EXPECT_NE(again->Attributes().Find("mark"), nullptr);
    EXPECT_DOUBLE_EQ(Out("char_clone(\"Shade\", 1, 1)"), 1.0);
    EXPECT_DOUBLE_EQ(Out("char_clone(\"nobody\", 1, 1)"), 0.0);
    EXPECT_DOUBLE_EQ(Out("char_clone(\"guard\", 1, 1)"), 0.0); // by c_name, not by name
}

TEST_F(CharCommands, KillMarksEveryLivingOneAndTheWorldRemovesThem) {
    Make("guard", 20.0f, 20.0f);
    // Five characters now: the four of the fixture, one of them dead already, and the one just
    // made.
    const std::size_t before = world.Characters().size();
    // Four living guards are killed but the answer is 1, for a match found and not for a count.
    // The second call finds none, as the dead are passed over even while still listed.
    EXPECT_DOUBLE_EQ(Out("char_kill(\"guard\")"), 1.0);
    for (CCharacter* c : {first, second, bodiless}) EXPECT_TRUE(c->IsDead() && c->shape->dead);
    EXPECT_DOUBLE_EQ(Out("char_kill(\"guard\")"), 0.0);
    EXPECT_DOUBLE_EQ(Out("char_get_x(\"guard\")"), 0.0);
    // One collision step clears out the dead, the guard marked in the set-up among them, which
    // makes five. The fixture's pointers are not used after this.
    Step(0.01f);
    EXPECT_EQ(world.Characters().size(), before - 5);
}
