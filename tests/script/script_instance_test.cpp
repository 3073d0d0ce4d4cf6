// The command registry, binders and script instances.
#include "script/current_object.h"
#include "script/script_instance.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

int Handler1(ScriptCallContext* c) {
    c->result.SetNumber(1);
    return 1;
}
int Handler2(ScriptCallContext* c) {
    c->result.SetNumber(2);
    return 1;
}

// Registered before main, as every command family is.
const struct TestCommands {
    TestCommands() { RegisterScriptCommand(Handler1, "qeltest_registered"); }
} s_testCommands;

// Runs with the registry holding only the given entries.
struct RegistryScope {
    std::vector<ScriptCommandEntry> saved = ScriptCommandRegistry();
    explicit RegistryScope(std::vector<ScriptCommandEntry> entries) { ReplaceScriptCommandRegistry(std::move(entries)); }
    ~RegistryScope() { ReplaceScriptCommandRegistry(saved); }
};

double RunValue(CScriptInstance& instance, const std::string& text, double start = 0.0) {
    std::istringstream in(text);
    double out = start;
    EXPECT_TRUE(instance.RunBindingValue(in, &out, "out"));
    return out;
}

}  // namespace

TEST(ScriptRegistry, StaticRegistrationAndBindingOrder) {
    EXPECT_EQ(&ScriptCommandRegistry(), &ScriptCommandRegistry());
    bool found = false;
    for (const auto& e : ScriptCommandRegistry()) found |= e.name == "qeltest_registered";
    EXPECT_TRUE(found);

    {
        RegistryScope only({});
        CScriptInstance instance;
        instance.Binders()[0]->Bind(&instance);
        EXPECT_TRUE(instance.Entries().empty());   // bound, not copied
        EXPECT_EQ(BoundRegistryCommands().Size(), 16u);   // 15 built-ins and colorRGB
        EXPECT_NE(instance.Find("colorRGB"), nullptr);
    }
    {
        RegistryScope only({{Handler1, "twice"}, {Handler2, "twice"}, {Handler2, "add"}});
        CScriptInstance instance;
        EXPECT_EQ(RunValue(instance, "*out = twice();"), 1.0);   // the earliest entry wins
        EXPECT_EQ(RunValue(instance, "*out = add(5, 5);"), 2.0);  // a registry entry replaces a built-in
        EXPECT_NE(instance.Binders()[0]->Clone(), nullptr);
    }
}

namespace {

std::vector<std::string> g_log;

class LogBinder : public CScriptBinder {
public:
    explicit LogBinder(std::string name, int* deleted = nullptr) : m_name(std::move(name)), m_deleted(deleted) {}
    ~LogBinder() override {
        if (m_deleted) ++*m_deleted;
    }
    void Bind(CScriptInstance* instance) override {
        g_log.push_back("bind " + m_name);
        instance->Register(Handler2, "add");         // replaced by the built-in
        instance->Register(Handler2, "mine_" + m_name);
        instance->BindFloatProperty(&stride, "stride");
    }
    void Unbind() override { g_log.push_back("unbind " + m_name); }
    std::unique_ptr<CScriptBinder> Clone() const override { return std::make_unique<LogBinder>(m_name); }
    float stride = 1.0f;

private:
    std::string m_name;
    int* m_deleted;
};

}  // namespace

// The registry's commands are bound once and shared by every run: what a run
// does to a command's entry is its own, like any variable of the run.
TEST(ScriptInstance, BoundCommandsAreSharedNotChanged) {
    const BoundScriptCommands* bound = &BoundRegistryCommands();
    const std::size_t size = bound->Size();
    CScriptInstance instance;
    EXPECT_EQ(RunValue(instance, "add = sub; *out = add(5, 1);"), 4.0);
    EXPECT_EQ(RunValue(instance, "var p = &add; *out = (*p)(5, 1);"), 6.0);
    EXPECT_EQ(RunValue(instance, "*out = add(5, 1);"), 6.0);
    CScriptInstance other;
    EXPECT_EQ(RunValue(other, "*out = add(5, 1);"), 6.0);
    ClearMessageBoxJournal();
    EXPECT_EQ(RunValue(instance, "var add = 1; *out = 2;", 9.0), 9.0);   // the name stands already
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(&BoundRegistryCommands(), bound);
    EXPECT_EQ(bound->Size(), size);
}

TEST(ScriptInstance, RunsLeaveNothingBehind) {
    CScriptInstance instance;
    EXPECT_EQ(RunValue(instance, "var x = add(1, 2); *out = x;"), 3.0);
    EXPECT_TRUE(instance.Entries().empty());
    EXPECT_TRUE(instance.Properties().Empty());
    ClearMessageBoxJournal();
    EXPECT_EQ(RunValue(instance, "*out = x;", 9.0), 9.0);   // x is gone with its run
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].text, "Error In ");
    EXPECT_EQ(RunValue(instance, "var x = 4; *out = qeltest_registered();", 9.0), 1.0);

    std::istringstream in("*name = add(*name, \"!\");");
    std::string name = "hey";
    EXPECT_TRUE(instance.RunBindingString(in, &name, "name"));
    EXPECT_EQ(name, "hey!");

    float speed = 1.0f;
    instance.BindFloatProperty(&speed, "speed");
    std::istringstream run("*speed = 2.5;");
    EXPECT_TRUE(instance.Run(run));
    EXPECT_EQ(speed, 2.5f);
}

TEST(ScriptInstance, BinderOrderAndOwnership) {
    int deleted = 0;
    {
        CScriptInstance instance;
        auto* a = new LogBinder("a", &deleted);
        instance.Binders().emplace_back(a);
        instance.Binders().emplace_back(new LogBinder("b", &deleted));
        for (const char* text : {"*stride = add(mine_b(), 2); mine_a();", "broken"}) {
            SCOPED_TRACE(text);
            g_log.clear();
            instance.Register(Handler1, "mine_b");   // the owner's own, replaced by binder b
            ClearMessageBoxJournal();
            std::istringstream in(text);
            EXPECT_TRUE(instance.Run(in));
            EXPECT_EQ(g_log, (std::vector<std::string>{"bind b", "bind a", "unbind b", "unbind a"}));
            EXPECT_TRUE(instance.Properties().Empty());
        }
        // mine_b was binder b's (2), add the built-in (not the binders'),
        // and of the two "stride" properties the script reached a's, bound later.
        EXPECT_EQ(a->stride, 4.0f);
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 2);
}

namespace {

struct Owner {
    std::string name;
};
Owner* g_current = nullptr;
CScriptInstance* g_instance = nullptr;
std::vector<std::string> g_seen;
double g_innerOut = 0.0;

int Who(ScriptCallContext*) {
    g_seen.push_back(g_current ? g_current->name : "nobody");
    return 1;
}

// Starts a run on the same instance from inside a run of it, as an event
// script that triggers another script of its own object does.
int Nested(ScriptCallContext*) {
    static Owner inner{"inner"};
    TScopedCurrentObject<Owner> current(g_current, &inner);
    g_instance->Register(Who, "who");
    std::istringstream in("var a = 7; who(); *out = a;");
    g_instance->RunBindingValue(in, &g_innerOut, "out");
    return 1;
}

}  // namespace

TEST(ScriptInstance, NestedRunKeepsTheOuterRun) {
    CScriptInstance instance;
    g_instance = &instance;
    Owner outer{"outer"};
    g_seen.clear();
    ClearMessageBoxJournal();
    double out = 0.0;
    {
        TScopedCurrentObject<Owner> current(g_current, &outer);
        instance.Register(Who, "who");
        instance.Register(Nested, "nested");
        std::istringstream in("var a = 5; who(); nested(); who(); *out = a;");
        EXPECT_TRUE(instance.RunBindingValue(in, &out, "out"));
    }
    EXPECT_EQ(g_current, nullptr);
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_EQ(out, 5.0);
    EXPECT_EQ(g_innerOut, 7.0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"outer", "inner", "outer"}));
    EXPECT_TRUE(instance.Entries().empty());
    EXPECT_FALSE(instance.Running());
    g_instance = nullptr;
}

TEST(ScriptInstance, LastRunFailedTellsAnUnreadableTextFromACommandError) {
    const struct {
        const char* text;
        bool failed;
        double out;   // the statements before the unreadable one stand
    } rows[] = {
        {"*out = 1;", false, 1.0},
        {"*out = 2; var = 3; *out = 4;", true, 2.0},
        {"*out = x;", true, 9.0},
        {"*out = 5; colorRGB(1); *out = 6;", false, 6.0},   // a command's -1 does not stop the run
        {"", false, 9.0},
    };
    CScriptInstance instance;
    for (const bool afterFailure : {false, true}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.text) + (afterFailure ? " after a failed run" : ""));
            if (afterFailure) {
                std::istringstream broken("var = ;");
                EXPECT_TRUE(instance.Run(broken));
                ASSERT_TRUE(instance.LastRunFailed());
            }
            ClearMessageBoxJournal();
            EXPECT_EQ(RunValue(instance, row.text, 9.0), row.out);
            EXPECT_EQ(instance.LastRunFailed(), row.failed);
            bool reported = false;
            for (const auto& box : MessageBoxJournal()) reported |= box.text == "Error In ";
            EXPECT_EQ(reported, row.failed);
        }
    }

    // A table run directly keeps the same status; a file that cannot be
    // opened is a failure of its own (false), not an unreadable text.
    CommandTable table;
    PropertyBinder none;
    EXPECT_TRUE(table.RunScriptText("var = 1;", none));
    EXPECT_TRUE(table.LastRunFailed());
    EXPECT_FALSE(table.RunScriptFile("/nonexistent/kest/none.qel", none));
    EXPECT_FALSE(table.LastRunFailed());
}
