// Skill descriptions read from files in a temporary data folder, and a
// test skill type run frame by frame on a character that records the damage
// it is dealt: the activation schemes, light brackets, leaks and costs, and
// the attribute modifiers a skill keeps in force.
#include "characters/skill.h"

#include "script/property_binder.h"
#include "script/qel_command_table.h"
#include "tests/characters/character_fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using charfx::Boxes;
using charfx::Strings;

// What the test type's skills did, in order: "A" activated, "D" deactivated.
std::string g_events;

// Each switch appends one letter to the shared log, so a test can see both whether a skill
// switched and in what order. A frame that ends and restarts the skill would read "DA".
class LoggingSkill : public CSkill {
protected:
    void OnActivate() override { g_events += "A"; }
    void OnDeactivate() override { g_events += "D"; }
};

class TestSkillDesc : public CSkillDesc {
public:
    float power = 0.0f;
    // Counts completed loads: it goes up once per AfterLoad call, so a description loaded twice
    // reads 2 and one whose load failed stays at 0.
    int afterLoads = 0;

protected:
    // Adds the type's own key to those of the base description, so a file can set *power next to
    // the common keys.
    void BindTypeKeys(PropertyBinder& binder) override { binder.BindFloat("power", &power); }
    void AfterLoad() override { ++afterLoads; }
    CSkill* NewSkill() override { return new LoggingSkill; }
};

// A character whose damage is only written down.
class RecordingCharacter : public CCharacter {
public:
    // Hands the amount back without touching the health stat, so the recorded list is the sole
    // effect of a hit and no test can kill the character by leaking.
    float TakeDamage(float amount, DamageType kind) override {
        damage.push_back(amount);
        // Kinds are ORed together over all hits, so a final 0 proves that no hit carried a kind.
        kinds |= kind;
        return amount;
    }
    std::vector<float> damage;
    DamageType kinds = 0;
};

class SkillTest : public charfx::CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        // Points skill loading at the temporary folder. The base set-up runs first, and TearDown
        // undoes the two in reverse order.
        charfx::SetStringVar("path_skill", dir.Path() + "skills/");
        // The log is a global that outlives each fixture, so letters left by an earlier test have
        // to go.
        g_events.clear();
    }
    void TearDown() override {
        GlobalVars().Remove("path_skill");
        CharacterTest::TearDown();
    }
    void WriteSkill(const std::string& name, const std::string& text) {
        dir.Write("skills/" + name + ".qel", text);
    }
    // Loads text as the description "t" from a fresh file.
    bool LoadText(TestSkillDesc& desc, const std::string& text) {
        WriteSkill("t", text);
        // Emptied just before the load, so what the journal holds afterwards comes from this load
        // alone, even when a test loads several texts in a row.
        ClearMessageBoxJournal();
        return desc.Load("t");
    }
    // Picks out the boxes with the script parser's caption and returns their texts in order. Boxes
    // with another caption, such as the one for a bad global variable, are left out.
    static std::vector<std::string> ScriptErrors() {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& r : MessageBoxJournal())
            if (r.caption == "QEL Parsing Error") texts.push_back(r.text);
        return texts;
    }
};

TEST_F(SkillTest, AnEmptyFileKeepsTheDefaultsAndTheLoadRunsAfterLoad) {
    TestSkillDesc desc;
    ASSERT_TRUE(LoadText(desc, ""));
    EXPECT_EQ(desc.name, "t");
    EXPECT_EQ(desc.activationScheme, CSkillDesc::kCustom);
    EXPECT_FLOAT_EQ(desc.activeTime, -1.0f);
    EXPECT_EQ(desc.minLightBracket, -1);
    EXPECT_EQ(desc.maxLightBracket, -1);
    for (float v : {desc.activeLightLeak, desc.activeHealthLeak, desc.continuousLightLeak, desc.continuousHealthLeak,
                    desc.lightActivationCost, desc.healthActivationCost})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(desc.afterLoads, 1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SkillTest, EveryKeyAndTheTypesOwnKeysAreRead) {
    TestSkillDesc desc;
    // The six leak and cost keys get the distinct values 1 to 6, so a key bound to the wrong field
    // shows up as a number out of place.
    ASSERT_TRUE(LoadText(desc, "*help_message = \"helps\"; *icon = \"x.tga\";"
                               "*active_light_leak = 1; *active_health_leak = 2; *continuous_light_leak = 3;"
                               "*continuous_health_leak = 4; *light_activation_cost = 5; *health_activation_cost = 6;"
                               "*active_time = 2.5; *min_light_bracket = 2; *max_light_bracket = 4;"
                               "*animations = { \"cast\", \"wave\" }; *power = 9;"
                               "add_active_att_modifier( \"speed\", 2, 1 );"
                               "add_continuous_att_modifier( \"res\", 0.5, 3 );"));
    EXPECT_EQ(desc.helpMessage, "helps");
    EXPECT_EQ((std::vector<float>{desc.activeLightLeak, desc.activeHealthLeak, desc.continuousLightLeak,
                                  desc.continuousHealthLeak, desc.lightActivationCost, desc.healthActivationCost}),
              (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_FLOAT_EQ(desc.activeTime, 2.5f);
    EXPECT_EQ(desc.minLightBracket, 2);
    EXPECT_EQ(desc.maxLightBracket, 4);
    EXPECT_EQ(desc.animations, (Strings{"cast", "wave"}));
    EXPECT_FLOAT_EQ(desc.power, 9.0f);
    ASSERT_EQ(desc.activeModifiers.size(), 1u);
    EXPECT_EQ(desc.activeModifiers[0].attribute, "speed");
    ASSERT_EQ(desc.continuousModifiers.size(), 1u);
    EXPECT_FLOAT_EQ(desc.continuousModifiers[0].mult, 0.5f);
    EXPECT_FLOAT_EQ(desc.continuousModifiers[0].add, 3.0f);
}

TEST_F(SkillTest, TheSchemeIsLowerCasedForAToZAndComparedExactly) {
    struct Case {
        const char* text;
        // The expected value is 3 wherever the text is refused, because the scheme set by the
        // earlier "timed" load has to survive.
        std::int32_t scheme; // after a "timed" load
        bool refused;
    };
    const Case cases[] = {
        {"toggle", 1, false}, {"HOLD", 2, false}, {"Timed", 3, false}, {"cUsToM", 4, false},
        {"hold ", 3, true},   {" hold", 3, true}, {"", 3, true},       {"h\xC3\x96ld", 3, true},
    };
    const std::string message = "SkillDescLoading Error:\n"
                                "  activation_scheme string must be one of the following values:\n"
                                "    \"toggle\"\n    \"hold\"\n    \"timed\"\n    \"custom\"";
    for (const Case& c : cases) {
        TestSkillDesc desc;
        ASSERT_TRUE(LoadText(desc, "*activation_scheme = \"timed\";"));
        // Loads into the same description a second time. A refused scheme reports its message but
        // does not fail the load, so AfterLoad still runs and the count reaches 2.
        ASSERT_TRUE(LoadText(desc, std::string("*activation_scheme = \"") + c.text + "\";"));
        EXPECT_EQ(desc.activationScheme, c.scheme) << c.text;
        EXPECT_EQ(ScriptErrors(), c.refused ? Strings{message} : Strings{}) << c.text;
        EXPECT_EQ(desc.afterLoads, 2) << c.text;
    }
}

TEST_F(SkillTest, BadModifierCallsReportTheirFaultAndAddNothing) {
    struct Case {
        const char* call;
        const char* fault;
    };
    const Case cases[] = {
        {"add_active_att_modifier( \"speed\", 2 );", "Requires Exactly 3 Arguments."},
        {"add_continuous_att_modifier( \"speed\", 2, 1, 0 );", "Requires Exactly 3 Arguments."},
        {"add_active_att_modifier( 1, 2, 1 );", "Arg 1 Not An Attribute Name."},
        {"add_continuous_att_modifier( \"speed\", \"2\", 1 );", "Arg 2 Not A Number."},
        {"add_active_att_modifier( \"speed\", 2, \"1\" );", "Arg 3 Not A Number."},
    };
    for (const Case& c : cases) {
        TestSkillDesc desc;
        LoadText(desc, c.call);
        // Both commands report under one shared prefix, so the expected text is the same whichever
        // of them was called. The exact list also proves that a bad call reports one fault, not
        // several.
        EXPECT_EQ(ScriptErrors(), Strings{std::string("QEL add_***_att_modifer: ") + c.fault}) << c.call;
        EXPECT_TRUE(desc.activeModifiers.empty() && desc.continuousModifiers.empty()) << c.call;
    }
    // Outside a description's load the commands do not exist.
    TestSkillDesc desc;
    ASSERT_TRUE(LoadText(desc, "add_active_att_modifier( \"speed\", 2, 1 );"));
    CommandTable other;
    PropertyBinder none;
    // Runs the same statement through a separate command table once the load is over. The
    // description still has one modifier and not two, so the command was tied to the load.
    other.RunScriptText("add_active_att_modifier( \"speed\", 2, 1 );", none);
    EXPECT_EQ(desc.activeModifiers.size(), 1u);
}

TEST_F(SkillTest, AFailedLoadKeepsWhatRanAndSkipsTheSchemeAndAfterLoad) {
    // A statement that cannot be read stops the file.
    TestSkillDesc broken;
    EXPECT_FALSE(LoadText(broken, "*active_time = 2.0; *activation_scheme = \"hold\"; *power = (;"));
    EXPECT_FLOAT_EQ(broken.activeTime, 2.0f);
    // The scheme statement comes before the broken one and still has no effect: its string is
    // turned into a scheme only after the whole file has been read. The plain number for
    // active_time is stored at once and stays.
    EXPECT_EQ(broken.activationScheme, CSkillDesc::kCustom);
    EXPECT_EQ(broken.afterLoads, 0);

    // A missing file.
    TestSkillDesc missing;
    ClearMessageBoxJournal();
    EXPECT_FALSE(missing.Load("absent"));
    EXPECT_EQ(ScriptErrors(), Strings{"Could Not Open " + dir.Path() + "skills/absent.qel."});
    EXPECT_EQ(missing.afterLoads, 0);

    // No path_skill (or one of the wrong type): its box, and no file is tried.
    for (bool mistyped : {false, true}) {
        // Removed in both rounds, so the second starts without the string variable before a float
        // takes its name.
        GlobalVars().Remove("path_skill");
        if (mistyped) charfx::SetFloatVar("path_skill", 1.0f);
        // The file is there to be read, so the failure can only come from the variable. Exactly
        // one box then shows that no attempt to open a file followed.
        WriteSkill("t", "*power = 3;");
        TestSkillDesc desc;
        ClearMessageBoxJournal();
        EXPECT_FALSE(desc.Load("t"));
        ASSERT_EQ(MessageBoxJournal().size(), 1u);
        EXPECT_EQ(MessageBoxJournal()[0].caption, "Global Var Error");
        EXPECT_EQ(desc.afterLoads, 0);
    }
}

TEST_F(SkillTest, UnknownIdentifiersFindNothingAfterTheirBox) {
    EXPECT_EQ(FindSkillDesc("none"), nullptr);
    // Boxes() gives each entry as caption and text joined by a bar.
    EXPECT_EQ(Boxes(), Strings{"Skill Desc Error!|none is an unrecognized skill identifier."});
    ClearMessageBoxJournal();
    ASSERT_NE(FindSkillDesc("interact"), nullptr);
    EXPECT_EQ(FindSkillDesc("interact")->name, "interact");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SkillTest, ShutDownFreesTheDescriptionsButAStartUpAfterItHasEveryType) {
    FreeAllSkillDescs();
    // The lookup right after freeing has to build the descriptions again. The pointer is compared
    // only with a second lookup made after the freeing, since one taken earlier would dangle.
    CSkillDesc* interact = FindSkillDesc("interact");
    ASSERT_NE(interact, nullptr);
    EXPECT_EQ(interact->name, "interact");
    EXPECT_EQ(FindSkillDesc("interact"), interact);
    EXPECT_TRUE(Boxes().empty());
}

// ---- skills on a character

class SkillFrameTest : public SkillTest {
protected:
    void SetUp() override {
        SkillTest::SetUp();
        character = std::make_unique<RecordingCharacter>();
        character->Attributes().Insert("health").base = 100.0;
    }
    // A new skill of desc for the character.
    CSkill* Make() {
        // The new skill is created before reset destroys the old one, so for a moment both belong
        // to the description and the character. Tests that need the old skill gone first reset it
        // themselves.
        skill.reset(desc.CreateSkill(character.get()));
        return skill.get();
    }

    struct Frame {
        int selected, trigger;
        bool active;      // after the update
        const char* events; // what the update switched
    };
    // Runs the frames at dt 0.1, checking each.
    void Run(const std::vector<Frame>& frames, const std::string& label) {
        // An existing skill is carried on with, so consecutive runs share its active state and
        // timer. Only the first run, or one after a reset, starts with a fresh skill.
        CSkill* s = skill ? skill.get() : Make();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            g_events.clear();
            s->selected = static_cast<std::uint8_t>(frames[i].selected);
            s->trigger = static_cast<std::uint8_t>(frames[i].trigger);
            s->Update(0.1f);
            EXPECT_EQ(s->IsActive(), frames[i].active) << label << " frame " << i;
            EXPECT_EQ(g_events, frames[i].events) << label << " frame " << i;
            // Update consumes the trigger, so a held button has to be written again before every
            // frame, as this loop does.
            EXPECT_EQ(s->trigger, 0) << label << " frame " << i;
        }
    }

    // Declared first and so destroyed last: a skill takes itself off its description when it ends,
    // which needs the description to be alive still.
    TestSkillDesc desc;
    std::unique_ptr<RecordingCharacter> character;
    std::unique_ptr<CSkill> skill; // declared after the character: goes first
};

TEST_F(SkillFrameTest, HoldIsActiveWhileSelectedAndTriggered) {
    desc.activationScheme = CSkillDesc::kHold;
    // Both inputs are needed throughout. In the fifth frame a trigger without selection starts
    // nothing, and in the last one losing the selection ends the skill although the trigger is
    // still held.
    Run({{1, 0, false, ""},
         {1, 1, true, "A"},
         {1, 1, true, ""},
         {1, 0, false, "D"},
         {0, 1, false, ""},
         {1, 1, true, "A"},
         {0, 1, false, "D"}},
        "hold");
}

TEST_F(SkillFrameTest, TimedRunsOutItsTimeWhateverTheTrigger) {
    desc.activationScheme = CSkillDesc::kTimed;
    desc.activeTime = 0.25f;
    // The time is checked before the frame's dt is added, and the activating frame counts towards
    // it. The fifth frame finds 0.3 beyond 0.25 and switches off, so the skill overruns its set
    // time by part of a frame.
    Run({{0, 1, false, ""},
         {1, 1, true, "A"}, // 0.1
         {0, 0, true, ""},  // 0.2
         {0, 0, true, ""},  // 0.3: 0.2 was not beyond 0.25
         {0, 0, false, "D"},
         {1, 1, true, "A"}},
        "timed");
    // The second activation restarted the timer: it holds one frame's dt, not the earlier 0.3 plus
    // 0.1.
    EXPECT_NEAR(skill->activeTime, 0.1f, 1e-6f);

    // The default length: active for exactly one frame at a time.
    desc.activeTime = -1.0f;
    // The old skill is still active from the last frame. Kept, it would deactivate in the first
    // frame of the next run, where an activation is expected.
    skill.reset();
    // Any elapsed time is beyond -1, so the frame after an activation ends it even with the
    // trigger held. That frame does not start it again; the next one can.
    Run({{1, 1, true, "A"}, {1, 1, false, "D"}, {1, 1, true, "A"}, {1, 0, false, "D"}}, "timed -1");
}

TEST_F(SkillFrameTest, ToggleSwitchesOnTheFirstFrameOfAPress) {
    desc.activationScheme = CSkillDesc::kToggle;
    // A press counts only when the frame before had no trigger, so holding the button does not
    // flip the skill back and forth. The release before the last activation makes that press a new
    // one.
    Run({{1, 1, true, "A"},
         {1, 1, true, ""}, // still held
         {1, 0, true, ""},
         {1, 1, false, "D"},
         {1, 0, false, ""},
         {0, 1, false, ""}, // not selected
         {0, 0, false, ""},
         {1, 1, true, "A"},
         {0, 0, true, ""}}, // deselecting leaves it on
        "toggle");
}

TEST_F(SkillFrameTest, CustomLeavesSwitchingToTheType) {
    // No scheme is set here because a new description starts out as custom.
    Run({{1, 1, false, ""}, {0, 1, false, ""}}, "custom");
    skill->Activate();
    // The log is cleared before the frame's update, so the "A" from the direct Activate call is
    // not seen. The empty entry means that the update itself switched nothing.
    Run({{0, 0, true, ""}}, "custom on");
}

TEST_F(SkillFrameTest, LightBracketsAllowAndEndActivation) {
    charfx::SetNumberVar("ch_light_max", 100.0);
    charfx::SetNumberVar("ch_light_brackets", 5.0); // brackets of 20
    // Made anew so that it is constructed with both variables in place. No skill exists yet, so
    // none is left pointing at the character being replaced.
    character = std::make_unique<RecordingCharacter>();
    struct Case {
        float level;
        // Bracket numbers start at 1 and both limits are inclusive; -1 means no limit. Level 19.9
        // is in bracket 1 and 20 in bracket 2, while 100 and 500 both count as bracket 5, the top
        // one.
        int min, max;
        bool allowed;
    };
    const Case cases[] = {
        {0.0f, 1, 1, true},    {19.9f, 2, -1, false}, {20.0f, 2, -1, true},  {59.9f, -1, 3, true},
        {60.0f, -1, 3, false}, {100.0f, 5, 5, true},  {500.0f, -1, 5, true}, {0.0f, -1, -1, true},
    };
    for (const Case& c : cases) {
        character->Emitter().level = c.level;
        desc.minLightBracket = c.min;
        desc.maxLightBracket = c.max;
        EXPECT_EQ(desc.CanActivate(*character), c.allowed) << c.level << " " << c.min << " " << c.max;
    }

    // Falling from bracket 3 to 2 while active ends a hold skill that needs 3.
    desc.activationScheme = CSkillDesc::kHold;
    desc.minLightBracket = 3;
    desc.maxLightBracket = -1;
    character->Emitter().level = 45.0f;
    Run({{1, 1, true, "A"}}, "bright");
    character->Emitter().level = 39.0f;
    // Level 39 lies in bracket 2, below the 3 required. The second frame shows that selection and
    // trigger cannot bring the skill back while the light is too low.
    Run({{1, 1, false, "D"}, {1, 1, false, ""}}, "dim");
}

TEST_F(SkillFrameTest, LeaksAndCostsHurtTheCharacter) {
    desc.activationScheme = CSkillDesc::kHold;
    desc.continuousHealthLeak = 1.0f;
    desc.activeHealthLeak = 2.0f;
    Run({{1, 0, false, ""}, {1, 1, true, "A"}, {1, 0, false, "D"}}, "leaks");
    // Inactive: the continuous leak; activating: the cost (0 too), both
    // leaks; deactivated: the continuous leak only. No damage kind.
    const std::vector<float> expected{0.1f, 0.0f, 0.1f, 0.2f, 0.1f};
    // The order matters as well as the amounts: on the activating frame the cost comes first, then
    // the continuous leak, then the active one. Leaks are scaled by dt, so 2 a second gives 0.2
    // here, while the cost is not.
    ASSERT_EQ(character->damage.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(character->damage[i], expected[i], 1e-6f) << i;
    EXPECT_EQ(character->kinds, 0u);

    character->damage.clear();
    desc.healthActivationCost = 7.5f;
    desc.continuousHealthLeak = desc.activeHealthLeak = 0.0f;
    // The cost is charged once, on activation, and the held frame adds nothing. The single entry
    // also shows that a leak of zero deals no hit at all, unlike a cost of zero, which was
    // recorded above.
    Run({{1, 1, true, "A"}, {1, 1, true, ""}}, "cost");
    EXPECT_EQ(character->damage, std::vector<float>{7.5f});
}

TEST_F(SkillFrameTest, ModifiersApplyInOrderAndEndWithTheirSkill) {
    // The reference is read again after "power" has been added, so the tracker must not move its
    // stats when it grows.
    CStat& speed = character->Attributes().Insert("speed");
    speed.base = 3.0;
    // The base is written directly, so the stat is marked by hand as needing a new value.
    speed.dirty = true;
    desc.continuousModifiers = {{"speed", 2.0f, 1.0f}};
    desc.activeModifiers = {{"speed", 2.0f, 0.0f}, {"speed", 1.0f, 5.0f}, {"power", 1.0f, 4.0f}};
    desc.activationScheme = CSkillDesc::kHold;
    // Continuous modifiers take hold when the skill is created, before any update, so they have to
    // be in the description by now.
    Make();
    EXPECT_DOUBLE_EQ(speed.Value(), 7.0); // 3 * 2 + 1
    ClearMessageBoxJournal();
    Run({{1, 1, true, "A"}}, "on");
    EXPECT_DOUBLE_EQ(speed.Value(), 19.0); // (7 * 2) + 5, in that order
    // A stat the character lacks is made after the tracker's warning.
    EXPECT_DOUBLE_EQ(character->Attributes().Get("power").Value(), 4.0);
    EXPECT_EQ(Boxes(), Strings{"TStatTracker Warning|power created from Get() call."});
    Run({{1, 0, false, "D"}}, "off");
    EXPECT_DOUBLE_EQ(speed.Value(), 7.0);
    // The stat stays in the tracker once created, but without the modifier it falls back to its
    // base of 0.
    EXPECT_DOUBLE_EQ(character->Attributes().Get("power").Value(), 0.0);
    Run({{1, 1, true, "A"}}, "on again");
    // The same 19 as the first time, so switching off left nothing behind that could pile up.
    EXPECT_DOUBLE_EQ(speed.Value(), 19.0);
    skill.reset(); // the skill's end ends both kinds
    EXPECT_DOUBLE_EQ(speed.Value(), 3.0);
    EXPECT_TRUE(desc.Empty());
}

TEST_F(SkillFrameTest, ASkillWithoutItsDescriptionDoesNothing) {
    desc.activationScheme = CSkillDesc::kHold;
    desc.continuousHealthLeak = 1.0f;
    Make();
    // Cuts the link while the skill lives on. With the description in place, the update below
    // would have leaked 0.1 health and activated the skill.
    desc.Remove(skill.get());
    skill->selected = skill->trigger = 1;
    skill->Update(0.1f);
    skill->Activate();
    EXPECT_FALSE(skill->IsActive());
    // The update returned before reaching the step that clears the trigger.
    EXPECT_EQ(skill->trigger, 1);
    EXPECT_TRUE(character->damage.empty());
}

} // namespace
