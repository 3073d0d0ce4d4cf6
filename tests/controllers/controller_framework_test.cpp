// The controller framework: kinds found by name in the registry, the control
// command's saved form, the queued stack changes a character applies at the
// start of its update, and parameter texts run with their keys bound.
#include "controllers/internal/controller_kinds.h"

#include "characters/character.h"
#include "platform/msgbox.h"
#include "script/script_instance.h"
#include "tests/characters/character_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Counts its updates; the order of every kind's updates goes to one log.
std::vector<std::string> g_updates;

class CountingController : public CController {
public:
    using CController::CController;
    void Update(float) override { g_updates.push_back(parameters); }
};

// Three keys bound the way every kind binds them.
class KeyedController : public CController {
public:
    using CController::CController;
    bool ParseParameters(const std::string& text, const std::string&) override {
        CScriptInstance instance;
        RegisterThisCommands(instance);
        instance.BindFloatProperty(&first, "first");
        instance.BindFloatProperty(&second, "second");
        instance.BindStringProperty(&third, "third");
        return RunParameterText(instance, text);
    }
    float first = 1.0f;
    float second = 2.0f;
    std::string third = "three";
};

class NullFactory : public CControllerFactory {
public:
    CController* Create(CCharacter*) const override { return nullptr; }
};

const TControllerRegistrar<CountingController> s_counting("counting");
const TControllerRegistrar<KeyedController> s_keyed("keyed");
const NullFactory s_nullFactory;

class ControllerFrameworkTest : public charfx::CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        g_updates.clear();
    }
    void TearDown() override {
        g_ThisCharacter = nullptr;
        CharacterTest::TearDown();
    }
    // A character without a world whose update reads only attributes it has.
    static void Prepare(CCharacter& c) {
        for (const char* attribute : {"attract", "speed", "health"}) c.Attributes().Insert(attribute);
    }
    // The script engine's reports.
    static std::vector<std::string> ScriptErrors() {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& r : MessageBoxJournal())
            if (r.caption == "QEL Parsing Error") texts.push_back(r.text);
        return texts;
    }

    static std::string Stack(const CCharacter& c) {
        std::string names;
        for (const CController* controller : c.Controllers())
            names += controller->name + "/" + controller->parameters + " ";
        return names;
    }
};

TEST_F(ControllerFrameworkTest, TheRegistryFindsKindsByExactNameAndKeepsTheLaterOfTwo) {
    EXPECT_NE(ControllerRegistry::Find("human"), nullptr);
    EXPECT_NE(ControllerRegistry::Find("stun"), nullptr);
    EXPECT_NE(ControllerRegistry::Find("do nothing"), nullptr);
    EXPECT_EQ(ControllerRegistry::Find("Human"), nullptr);
    EXPECT_EQ(ControllerRegistry::Find(""), nullptr);

    ControllerRegistry::Register("twice", &TControllerRegistrar<CountingController>::factory);
    ControllerRegistry::Register("twice", &TControllerRegistrar<CStunController>::factory);
    CCharacter c;
    Prepare(c);
    c.QueuePushControl("twice", "", 0);
    c.Update(0.0f);
    ASSERT_EQ(c.Controllers().size(), 1u);
    EXPECT_NE(dynamic_cast<CStunController*>(c.Controllers()[0]), nullptr);
}

TEST_F(ControllerFrameworkTest, UnknownNamesAndNullFactoriesChangeNothingAndShowNothing) {
    ControllerRegistry::Register("refuses", &s_nullFactory);
    CCharacter c;
    Prepare(c);
    c.QueuePushControl("counting", "bottom", 0);
    c.QueuePushControl("nobody", "", 0);
    c.QueuePushControl("refuses", "", 0);
    c.Update(0.0f);
    EXPECT_EQ(Stack(c), "counting/bottom ");
    // A jump removes the top even when nothing takes its place.
    c.QueueControl(CControlCommand::Jump, "refuses", "", 0);
    c.Update(0.0f);
    EXPECT_EQ(Stack(c), "");
    EXPECT_TRUE(MessageBoxJournal().empty()) << MessageBoxJournal()[0].text;
}

TEST_F(ControllerFrameworkTest, QueuedChangesApplyInOrderAtTheStartOfTheNextUpdate) {
    CCharacter c;
    Prepare(c);
    // Jump and pop on an empty stack drop the whole command: the jump makes nothing.
    c.QueueControl(CControlCommand::Pop, "", "", 0);
    c.QueueControl(CControlCommand::Jump, "counting", "jumped", 0);
    c.Update(0.1f);
    EXPECT_EQ(Stack(c), "");

    c.QueuePushControl("counting", "a", 0);
    c.QueuePushControl("counting", "b", 0);
    c.Update(0.1f);
    EXPECT_EQ(Stack(c), "counting/a counting/b ");
    // A pop then a push in one frame: b never runs again, c runs at once.
    c.QueuePopControl();
    c.QueuePushControl("counting", "c", 0);
    EXPECT_EQ(Stack(c), "counting/a counting/b "); // nothing changes before the update
    c.Update(0.1f);
    c.Update(0.1f);
    EXPECT_EQ(Stack(c), "counting/a counting/c ");
    EXPECT_EQ(g_updates, (std::vector<std::string>{"b", "c", "c"}));

    // Inactive: the queue is applied, no controller runs.
    c.SetActive(0);
    c.QueuePopControl();
    c.Update(0.1f);
    EXPECT_EQ(Stack(c), "counting/a ");
    EXPECT_EQ(g_updates.size(), 3u);
}

TEST_F(ControllerFrameworkTest, TheSavedFormWritesTheFlagAsALeadingZeroByteOnly) {
    struct Case {
        std::uint8_t flag;
        std::string bytes;
    };
    const Case cases[] = {{0, std::string("\0stun\0*time = 2;\0", 17)}, {1, std::string("stun\0hop\0", 9)}};
    for (const Case& k : cases) {
        // The op is not written: a pop and a push of the same names save alike.
        for (std::int32_t op : {CControlCommand::Push, CControlCommand::Pop}) {
            const CControlCommand command(op, "stun", k.flag ? "hop" : "*time = 2;", k.flag);
            std::ostringstream out;
            ASSERT_TRUE(command.Write(out));
            EXPECT_EQ(out.str(), k.bytes);
        }
        CControlCommand back(CControlCommand::Pop, "old", "kept", 7);
        std::istringstream in(k.bytes);
        ASSERT_TRUE(back.Read(in));
        EXPECT_EQ(back.flag, k.flag);
        EXPECT_EQ(back.name, "stun");
        EXPECT_EQ(back.parameters, k.flag ? "hop" : "*time = 2;");
        EXPECT_EQ(back.op, CControlCommand::Pop);
        // Every cut record fails and leaves the command as it was.
        for (std::size_t n = 0; n < k.bytes.size(); ++n) {
            CControlCommand cut(CControlCommand::Push, "old", "kept", 0);
            std::istringstream part(k.bytes.substr(0, n));
            EXPECT_FALSE(cut.Read(part)) << n;
            EXPECT_EQ(cut.name + "|" + cut.parameters, "old|kept") << n;
            EXPECT_EQ(cut.flag, 0) << n;
        }
    }
    // A name longer than any record may carry is refused.
    std::istringstream huge(std::string(1, '\0') + std::string(CControlCommand::kLongestText + 1, 'n') +
                            std::string(2, '\0'));
    CControlCommand refused;
    EXPECT_FALSE(refused.Read(huge));
    EXPECT_TRUE(refused.name.empty());
}

TEST_F(ControllerFrameworkTest, AFailingStatementIsReportedAndEndsTheRunWhichStillSucceeds) {
    struct Case {
        const char* text;
        float first, second;
        const char* third;
        bool reported;
    };
    const Case cases[] = {
        {"", 1.0f, 2.0f, "three", false},
        {"*first = 5; *second = 6; *third = \"x\";", 5.0f, 6.0f, "x", false},
        {"*first = 5; *first = 7;", 7.0f, 2.0f, "three", false},             // the last value holds
        {"*first = 5; *nothing = 1; *third = \"x\";", 5.0f, 2.0f, "three", true}, // the middle fails
        {"*second = add(this_x(), 1);", 1.0f, 4.5f, "three", false},          // commands on the owner
    };
    for (const Case& k : cases) {
        ClearMessageBoxJournal();
        CCharacter c;
    Prepare(c);
        c.SetPosition(3.5f, 1.0f);
        c.QueuePushControl("keyed", k.text, 0);
        c.Update(0.0f);
        ASSERT_EQ(c.Controllers().size(), 1u) << k.text; // it stays and runs whatever its text did
        const auto& keyed = dynamic_cast<const KeyedController&>(*c.Controllers()[0]);
        EXPECT_FLOAT_EQ(keyed.first, k.first) << k.text;
        EXPECT_FLOAT_EQ(keyed.second, k.second) << k.text;
        EXPECT_EQ(keyed.third, k.third) << k.text;
        const std::vector<std::string> errors = ScriptErrors();
        EXPECT_EQ(errors.size(), k.reported ? 1u : 0u) << k.text;
        if (!errors.empty()) {
            EXPECT_EQ(errors[0].rfind("Error In ", 0), 0u) << errors[0];
        }
    }
}

} // namespace
