// Statements, references, values and calls, as a table of snippets with
// the variables and call counts each leaves behind.
#include "tests/script/qel_test_util.h"

#include "platform/msgbox.h"
#include "script/internal/qel_builtins.h"

#include <gtest/gtest.h>

using namespace qeltest;

namespace {

struct Snippet {
    const char* text;
    int result;                                      // of the program
    std::vector<std::pair<std::string, std::string>> vars;   // name, Dump
    std::vector<std::pair<std::string, int>> calls;          // probe, count
};

void CheckSnippet(const Snippet& row) {
    SCOPED_TRACE(row.text);
    ResetProbes();
    ScriptContainer scope;
    AddProbes(scope);
    EXPECT_EQ(RunText(scope, row.text), row.result);
    for (const auto& [name, dump] : row.vars) {
        const ScriptValue* v = FindScriptEntry(scope, name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_EQ(Dump(*v), dump) << name;
    }
    for (const auto& [probe, count] : row.calls) EXPECT_EQ(g_calls[probe], count) << probe;
}

}  // namespace

TEST(QelStatements, DeclarationsAndAssignments) {
    const Snippet rows[] = {
        {"", 1, {}, {}},
        {"  // only comments\n/* a\n block */ ", 1, {}, {}},
        {"var x;", 1, {{"x", "none"}}, {}},
        {"var x = 5;", 1, {{"x", "5"}}, {}},
        {"varx=2;", 1, {{"x", "2"}}, {}},                              // no word boundary
        {"var x;x=5;", 1, {{"x", "5"}}, {}},
        {"var x; x = \"a\";", 1, {{"x", "\"a\""}}, {}},               // first assignment sets the kind
        {"var x = 5; x = \"a\";", -1, {{"x", "5"}}, {}},              // then the kind stays
        {"var x; var x;", -1, {{"x", "none"}}, {}},
        {"y = 1;", -1, {}, {}},                                         // no implicit declaration
        {"var x = 5; var y = x;", 1, {{"y", "5"}}, {}},
        {"var s = \"q\"; var t = s;", 1, {{"t", "\"q\""}}, {}},
        {"var a = 1; var b = 2; var c = ; var d = 4;", -1, {{"a", "1"}, {"b", "2"}, {"c", "none"}}, {}},
        {"var x = 5 6;", -1, {{"x", "none"}}, {}},
        {"var a-b = 3; var +x = 1; a-b = 4;", 1, {{"a-b", "4"}, {"+x", "1"}}, {}},
        {"var n; var m = n;", -1, {{"m", "none"}}, {}},                 // a none value reads as nothing
        {"var a = .5; var b = 5.; var c = -2.5e3; var d = +1;", 1,
         {{"a", "0.5"}, {"b", "5"}, {"c", "-2500"}, {"d", "1"}}, {}},
        {"var s = \"a\\nb\\N\\t\\\"\\\\\";", 1, {{"s", "\"a\nb\nt\"\\\""}}, {}},
        {"var s = \"abc", -1, {{"s", "none"}}, {}},
        {"var v = {1, \"a\", {}};", 1, {{"v", "{1,\"a\",{}}"}}, {}},
        {"var v = {};", 1, {{"v", "{}"}}, {}},
        {"var v = {1,", -1, {}, {}},
        {"var v = {1}; v = {2, 3};", 1, {{"v", "{2,3}"}}, {}},
        {"var v = {1}; v = 2;", -1, {{"v", "{1}"}}, {}},
        // A "-" reads as a number before anything else: the failed number
        // leaves the stream failed, so "-a" cannot be read as a value.
        {"var -a = 2; -a = 5;", 1, {{"-a", "5"}}, {}},
        {"var -a = 2; var b = -a;", -1, {{"-a", "2"}, {"b", "none"}}, {}},
        {"rec(-);", 1, {}, {{"rec", 1}}},
    };
    for (const Snippet& row : rows) CheckSnippet(row);
}

TEST(QelStatements, References) {
    const Snippet rows[] = {
        {"var v = {1,2,3}; var a = v[1.9]; var b = v[-0.5];", 1, {{"a", "2"}, {"b", "1"}}, {}},
        {"var v = {1}; var a = v[-1];", -1, {{"a", "none"}}, {}},
        {"var v = {1}; var a = v[1];", -1, {{"a", "none"}}, {}},
        {"var v = {{1,2,3},{4,5,6}}; var a = (v[1])[2];", 1, {{"a", "6"}}, {}},
        {"var v = {{1,2,3},{4,5,6}}; var a = v[1][2];", -1, {{"a", "none"}}, {}},
        {"var a = cont(); a.b.c = 5;", 1, {{"a", "[b:[c:5],n:2]"}}, {}},
        {"var c = 1; var a = cont(); a.b.c = 5;", 1, {{"c", "1"}}, {}},
        {"var a = cont(); a.c = 5;", -1, {{"a", "[b:[c:1],n:2]"}}, {}},
        {"var v = {cont()}; v[0].n = 4;", 1, {{"v", "{[b:[c:1],n:4]}"}}, {}},
        {"var x = 1; var p = &x; *p = 7;", 1, {{"x", "7"}, {"p", "&7"}}, {}},
        {"var s = \"q\"; var p = &s; *p = \"r\";", 1, {{"s", "\"r\""}}, {}},
        {"var x = 1; var p = &x; p = 3;", -1, {{"x", "1"}}, {}},   // a Pointer takes only Pointers
        {"var x = 1; var p = &x; var q = p; *q = 2;", 1, {{"x", "2"}}, {}},
        {"var x = 1; var p = &x; var pp = &p; **pp = 3; var y = *(*pp);", 1, {{"x", "3"}, {"y", "3"}}, {}},
        {"var x = 1; var p = &x; var y = (*p);", 1, {{"y", "1"}}, {}},
    };
    for (const Snippet& row : rows) CheckSnippet(row);
}

TEST(QelStatements, ScopePrefixes) {
    const Snippet rows[] = {
        {"var a = cont(); a::var z = 3;", 1, {{"a", "[b:[c:1],n:2,z:3]"}}, {}},
        {"var a = cont(); a::b::c = 4;", 1, {{"a", "[b:[c:4],n:2]"}}, {}},
        {"var a = cont(); a::n = b.c;", 1, {{"a", "[b:[c:1],n:1]"}}, {}},   // values read in a too
        {"var a = cont(); ::var z = 1;", 1, {{"z", "1"}}, {}},
        {"var a = cont(); a::rec(1);", -1, {}, {{"rec", 0}}},               // commands looked up in a
        {"var q = 1; q::var z = 1;", -1, {}, {}},
    };
    for (const Snippet& row : rows) CheckSnippet(row);
}

// A prefix that reaches the end of the text fails its statement; the
// prefix stays consumed (no sequence encloses the statement), so the
// program then stands at the end of its text.
TEST(QelStatements, PrefixAtTheEnd) {
    for (const char* text : {"a::", "a::b::"}) {
        SCOPED_TRACE(text);
        ScriptContainer scope;
        AddProbes(scope);
        ASSERT_EQ(RunText(scope, "var a = cont();"), 1);
        ScriptStream s(text);
        StatementReader statement(&scope, &scope);
        EXPECT_EQ(statement.Read(s), -1);
        BlankSkipper().Read(s);
        EXPECT_TRUE(s.Eof());
    }
}

TEST(QelStatements, Calls) {
    const Snippet rows[] = {
        {"rec( 3.0, 0.0 );", 1, {}, {{"rec", 1}}},
        {"rec()", -1, {}, {{"rec", 1}}},                      // performed, then the ";" is missing
        {"var n; rec(n);", -1, {}, {{"rec", 0}}},
        {"rec(1,", -1, {}, {{"rec", 0}}},
        {"var r = failing();", 1, {{"r", "5"}}, {{"failing", 1}}},   // -1 from a handler goes unnoticed
        {"failing(); var after = 1;", 1, {{"after", "1"}}, {}},
        {"var f = fnr(); var r = f();", 1, {{"f", "fn"}, {"r", "7"}}, {{"fnr", 1}, {"num", 1}}},
        {"var c = cont(); c = num();", -1, {{"c", "[b:[c:1],n:2]"}}, {{"num", 1}}},
        {"var v = {1,2,3}; var a = v[rec(1)];", 1, {{"a", "2"}}, {{"rec", 1}}},
        {"var r = rec(rec(rec(vec())), {str()});", 1, {{"r", "3"}}, {{"rec", 3}, {"vec", 1}, {"str", 1}}},
        // Each call is performed once, whatever its result's kind; a result
        // that no value branch takes reads as the inert Function.
        {"var r = num();", 1, {{"r", "7"}}, {{"num", 1}}},
        {"var r = str();", 1, {{"r", "\"s\""}}, {{"str", 1}}},
        {"var r = cont();", 1, {{"r", "[b:[c:1],n:2]"}}, {{"cont", 1}}},
        {"var r = fnr();", 1, {{"r", "fn"}}, {{"fnr", 1}}},
        {"var r = vec();", 1, {{"r", "fn0"}}, {{"vec", 1}}},
        {"var r = nonr();", 1, {{"r", "fn0"}}, {{"nonr", 1}}},
        {"var v = {}; var r = push(&v, 1);", 1, {{"v", "{1}"}, {"r", "fn0"}}, {{"push", 1}}},
        {"var v = {}; push(&v, 1); push(&v, \"a\");", 1, {{"v", "{1,\"a\"}"}}, {{"push", 2}}},
    };
    for (const Snippet& row : rows) CheckSnippet(row);
}

// References are mostly read in one pass over their text; where that pass
// stops (a comment, an index, the end of the text, a "*" that is not a
// dereference), the steps are read one by one, with the same result.
TEST(QelStatements, ReferencesReadInPlaceOrStepByStep) {
    const Snippet rows[] = {
        {"var a = cont(); a /* m */ . n = 4; a./*x*/b.c = 5; a // l\n.n = 6;", 1, {{"a", "[b:[c:5],n:6]"}}, {}},
        {"var v = {1, {2, 3}}; var b = ( v [1] ) [0]; var c = (v)[0];", 1, {{"b", "2"}, {"c", "1"}}, {}},
        {"var x = 1; var *x = 4; *x = 5; var p = &x; var y = ( * p );", 1,
         {{"x", "1"}, {"*x", "5"}, {"y", "1"}}, {}},
        {"var a = cont(); (a).n = a.b.c; var p = &a; (*p).b.c = 7;", 1, {{"a", "[b:[c:7],n:1]"}}, {}},
        {"var x = 1; x", -1, {{"x", "1"}}, {}},
        {"var a = cont(); var e = a.b.c", -1, {{"e", "none"}}, {}},
    };
    for (const Snippet& row : rows) CheckSnippet(row);
}

// The readers that try one text as several kinds share what the first of
// them found there, but not across a command that changed the data: here
// the command turns its own name into a String, so the String branch reads
// the name and the statement then fails on the "(".
namespace {
ScriptContainer* g_morphScope = nullptr;
int Morph(ScriptCallContext* c) {
    ScriptEntry(*g_morphScope, "morph").value.SetString("changed");
    c->result.SetString("result");
    return 1;
}
}  // namespace

TEST(QelStatements, WhatANameMeansIsReadAgainAfterACommand) {
    ScriptContainer scope;
    g_morphScope = &scope;
    ScriptEntry(scope, "morph").value.SetFunction(ScriptFunction{Morph, 1});
    EXPECT_EQ(RunText(scope, "var r = morph();"), -1);
    EXPECT_EQ(Dump(*FindScriptEntry(scope, "r")), "none");
    EXPECT_EQ(Dump(*FindScriptEntry(scope, "morph")), "\"changed\"");
    g_morphScope = nullptr;
}

// The call's arguments arrive evaluated and in order, with their kinds.
TEST(QelStatements, CallArguments) {
    ResetProbes();
    ScriptContainer scope;
    AddProbes(scope);
    ASSERT_EQ(RunText(scope, "var x = 2; rec( 3.0, \"snd\", x, {1}, &x, num );"), 1);
    ASSERT_EQ(g_recorded.size(), 1u);
    const auto& args = g_recorded[0];
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(Dump(args[0]), "3");
    EXPECT_EQ(Dump(args[1]), "\"snd\"");
    EXPECT_EQ(Dump(args[2]), "2");
    EXPECT_EQ(Dump(args[3]), "{1}");
    EXPECT_EQ(Dump(args[4]), "&2");
    EXPECT_EQ(Dump(args[5]), "fn");
    for (const ScriptValue& a : args) EXPECT_TRUE(a.OwnsData());
}

// A Pointer never leads into freed memory: a list keeps its elements where
// they are when it grows; a Pointer into a replaced value is dead and
// reading through it fails like any unreadable reference.
TEST(QelStatements, PointersNeverDangle) {
    const Snippet rows[] = {
        {"var v = {1}; var p = &v[0]; push(&v, 2); *p = 9;", 1, {{"v", "{9,2}"}}, {}},
        {"var c = cont(); var p = &c.n; c = cont(); *p = 9;", -1, {{"c", "[b:[c:1],n:2]"}, {"p", "&dead"}}, {}},
        {"var v = {1,2}; var p = &v[1]; v = {5}; var y = *p;", -1, {{"y", "none"}, {"p", "&dead"}}, {}},
        {"var v = {1,2}; var p = &v[1]; v = {5}; var q = p; push(q, 1);", 1, {{"q", "&dead"}}, {{"push", 1}}},
    };
    for (const Snippet& row : rows) CheckSnippet(row);

    ScriptContainer scope;
    ScriptEntry(scope, "ph").value.SetPointer(nullptr);   // a placeholder property
    EXPECT_EQ(RunText(scope, "*ph = 1;"), -1);
    EXPECT_EQ(RunText(scope, "var y = *ph;"), -1);
}

// A command inside the value may destroy the assignment's target or the
// declaration's scope: the statement then fails instead of writing into
// freed memory.
namespace {
ScriptContainer* g_wipe = nullptr;
int Wipe(ScriptCallContext* c) {
    if (g_wipe) g_wipe->clear();
    c->result.SetNumber(1);
    return 1;
}
}  // namespace

TEST(QelStatements, TargetDestroyedByItsValue) {
    ScriptContainer scope;
    ScriptEntry(scope, "wipe").value.SetFunction(ScriptFunction{Wipe, 1});
    ScriptContainer inner;
    ScriptEntry(inner, "x").value.SetNumber(0);
    ScriptEntry(inner, "wipe").value.SetFunction(ScriptFunction{Wipe, 1});
    ScriptEntry(scope, "c").value.SetContainer(inner);
    g_wipe = FindScriptEntry(scope, "c")->ContainerData();
    EXPECT_EQ(RunText(scope, "c.x = wipe();"), -1);
    EXPECT_TRUE(g_wipe->empty());
    ScriptEntry(*g_wipe, "wipe").value.SetFunction(ScriptFunction{Wipe, 1});
    EXPECT_EQ(RunText(scope, "c::var y = wipe();"), -1);
    EXPECT_TRUE(g_wipe->empty());
    g_wipe = nullptr;
}

TEST(QelStatements, FailingStatementStopsTheProgram) {
    ResetProbes();
    ScriptContainer scope;
    AddProbes(scope);
    EXPECT_EQ(RunText(scope, "var a = 1; rec(1); var b = ; rec(2);"), -1);
    EXPECT_EQ(g_calls["rec"], 1);
    EXPECT_EQ(Dump(*FindScriptEntry(scope, "a")), "1");
}

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

}  // namespace

// Nesting up to the limit reads; deeper text fails the statement instead
// of exhausting the stack, and the run goes no further.
TEST(QelStatements, NestingIsBounded) {
    auto parens = [](int d) { return "var x = 1; var y = " + Repeat("(", d) + "x" + Repeat(")", d) + ";"; };
    auto lists = [](int d) { return "var y = " + Repeat("{", d) + "1" + Repeat("}", d) + ";"; };
    auto calls = [](int d) { return "var y = " + Repeat("rec(", d) + "1" + Repeat(")", d) + ";"; };
    auto derefs = [](int d) {
        std::string t = "var p0 = 1;";
        for (int i = 1; i <= d; ++i) t += "var p" + std::to_string(i) + " = &p" + std::to_string(i - 1) + ";";
        return t + "var y = " + Repeat("*", d) + "p" + std::to_string(d) + ";";
    };
    std::string (*makers[])(int) = {+parens, +lists, +calls, +derefs};
    for (auto make : makers) {
        const bool cheap = make != +derefs;   // derefs need a variable per level
        for (int depth : {kMaxScriptNesting - 1, kMaxScriptNesting + 1, cheap ? 100000 : 300}) {
            SCOPED_TRACE(make(3) + " at depth " + std::to_string(depth));
            ResetProbes();
            ScriptContainer scope;
            AddProbes(scope);
            const bool fits = depth < kMaxScriptNesting;
            EXPECT_EQ(RunText(scope, make(depth) + "var after = 1;"), fits ? 1 : -1);
            EXPECT_EQ(FindScriptEntry(scope, "after") != nullptr, fits);
        }
    }
}

namespace {

// The probes, with the built-in commands beside them.
void AddProbesAndBuiltins(ScriptContainer& scope) {
    AddProbes(scope);
    CommandTable builtins;
    RegisterArithmeticCommands(builtins);
    RegisterPerRunCommands(builtins);
    for (auto& [name, entry] : builtins.Entries()) ScriptEntry(scope, name).value = entry.value;
}

// The lists a value holds, itself included.
std::size_t ListsIn(const ScriptValue& value) {
    std::size_t lists = 0;
    if (const ScriptVector* v = value.VectorData()) {
        ++lists;
        for (const ScriptValue& e : *v) lists += ListsIn(e);
    }
    return lists;
}

std::vector<std::string> BoxTexts() {
    std::vector<std::string> shown;
    for (const auto& box : MessageBoxJournal()) shown.push_back(box.text);
    return shown;
}

} // namespace

TEST(QelStatements, DoublingValuesStopAtTheSizeLimit) {
    // A few hundred bytes that double a value reach gigabytes unless one
    // value is bounded; a small limit shows it quickly.
    constexpr std::size_t kLimit = 64 * 1024;
    SetScriptValueLimit(kLimit);
    struct Case {
        const char* start;
        const char* twice;
        const char* name;
        const char* box;
    } cases[] = {
        {"var v = {1};", "v = {v, v};", "v", "QEL: Value Larger Than The Size Limit."},
        {"var v = {1}; var w = {v};", "w = {v, w, w};", "w", "QEL: Value Larger Than The Size Limit."},
        {"var t = \"ab\";", "t = add(t, t);", "t", "QEL +: Result Larger Than The Size Limit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twice);
        ScriptContainer scope;
        AddProbesAndBuiltins(scope);
        std::string text = c.start;
        for (int i = 0; i < 40; ++i) text += c.twice;
        ClearMessageBoxJournal();
        EXPECT_EQ(RunText(scope, text + "var after = 1;"), -1);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        const ScriptValue* v = FindScriptEntry(scope, c.name);
        ASSERT_NE(v, nullptr);
        EXPECT_LE(ScriptValueBytes(*v), kLimit);
        EXPECT_GT(ScriptValueBytes(*v), kLimit / 4); // it grew until the limit stopped it
        // What the limit counts is what the value takes: every list, even a
        // short one, holds a buffer of 512 bytes.
        EXPECT_LE(ListsIn(*v) * 512, kLimit);
        EXPECT_EQ(FindScriptEntry(scope, "after"), nullptr);
    }

    // A container whose members were filled one by one can pass the limit;
    // a copy of it is refused.
    {
        ScriptContainer scope;
        AddProbesAndBuiltins(scope);
        std::string text = "var l = {\"" + std::string(20000, 'x') + "\"}; var c = cont();";
        for (const char* member : {"a", "b2", "e", "f"}) text += std::string("c::var ") + member + "; c." + member + " = l;";
        ClearMessageBoxJournal();
        EXPECT_EQ(RunText(scope, text + "var d = c;"), -1);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{"QEL: Value Larger Than The Size Limit."});
        const ScriptValue* d = FindScriptEntry(scope, "d"); // declared before its value was read
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->Is(SK_NONE));
    }

    // A list that push_back fills stops at the limit too: each refused push
    // says so, and the run goes on.
    ScriptContainer scope;
    AddProbesAndBuiltins(scope);
    std::string text = "var l = {}; var s = \"" + std::string(10000, 'x') + "\";";
    for (int i = 0; i < 10; ++i) text += "push_back(&l, s);";
    ClearMessageBoxJournal();
    EXPECT_EQ(RunText(scope, text + "var after = 1;"), 1);
    const ScriptValue* l = FindScriptEntry(scope, "l");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->VectorData()->size(), 6u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(4, "QEL push_back: List Larger Than The Size Limit."));
    SetScriptValueLimit(kScriptValueLimit);
}
