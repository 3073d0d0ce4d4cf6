// The built-in commands: results and messages, one row per case.
#include "script/internal/qel_builtins.h"

#include "platform/msgbox.h"
#include "tests/script/qel_test_util.h"

#include <gtest/gtest.h>

using namespace qeltest;

namespace {

// Runs short script programs through the built-in commands and compares the value left in r and
// the message boxes shown. Each table row goes to Check, which builds a new command table, runs
// the text and reads both back. The message box journal outlives a single run, so it is cleared
// before each program. Two further tests look at box captions and flags, and at the handlers that
// "and" and "or" share with mult and add.
struct Row {
    const char* text;      // a program that leaves its answer in r
    const char* r;         // Dump of r
    std::vector<std::string> messages;
};

// A row must end with program result 1, so a command that rejects its arguments still has to let
// its statement finish. A program that stops halfway does not fit these tables.
void Check(const Row& row) {
    SCOPED_TRACE(row.text);
    CommandTable table;
    // The probes supply helpers such as cont(), from which the rows get a container. They go into
    // a new table per row, so nothing one program declares reaches the next.
    AddProbes(table.Entries());
    RegisterArithmeticCommands(table);
    RegisterLogicCommands(table);
    table.Register(ColorRGBCommand, "colorRGB");
    RegisterPerRunCommands(table);
    ClearMessageBoxJournal();
    EXPECT_EQ(RunText(table.Entries(), row.text), 1);
    const ScriptValue* r = table.Find("r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Dump(*r), row.r);
    std::vector<std::string> shown;
    for (const auto& box : MessageBoxJournal()) shown.push_back(box.text);
    // The whole list is compared, so the number and order of boxes count, and an empty list
    // demands that none appeared.
    EXPECT_EQ(shown, row.messages);
}

}  // namespace

// A faulty call leaves no result, and a call without a result reads as the
// inert Function (fn0).
TEST(QelBuiltins, Arithmetic) {
    // mod cuts its operands to unsigned 32-bit integers and works from left to right: 7.9 and 3.2
    // become 7 and 3, leaving 1, and -2 becomes 4294967294, whose remainder by 5 is 4. Divisors
    // are tested after the cut, so 0.5 and 4294967296 both count as zero. "or" adds, hence 2 for
    // two ones.
    const Row rows[] = {
        {"var r = add(1, 2, 3.5);", "6.5", {}},
        {"var r = add(\"ab\", \"cd\", \"e\");", "\"abcde\"", {}},
        {"var r = add(\"a\", 1);", "fn0", {"QEL +: All Args Must Be The Same Type."}},
        {"var r = add(1);", "fn0", {"QEL +: Requires At Least 2 Args."}},
        {"var r = add({1}, {2});", "fn0", {"QEL +: All Args Must Be Strings Or Numbers."}},
        {"var r = sub(10, 1, 2);", "7", {}},
        {"var r = sub(\"a\", \"b\");", "fn0", {"QEL -: All Args Must Be Strings Or Numbers."}},
        {"var r = mult(2, 3, 4);", "24", {}},
        {"var r = div(12, 3, 2);", "2", {}},
        {"var r = div(1, 0);", "fn0", {"QEL /: All Args But The First Must Be Nonzero."}},
        {"var r = mod(7, 3);", "1", {}},
        {"var r = mod(7.9, 3.2);", "1", {}},
        {"var r = mod(-2, 5);", "4", {}},
        {"var r = mod(-7, 3);", "0", {}},
        {"var r = mod(100, 7, 4);", "2", {}},
        {"var r = mod(7, 0.5);", "fn0", {"QEL %: All Args But The First Must Be Nonzero."}},
        {"var r = mod(7, 4294967296);", "fn0", {"QEL %: All Args But The First Must Be Nonzero."}},
        {"var r = and(1, 0);", "0", {}},
        {"var r = or(1, 1);", "2", {}},
        {"var r = and(1);", "fn0", {"QEL *: Requires At Least 2 Args."}},
        {"var r = sqrt(16);", "4", {}},
        {"var r = sqrt(-1);", "fn0", {"QEL sqrt: Arg 1 Must Be Nonnegative."}},
        {"var r = sqrt();", "fn0", {"QEL sqrt: Requires Exactly 1 Arg."}},
        {"var r = sqrt(\"a\");", "fn0", {"QEL sqrt: Arg 1 Must Be A Number."}},
    };
    for (const Row& row : rows) Check(row);
}

TEST(QelBuiltins, ComparisonsAndChoice) {
    // A chain holds only if each neighbouring pair does: less(1, 3, 2) passes 1 < 3 but fails 3 <
    // 2. colorRGB limits each part to 0..1, scales it to 255, cuts the fraction and puts red in
    // the lowest byte: 1, 0.5, 0 gives 255 + 127 * 256 = 32767, and 2, -1, 1 gives 255 + 255 *
    // 65536 = 16711935.
    const Row rows[] = {
        {"var r = less(\"abc\", \"abd\");", "1", {}},
        {"var r = less(\"ab\", \"abc\");", "1", {}},
        {"var r = less(\"b\", \"\xe9\");", "1", {}},   // unsigned bytes
        {"var r = less(1, 2, 3);", "1", {}},
        {"var r = less(1, 3, 2);", "0", {}},
        {"var r = eq(2, 2, 2);", "1", {}},
        {"var r = geq(3, 3, 1);", "1", {}},
        {"var r = neq(1, 2, 1);", "1", {}},   // neighbours only
        {"var r = leq(2, 1);", "0", {}},
        {"var r = greater(\"b\", \"a\");", "1", {}},
        {"var r = less(1);", "fn0", {"QEL <: Requires At Least 2 Args."}},
        {"var r = eq({1}, {1});", "fn0", {"QEL eq: All Args Must Be Strings Or Numbers."}},
        {"var r = leq(1, \"a\");", "fn0", {"QEL <eq: All Args Must Be The Same Type."}},
        {"var r = greater(1);", "fn0", {"QEL >: Requires At Least 2 Args."}},
        {"var r = neq(1);", "fn0", {"QEL neq: Requires At Least 2 Args."}},
        {"var r = geq(1);", "fn0", {"QEL >eq: Requires At Least 2 Args."}},
        {"var r = if(0, 5);", "0", {}},
        {"var r = if(2, \"x\", \"y\");", "\"x\"", {}},
        {"var r = if(-1, cont(), 2);", "[b:[c:1],n:2]", {}},
        {"var r = if(1, {1}, 2);", "fn0", {}},   // a Vector result reads as the inert Function
        {"var r = if(0, \"x\", \"y\");", "\"y\"", {}},
        {"var r = if(\"a\", 1);", "fn0", {"QEL if: Arg 1 Must Be A Number."}},
        {"var r = if(1);", "fn0", {"QEL if: Requires 2 Or 3 Args."}},
        {"var r = colorRGB(1, 0.5, 0);", "32767", {}},
        {"var r = colorRGB(2, -1, 1);", "16711935", {}},
        {"var r = colorRGB(1, 1);", "fn0", {"QEL colorRGB: Incorrect Number Of Args."}},
        {"var r = colorRGB(1, \"a\", {});", "fn0", {"QEL colorRGB: Incorrect Arg Type."}},
    };
    for (const Row& row : rows) Check(row);
}

TEST(QelBuiltins, PerRunCommands) {
    // copy_framework empties the target and gives it the source's member names without values.
    // Copying r onto itself therefore leaves it empty, yet a source inside the target, r.b, still
    // yields c. Wrong arguments leave r as it was and show no box.
    const Row rows[] = {
        {"var r = nop(1, \"a\");", "0", {}},
        {"var r = {}; var u = push_back(&r, 1); push_back(&r, {2});", "{1,{2}}", {}},
        {"var r = 1; push_back(1, 2);", "1", {"QEL push_back: Arg 1 Not A Valid Pointer."}},
        {"var r = 1; push_back(&r, 2);", "1", {"QEL push_back: Arg 1 Not A Valid Vector Pointer."}},
        {"var r = {}; push_back(&r);", "{}", {"QEL push_back: Incorrect Number Of Args."}},
        {"var r = {1}; var p = &r[0]; r = {}; push_back(p, 2);", "{}",
         {"QEL push_back: Arg 1 Not A Valid Pointer."}},
        {"var r = cont(); var b = cont(); b.n = 5; copy_framework(&r, &b);", "[b:none,n:none]", {}},
        {"var r = cont(); copy_framework(&r, &r);", "[]", {}},
        {"var r = cont(); copy_framework(&r, &r.b);", "[c:none]", {}},
        {"var r = cont(); copy_framework(&r, 1); copy_framework(&r);", "[b:[c:1],n:2]", {}},
        {"var r = message_box(3.14159265);", "0", {"3.14159"}},
        {"var r = message_box(2.5); message_box(1e20); message_box(\"hi\");", "0", {"2.5", "1e+20", "hi"}},
        {"var r = message_box();", "fn0", {"QEL message_box: Incorrect Number Of Args."}},
        {"var r = message_box({});", "fn0", {"QEL message_box: Arg 1 Must Be A String Or A Number."}},
    };
    for (const Row& row : rows) Check(row);
}

TEST(QelBuiltins, BoxesAndCaptions) {
    CommandTable table;
    RegisterArithmeticCommands(table);
    RegisterPerRunCommands(table);
    ClearMessageBoxJournal();
    ASSERT_EQ(RunText(table.Entries(), "message_box(\"hello\"); sqrt(-4); nop();"), 1);
    ASSERT_EQ(MessageBoxJournal().size(), 2u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "QEL");
    EXPECT_EQ(MessageBoxJournal()[0].flags, unsigned(MB_OK));
    EXPECT_EQ(MessageBoxJournal()[1].caption, "QEL Parsing Error");
    EXPECT_EQ(MessageBoxJournal()[1].flags, unsigned(MB_OK | MB_ICONWARNING));
}

TEST(QelBuiltins, RegistrationOrder) {
    CommandTable table;
    RegisterArithmeticCommands(table);
    RegisterLogicCommands(table);
    // Eight commands from the Arithmetic rows and seven from ComparisonsAndChoice; colorRGB is not
    // in these groups, which is why Check registers it by itself.
    EXPECT_EQ(table.Entries().size(), 15u);
    // and shares mult's handler, or shares add's.
    EXPECT_EQ(table.Find("and")->FunctionData()->handler, table.Find("mult")->FunctionData()->handler);
    EXPECT_EQ(table.Find("or")->FunctionData()->handler, table.Find("add")->FunctionData()->handler);
}
