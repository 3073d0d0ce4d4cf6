// Script runs: property transfer of every kind, run failures and their
// boxes, container names, and what a run leaves in its table.
#include "script/internal/qel_run.h"

#include "platform/msgbox.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <sstream>

namespace {

// Runs scripts against C++ fields bound by name and checks the fields, the message boxes and the
// command table afterwards. A bound field is published as a Pointer to a copy of its value; the
// script changes that copy through *name, and the end of the run converts it back into the field.
// Some tests drive this transfer directly on BoundProperty and PropertyBinder, without a script.
// Boxes reads the journal, which all tests share, so they clear it before the runs whose boxes
// they compare.
std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& b : MessageBoxJournal()) out.push_back(b.caption + "|" + b.text);
    return out;
}

}  // namespace

TEST(QelRun, ScalarFieldsTakeWhatTheTextAssigned) {
    float width = 7.0f, untouched = 3.0f;
    double d = 0.0;
    kest_long n = 5;
    std::string s = "old", t = "kept";
    // The binder keeps the addresses of these variables and the run writes through them, so they
    // have to outlive it.
    PropertyBinder binder;
    binder.BindFloat("width", &width);
    binder.BindFloat("height", &untouched);
    binder.BindDouble("d", &d);
    binder.BindInt("n", &n);
    binder.BindString("s", &s);
    binder.BindString("t", &t);
    CommandTable table;
    ClearMessageBoxJournal();
    // The last statement fails because height names a Pointer, which takes only Pointers. The four
    // assignments before it still reach their fields, and the run reports true: that result says
    // the text was run, not that it succeeded.
    ASSERT_TRUE(table.RunScriptText("*width = 2; *d = 0.1; *n = -2.9; *s = \"new\"; height = 9;", binder));
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(untouched, 3.0f);   // the bare key cannot be assigned
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(n, -2);
    EXPECT_EQ(s, "new");
    EXPECT_EQ(t, "kept");
    // No source name was set on this table, so nothing follows "Error In".
    EXPECT_EQ(Boxes(), std::vector<std::string>{"QEL Parsing Error|Error In "});
    EXPECT_TRUE(table.Entries().empty());
}

namespace {

ScriptValue Num(double d) {
    ScriptValue v;
    v.SetNumber(d);
    return v;
}
ScriptValue Str(const char* t) {
    ScriptValue v;
    v.SetString(t);
    return v;
}

// One field for each scalar kind, in the order of the kind codes 1 to 12. Field and Text both
// depend on that order. The start value 9 appears in no expected result of the write-back table,
// so a field that was never written shows up.
struct AllFields {
    std::int8_t i8 = 9;
    std::uint8_t u8 = 9;
    std::int16_t i16 = 9;
    std::uint16_t u16 = 9;
    std::int32_t i32 = 9;
    std::uint32_t u32 = 9;
    kest_long l = 9;
    kest_ulong ul = 9;
    float f = 9;
    double dbl = 9;
    kest_long_double ld = 9;
    std::string str = "9";

    // The code must lie in 1..12, since it indexes the array unchecked. The address points into
    // this object and is valid only as long as it lives.
    void* Field(std::uint32_t code) {
        void* f_[] = {&i8, &u8, &i16, &u16, &i32, &u32, &l, &ul, &f, &dbl, &ld, &str};
        return f_[code - 1];
    }
    std::string Text(std::uint32_t code) const {
        std::ostringstream o;
        switch (code) {
        // The 8-bit fields go through int because a stream would print them as characters.
        case 1: o << int(i8); break;
        case 2: o << int(u8); break;
        case 3: o << i16; break;
        case 4: o << u16; break;
        case 5: o << i32; break;
        case 6: o << u32; break;
        case 7: o << l; break;
        case 8: o << ul; break;
        case 9: o << f; break;
        case 10: o << dbl; break;
        case 11: o << ld; break;
        case 12: o << str; break;
        }
        return o.str();
    }
};

}  // namespace

// Every kind converts back into its field. Integers go through a defined
// 64-bit conversion (NaN 0, saturating) and keep the low bits of their
// width, so 300 is 44 in a char and 4294967295 survives an unsigned field.
TEST(QelRun, WriteBackOfEveryKind) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked cases: 70000 - 65536 = 4464 in 16 bits, and 5e9 - 4294967296 = 705032704 in 32. 1e300
    // saturates at the largest 64-bit value, whose low 32 bits are all ones, hence -1. 3e9 turns
    // negative in code 7, so kest_long is 32 bits wide here. A string gives 0 in a number field,
    // while a number puts the text not_string_type into a string field.
    const struct {
        std::uint32_t code;
        ScriptValue value;
        const char* field;
    } rows[] = {
        {1, Num(300), "44"},        {1, Num(-2.9), "-2"},       {1, Num(nan), "0"},   {1, Str("a"), "0"},
        {2, Num(300), "44"},        {2, Num(-1), "255"},        {3, Num(70000), "4464"},
        {4, Num(-1), "65535"},      {5, Num(2.9), "2"},         {5, Num(-3e9), "1294967296"},
        {5, Num(1e300), "-1"},      {6, Num(4294967295.0), "4294967295"},          {6, Num(-1), "4294967295"},
        {7, Num(-2.9), "-2"},       {7, Num(3e9), "-1294967296"},                  {7, Num(nan), "0"},
        {8, Num(4294967295.0), "4294967295"},                   {8, Num(5e9), "705032704"},
        {9, Num(0.5), "0.5"},       {9, Str("x"), "0"},         {10, Num(0.1), "0.1"},
        {11, Num(-0.25), "-0.25"},  {12, Str("text"), "text"},  {12, Num(1), "not_string_type"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.code) + " <- " + row.field);
        AllFields fields;
        BoundProperty p;
        p.field = fields.Field(row.code);
        p.kind = row.code;
        // The value is set by hand and never published, so the row tests the conversion back on
        // its own.
        p.value.Assign(row.value);
        p.WriteBack();
        EXPECT_EQ(fields.Text(row.code), row.field);
    }

    // A Container or a Function field takes only a value of its own kind.
    ScriptContainer box;
    // The one member shows whether the field was touched: the number leaves it there, the empty
    // container then removes it.
    ScriptEntry(box, "k").value.SetNumber(1);
    ScriptFunction fn{nullptr, 1};
    BoundProperty pc;
    pc.field = &box;
    pc.kind = PROP_CONTAINER;
    pc.value.SetNumber(3);
    pc.WriteBack();
    EXPECT_EQ(box.size(), 1u);
    pc.value.SetContainer(ScriptContainer{});
    pc.WriteBack();
    EXPECT_TRUE(box.empty());
    BoundProperty pf;
    pf.field = &fn;
    pf.kind = PROP_FUNCTION;
    pf.value.SetString("no");
    pf.WriteBack();
    EXPECT_EQ(fn.form, 1u);
    pf.value.SetFunction(ScriptFunction{});
    pf.WriteBack();
    EXPECT_EQ(fn.form, 0u);

    // A placeholder is published as a null Pointer and never written back.
    AllFields fields;
    BoundProperty ph;
    ph.name = "ph";
    ph.field = &fields.dbl;
    ph.kind = PROP_DOUBLE | PROP_PLACEHOLDER;
    ScriptContainer target;
    ph.Publish(target);
    EXPECT_EQ(ph.value.Kind(), SK_POINTER);
    EXPECT_EQ(ph.value.PointerTarget(), nullptr);
    // Forcing a number into the placeholder shows that the flag alone stops the write: the value
    // would fit the double field, which still keeps its 9.
    ph.value.SetNumber(1);
    ph.WriteBack();
    EXPECT_EQ(fields.dbl, 9.0);
}

// Publishing reads every kind from its field as the script sees it.
TEST(QelRun, PublishReadsEveryKind) {
    AllFields fields;
    fields.u8 = 200;
    fields.i16 = -5;
    fields.u32 = 4294967295u;
    fields.f = 0.5f;
    fields.str = "hi";
    PropertyBinder binder;
    // Binding by code runs through the scalar kinds in one loop; the container and the function
    // are no members of AllFields and are bound separately below.
    for (std::uint32_t k = 1; k <= 12; ++k) binder.Bind("p" + std::to_string(k), fields.Field(k), k);
    ScriptContainer box;
    ScriptEntry(box, "m").value.SetNumber(1);
    ScriptFunction fn{nullptr, 1};
    binder.Bind("p13", &box, PROP_CONTAINER);
    binder.Bind("p14", &fn, PROP_FUNCTION);
    ScriptContainer target;
    binder.PublishAll(target);
    ASSERT_EQ(target.size(), 14u);
    // A published entry is itself a Pointer, so the value to compare is its target. The name must
    // exist, as the lookup result is used unchecked.
    auto at = [&](const char* name) { return FindScriptEntry(target, name)->PointerTarget(); };
    EXPECT_EQ(at("p1")->AsNumber(), 9.0);
    // 200 and, further down, 4294967295 would come out negative if the unsigned fields were read
    // as signed.
    EXPECT_EQ(at("p2")->AsNumber(), 200.0);
    EXPECT_EQ(at("p3")->AsNumber(), -5.0);
    EXPECT_EQ(at("p6")->AsNumber(), 4294967295.0);
    EXPECT_EQ(at("p9")->AsNumber(), 0.5);
    EXPECT_EQ(at("p12")->AsString(), "hi");
    EXPECT_EQ(at("p13")->ContainerData()->size(), 1u);
    EXPECT_EQ(at("p14")->FunctionData()->form, 1u);
    for (const auto& [name, e] : target) EXPECT_TRUE(e.value.OwnsData()) << name;
}

// A list field is always replaced by the run: with what the text pushed
// into its Vector, converted per element, or with nothing.
TEST(QelRun, ListFields) {
    // The stale contents prove the replacement: names ends with the pushed strings only, and the
    // list the script never mentions ends empty.
    std::vector<std::string> names = {"stale"}, untouched = {"stale"};
    std::vector<float> sizes = {9.0f};
    PropertyBinder binder;
    binder.BindStringList("names", &names);
    binder.BindStringList("others", &untouched);
    binder.BindFloatList("sizes", &sizes);
    std::vector<kest_long> ints = {7};
    binder.BindIntList("ints", &ints);
    std::vector<std::int8_t> bytes;
    std::vector<ScriptContainer> boxes;
    binder.Bind("bytes", &bytes, PROP_INT8 | PROP_LIST);
    binder.Bind("boxes", &boxes, PROP_CONTAINER | PROP_LIST);
    CommandTable table;
    // Supplies a container with the member k, so that the element kept in boxes can be recognised.
    table.Register([](ScriptCallContext* c) {
        ScriptContainer box;
        ScriptEntry(box, "k");
        c->result.SetContainer(box);
        return 1;
    }, "box");
    ClearMessageBoxJournal();
    // The list names are passed bare because they already are Pointers, as push_back requires.
    // Elements of the wrong kind differ by list: 3 is dropped from the strings and 2 from the
    // containers, but "x" becomes 0 among the numbers. 4294967297 is 2^32 + 1 and keeps only its
    // low 32 bits, giving 1.
    ASSERT_TRUE(table.RunScriptText(
        "push_back(names, \"a\"); push_back(names, \"b\"); push_back(names, 3);"
        "push_back(sizes, 1.5); push_back(sizes, \"x\");"
        "*ints = { 2.9, -2.9, \"x\", 4294967297 };"
        "push_back(bytes, 300); push_back(bytes, -1);"
        "push_back(boxes, box()); push_back(boxes, 2);",
        binder));
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(untouched.empty());
    EXPECT_EQ(sizes, (std::vector<float>{1.5f, 0.0f}));
    EXPECT_EQ(ints, (std::vector<kest_long>{2, -2, 0, 1}));
    EXPECT_EQ(bytes, (std::vector<std::int8_t>{44, -1}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].count("k"), 1u);

    // A list whose value is no longer a Vector leaves the field alone.
    BoundProperty p;
    p.field = &names;
    p.kind = PROP_STRING | PROP_LIST;
    p.value.SetNumber(1);
    p.WriteBack();
    EXPECT_EQ(names.size(), 2u);
}

// A published float list reaches the script with its elements, and nothing
// the script does to it comes back into the field.
TEST(QelRun, APublishedListIsReadAndNeverWrittenBack) {
    std::vector<float> corners = {1.5f, -2.0f, 3.0f};
    double first = 0.0, count = 0.0;
    PropertyBinder binder;
    binder.PublishFloatList("corners", &corners);
    binder.BindDouble("first", &first);
    binder.BindDouble("count", &count);
    CommandTable table;
    ClearMessageBoxJournal();
    // The script may change its own copy without an error: both the push and the final assignment
    // pass silently. count is set after the push to show that the program went on.
    ASSERT_TRUE(table.RunScriptText("var c = *corners; *first = c[1]; push_back(corners, 9); *count = 1;"
                                    "*corners = {};",
                                    binder));
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_EQ(first, -2.0);
    EXPECT_EQ(count, 1.0);
    EXPECT_EQ(corners, (std::vector<float>{1.5f, -2.0f, 3.0f}));
}

TEST(QelRun, FailuresAndTheirBoxes) {
    TempDir dir;
    float width = 1.0f;
    PropertyBinder binder;
    binder.BindFloat("width", &width);
    CommandTable table;

    // A file that cannot be opened leaves the caller's commands in place.
    table.Register([](ScriptCallContext*) { return 1; }, "mine");
    // A false result means the run never began. The table then still holds exactly the one command
    // registered above, with no properties or per-run commands added.
    ClearMessageBoxJournal();
    EXPECT_FALSE(table.RunScriptFile(dir.File("missing.qel"), binder));
    EXPECT_FALSE(table.RunScriptFile(dir.Path(), binder));   // a folder is no file
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"QEL Parsing Error|Could Not Open " + dir.File("missing.qel") + ".",
                                                 "QEL Parsing Error|Could Not Open " + dir.Path() + "."}));
    EXPECT_NE(table.Find("mine"), nullptr);
    EXPECT_EQ(table.Entries().size(), 1u);

    // A failing third statement: the first two stand, properties are
    // written back, the run still counts as run.
    const std::string path = dir.Write("bad.qel", "*width = 2;\nvar a = 1;\nvar = 3;\n*width = 4;\n");
    ClearMessageBoxJournal();
    EXPECT_TRUE(table.RunScriptFile(path, binder));
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"QEL Parsing Error|Error In " + path});
    EXPECT_TRUE(table.Entries().empty());
    EXPECT_EQ(table.SourceName(), path);

    // Unread text at the end fails the run too.
    ClearMessageBoxJournal();
    EXPECT_TRUE(table.RunScriptText("*width = 5; }", binder));
    EXPECT_EQ(width, 5.0f);
    EXPECT_EQ(MessageBoxJournal().size(), 1u);
}

TEST(QelRun, MemoryRunningOutEndsTheRunNotTheProgram) {
    float width = 1.0f;
    PropertyBinder binder;
    binder.BindFloat("width", &width);
    CommandTable table;
    table.SetSourceName("greedy.qel");
    // Throwing from a handler stands in for real exhaustion and makes the failing statement
    // predictable.
    table.Register([](ScriptCallContext*) -> int { throw std::bad_alloc(); }, "grow");
    ClearMessageBoxJournal();
    // The result is true although the run broke off, so a caller who needs to know has to ask
    // LastRunFailed. width was assigned before the exception and is still written back. The first
    // box gives the cause, the second the source.
    EXPECT_TRUE(table.RunScriptText("*width = 2; grow(); *width = 3;", binder));
    EXPECT_EQ(width, 2.0f);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"QEL Parsing Error|QEL: Out Of Memory.",
                                                 "QEL Parsing Error|Error In greedy.qel"}));
    EXPECT_TRUE(table.LastRunFailed());
    EXPECT_TRUE(table.Entries().empty());
}

TEST(QelRun, ExternalContainerNames) {
    const struct {
        const char* name;
        bool valid;
    } rows[] = {{"box2", true}, {"_box", true}, {"my_box", false}, {"2box", true},
                {"b-x", false}, {"", true},     {"__", false}};
    for (const auto& row : rows) EXPECT_EQ(IsValidContainerName(row.name), row.valid) << row.name;

    float width = 1.0f;
    PropertyBinder binder;
    binder.BindFloat("width", &width);
    CommandTable table;
    ClearMessageBoxJournal();
    // With a container name the properties become members of that container, so the script writes
    // *box.width. The second statement fails at add, which this table never registered, and width
    // keeps the 3 from the first.
    EXPECT_TRUE(table.RunScriptText("*box.width = 3; *(box.width) = add(1); ", binder, "box"));
    EXPECT_EQ(width, 3.0f);
    EXPECT_EQ(MessageBoxJournal().size(), 1u);   // add is no per-run command
    EXPECT_TRUE(table.Entries().empty());

    ClearMessageBoxJournal();
    std::istringstream in("*my_box.width = 9;");
    // The name is refused before the text is run: the result is false, and width stays at 3
    // although the stream would set it to 9.
    EXPECT_FALSE(table.RunScriptStream(in, binder, "my_box"));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"QEL Parsing Error|Invalid External Container Name."});
    EXPECT_EQ(width, 3.0f);
    EXPECT_TRUE(table.Entries().empty());
}

// Per-run commands come last and replace anything of their name; of two
// properties with one name the script reaches the later.
TEST(QelRun, NamePrecedence) {
    double nopField = 4.0, first = 1.0, second = 1.0;
    PropertyBinder binder;
    // The property nop is published first and then replaced by the command, so nop() can be
    // called. The field gets its own unchanged 4 back.
    binder.BindDouble("nop", &nopField);
    binder.BindDouble("twice", &first);
    // The second binding takes over the table entry, so *twice = 8 reaches only its value; the
    // first property still exists and writes its old 1 back.
    binder.BindDouble("twice", &second);
    CommandTable table;
    ClearMessageBoxJournal();
    EXPECT_TRUE(table.RunScriptText("*twice = 8; nop();", binder));
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_EQ(nopField, 4.0);
    EXPECT_EQ(first, 1.0);
    EXPECT_EQ(second, 8.0);

    // A run needs no properties, and the same table can be used again after an earlier run has
    // emptied it.
    PropertyBinder empty;
    EXPECT_TRUE(table.RunScriptText("var x = 1;", empty));
    EXPECT_TRUE(table.Entries().empty());
}
