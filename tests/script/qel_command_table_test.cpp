// Command tables, the argument check and its messages, the error box.
#include "script/qel_command_table.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

namespace {

// Checks how a command table stores and replaces entries, how the argument check words its
// refusals, and how the error box looks. The two handlers do the same and serve only as distinct
// addresses, so a test can tell which registration won. Args turns a list of kinds into a call
// context, which goes through CheckScriptArgs with a row's limits and masks; the outcome is read
// from the return value and the message box journal.
int HandlerA(ScriptCallContext*) { return 1; }
int HandlerB(ScriptCallContext*) { return 1; }

// Only the kinds matter to the check, so the contents are arbitrary. SK_NONE takes the default
// branch and leaves the value as constructed, which has no kind.
ScriptCallContext Args(std::initializer_list<ScriptKind> kinds) {
    ScriptCallContext ctx;
    for (ScriptKind k : kinds) {
        ScriptValue v;
        switch (k) {
        case SK_NUMBER: v.SetNumber(1); break;
        case SK_STRING: v.SetString("s"); break;
        case SK_CONTAINER: v.SetContainer(ScriptContainer{}); break;
        case SK_POINTER: v.SetPointer(nullptr); break;
        case SK_VECTOR: v.SetVector(ScriptVector{}); break;
        case SK_FUNCTION: v.SetFunction(ScriptFunction{}); break;
        case SK_VOID: v.SetVoid(0); break;
        default: break;
        }
        ctx.args.push_back(v);
    }
    return ctx;
}

}  // namespace

TEST(QelCommandTable, RegisterReplacesWhateverStoodThere) {
    CommandTable table;
    table.Register(HandlerA, "add");
    table.Register(HandlerB, "add");
    ASSERT_EQ(table.Entries().size(), 1u);
    EXPECT_EQ(table.Find("add")->FunctionData()->handler, HandlerB);
    EXPECT_EQ(table.Find("add")->FunctionData()->form, 1u);
    EXPECT_EQ(table.Find("add")->TypeWord(), 0x10040u);

    // Here the name belongs to a number variable, not a command, and registration still takes it
    // over.
    ScriptEntry(table.Entries(), "x").value.SetNumber(3);
    table.Register(HandlerA, "x");
    EXPECT_EQ(table.Find("x")->FunctionData()->handler, HandlerA);
    EXPECT_EQ(table.Find("X"), nullptr);

    table.SetSourceName("file.qel");
    table.Empty();
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(table.SourceName(), "file.qel");
}

TEST(QelCommandTable, CheckScriptArgsMessages) {
    // The count is tested before the kinds, and the plural follows the upper limit: "0 To 1 Arg"
    // but "2 To 3 Args". Masks add up kind bits, named from the lowest upwards: 6 is 2 + 4, a
    // number or a string, and 56 is 8 + 16 + 32. SK_ANY even admits a value without a kind, which
    // 0xFE refuses.
    const struct {
        const char* name;
        int minArgs, maxArgs;
        std::vector<std::uint32_t> masks;
        ScriptCallContext ctx;
        const char* message;   // nullptr: accepted
    } rows[] = {
        {"sqrt", 1, 1, {SK_NUMBER}, Args({}), "QEL sqrt: Requires Exactly 1 Arg."},
        {"x", 0, 0, {0}, Args({SK_NUMBER}), "QEL x: Requires Exactly 0 Args."},
        {"x", 2, 2, {SK_NUMBER, SK_NUMBER}, Args({SK_NUMBER}), "QEL x: Requires Exactly 2 Args."},
        {"x", 2, 3, {2, 2, 2}, Args({SK_NUMBER, SK_NUMBER, SK_NUMBER, SK_NUMBER}), "QEL x: Requires 2 To 3 Args."},
        {"x", 0, 1, {2}, Args({SK_NUMBER, SK_NUMBER}), "QEL x: Requires 0 To 1 Arg."},
        {"x", 1, 1, {SK_NUMBER}, Args({SK_STRING}), "QEL x: Arg 1 Must Be A Number."},
        {"x", 2, 2, {6, 6}, Args({SK_STRING, SK_VECTOR}), "QEL x: Arg 2 Must Be A Number Or A String."},
        {"x", 1, 1, {56}, Args({SK_NUMBER}), "QEL x: Arg 1 Must Be A Container Or A Pointer Or A Vector."},
        {"x", 1, 1, {0xFE}, Args({SK_NONE}),
         "QEL x: Arg 1 Must Be A Number Or A String Or A Container Or A Pointer Or A Vector Or A Function "
         "Or A Void Type."},
        {"x", 2, 2, {SK_NUMBER, SK_NUMBER}, Args({SK_STRING, SK_STRING}), "QEL x: Arg 1 Must Be A Number."},
        {"x", 1, 3, {6, 6, SK_FUNCTION}, Args({SK_NUMBER, SK_STRING, SK_FUNCTION}), nullptr},
        {"x", 1, 1, {SK_ANY}, Args({SK_NONE}), nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message ? row.message : "accepted");
        ClearMessageBoxJournal();
        // The masks are passed without a length, so a row needs one for each argument up to
        // maxArgs, optional ones included.
        const int r = CheckScriptArgs(&row.ctx, row.name, row.minArgs, row.maxArgs, row.masks.data());
        if (!row.message) {
            EXPECT_EQ(r, 1);
            EXPECT_TRUE(MessageBoxJournal().empty());
            continue;
        }
        EXPECT_EQ(r, -1);
        ASSERT_EQ(MessageBoxJournal().size(), 1u);   // only the first fault
        EXPECT_EQ(MessageBoxJournal()[0].text, row.message);
    }
}

TEST(QelCommandTable, ErrorBox) {
    ClearMessageBoxJournal();
    ReportScriptError("QEL sqrt: Arg 1 Must Be Nonnegative.");
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "QEL Parsing Error");
    EXPECT_EQ(MessageBoxJournal()[0].flags, unsigned(MB_OK | MB_ICONWARNING));
}
