// Script values: kinds, ownership, copies and conversions.
#include "script/qel_value.h"

#include "tests/script/qel_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qeltest::Dump;

// Getters on an empty value return fixed defaults instead of failing. Getters with an output
// argument leave it as it was when the kind does not match, which is why the list still has its
// two entries.
TEST(QelValue, NewValueAndDefaults) {
    ScriptValue v;
    EXPECT_EQ(v.TypeWord(), SK_NONE);
    EXPECT_EQ(v.AsNumber(), 0.0);
    EXPECT_EQ(v.AsInt(), 0);
    EXPECT_EQ(v.AsString(), "not_string_type");
    std::string* untouched = nullptr;
    v.GetStringPtr(untouched);
    EXPECT_EQ(untouched, nullptr);
    std::vector<ScriptContainer> list(2);
    EXPECT_FALSE(v.SetNumber(1).GetContainers(list));
    EXPECT_EQ(list.size(), 2u);
}

// The low bits of the type word name the kind and 0x10000 marks owned data: a string set by
// SetString reads 0x10004, kind 4 plus ownership. The setters run on one value, so each also has
// to release what the one before it stored.
TEST(QelValue, SettersGiveOwnedKinds) {
    ScriptValue v;
    EXPECT_EQ(v.SetNumber(2).TypeWord(), 0x10002u);
    EXPECT_EQ(v.SetString("a").TypeWord(), 0x10004u);
    EXPECT_EQ(v.SetContainer(ScriptContainer{}).TypeWord(), 0x10008u);
    EXPECT_EQ(v.SetPointer(&v).TypeWord(), 0x10010u);
    EXPECT_EQ(v.SetVector(ScriptVector{}).TypeWord(), 0x10020u);
    EXPECT_EQ(v.SetFunction(ScriptFunction{}).TypeWord(), 0x10040u);
    EXPECT_EQ(v.SetVoid(3).TypeWord(), 0x10080u);
    v.Clear();
    EXPECT_EQ(v.TypeWord(), SK_NONE);
}

TEST(QelValue, Conversions) {
    // Conversion cuts towards zero, clamps to the range of the target type and turns NaN into 0.
    // So 3e9 becomes 2147483647 as a 32-bit integer but stays 3000000000 in 64 bits. The 32-bit
    // minimum is written as a subtraction because 2147483648 does not fit an int literal.
    const struct {
        double in;
        std::int32_t asInt;
        std::int64_t asInt64;
    } rows[] = {
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {3e9, 2147483647, 3000000000},
        {-3e9, -2147483647 - 1, -3000000000},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {std::numeric_limits<double>::infinity(), 2147483647, std::numeric_limits<std::int64_t>::max()},
        {-std::numeric_limits<double>::infinity(), -2147483647 - 1, std::numeric_limits<std::int64_t>::min()},
        {1e300, 2147483647, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.in);
        ScriptValue v;
        v.SetNumber(row.in);
        EXPECT_EQ(v.AsInt(), row.asInt);
        EXPECT_EQ(v.AsInt64(), row.asInt64);
    }
    ScriptValue s;
    s.SetString("12");
    EXPECT_EQ(s.AsNumber(), 0.0);   // no conversion between kinds
    EXPECT_EQ(s.AsInt(), 0);
    ScriptValue n;
    n.SetNumber(12);
    EXPECT_EQ(n.AsString(), "not_string_type");
}

TEST(QelValue, OwnedCopiesAreDeepBorrowedCopiesShare) {
    ScriptValue owner;
    owner.SetString("abc");
    ScriptValue copy(owner);
    owner.StringData()->assign("changed");
    EXPECT_EQ(copy.AsString(), "abc");

    ScriptValue borrower;
    // SetData stores the address without taking ownership, so the owner must outlive the borrower
    // and its copies.
    borrower.SetData(owner.StringData(), SK_STRING);
    EXPECT_FALSE(borrower.OwnsData());
    ScriptValue second(borrower);
    EXPECT_FALSE(second.OwnsData());
    owner.StringData()->assign("later");
    EXPECT_EQ(second.AsString(), "later");
    // Clearing borrowers must only drop the address; freeing the string here would destroy the
    // data the owner still uses.
    second.Clear();
    borrower.Clear();
    EXPECT_EQ(owner.AsString(), "later");

    borrower.SetData(owner.StringData(), SK_STRING);
    ScriptValue owned;
    // Unlike plain copying, SetOwnedCopy duplicates borrowed data as well, which cuts the link:
    // "again" no longer reaches this value.
    owned.SetOwnedCopy(borrower);
    EXPECT_TRUE(owned.OwnsData());
    owner.StringData()->assign("again");
    EXPECT_EQ(owned.AsString(), "later");

    ScriptValue kept;
    kept.SetNumber(4);
    // An empty source is ignored, so the target keeps its 4 rather than becoming empty.
    kept.SetOwnedCopy(ScriptValue{});
    EXPECT_EQ(Dump(kept), "4");
}

TEST(QelValue, HandBuiltBlockIsFreedOnceOwned) {
    ScriptValue v;
    // SetOwnsData(true) hands the heap block over to the value; from here on nobody else may
    // delete it.
    v.SetData(new std::string("built"), SK_STRING).SetOwnsData(true);
    EXPECT_EQ(v.TypeWord(), 0x10004u);
    EXPECT_EQ(v.AsString(), "built");
    v.Clear();   // the leak checker sees the block freed
}

TEST(QelValue, ContainersAndVectorsCopyEachMember) {
    double shared = 1.5;
    ScriptContainer c;
    ScriptEntry(c, "b").value.SetData(&shared, SK_NUMBER);
    ScriptEntry(c, "a").value.SetString("x");
    ScriptValue v;
    v.SetContainer(c);
    // Copying goes member by member and keeps each member's ownership: "b" still borrows the local
    // double, while "a" gets its own string.
    ScriptValue copy(v);
    EXPECT_FALSE(FindScriptEntry(*copy.ContainerData(), "b")->OwnsData());
    EXPECT_TRUE(FindScriptEntry(*copy.ContainerData(), "a")->OwnsData());
    // The change shows through two copies, from c to v and from v to copy, because each passed on
    // the same address.
    shared = 2.5;
    EXPECT_EQ(Dump(copy), "[a:\"x\",b:2.5]");   // byte-wise name order

    ScriptContainer order;
    // Names sort by unsigned byte value: 'B' (0x42) before 'a' (0x61), and \xe9 last. With signed
    // characters \xe9 would be negative and come first.
    for (const char* name : {"b", "B", "ab", "a", "\xe9"}) ScriptEntry(order, name);
    std::string names;
    for (const auto& [name, e] : order) names += name + std::string(" ");
    EXPECT_EQ(names, "B a ab b \xe9 ");

    ScriptVector elements(3);
    elements[0].SetContainer(c);
    elements[1].SetNumber(1);
    elements[2].SetContainer(ScriptContainer{});
    ScriptValue list;
    list.SetVector(elements);
    std::vector<ScriptContainer> out;
    // Only container elements are collected, in order. The number is skipped and the empty
    // container still counts, so three elements give two.
    ASSERT_TRUE(list.GetContainers(out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].size(), 2u);
    EXPECT_TRUE(out[1].empty());
    // The list is a vector, so the call succeeds even though it holds no function, and the entry
    // preset here is removed.
    std::vector<ScriptFunction> fns(1);
    ASSERT_TRUE(list.GetFunctions(fns));
    EXPECT_TRUE(fns.empty());
}

TEST(QelValue, PointersCopyTheAddressOnly) {
    ScriptValue target;
    target.SetNumber(1);
    ScriptValue p;
    p.SetPointer(&target);
    ScriptValue q(p);
    EXPECT_EQ(p.PointerTarget(), &target);
    EXPECT_EQ(q.PointerTarget(), &target);
    q.PointerTarget()->SetNumber(5);
    EXPECT_EQ(target.AsNumber(), 5.0);
}

// A Pointer to a value that has been destroyed leads nowhere.
TEST(QelValue, PointerToDestroyedValueIsDead) {
    ScriptValue p;
    {
        // Declared in an inner block so that it is destroyed while p is still alive.
        ScriptValue gone;
        gone.SetNumber(1);
        p.SetPointer(&gone);
        EXPECT_NE(p.PointerTarget(), nullptr);
    }
    EXPECT_EQ(p.PointerTarget(), nullptr);
    EXPECT_EQ(Dump(p), "&dead");

    ScriptValue list;
    list.SetVector(ScriptVector(1));
    ScriptValue first;
    first.SetPointer(&(*list.VectorData())[0]);
    for (int i = 0; i < 100; ++i) list.VectorData()->emplace_back();   // growth keeps elements
    // The element's address is read again after the growth, so the check also holds if the
    // elements have moved in memory.
    EXPECT_EQ(first.PointerTarget(), &(*list.VectorData())[0]);
    list.SetVector(ScriptVector(1));                                      // replacement does not
    // The new vector has an element at the same index, but it is a different value; the pointer
    // follows the value, not the position.
    EXPECT_EQ(first.PointerTarget(), nullptr);

    ScriptValue null;
    null.SetPointer(nullptr);
    EXPECT_EQ(null.PointerTarget(), nullptr);
}

// Assigning a value from itself, or from a value inside it, keeps the data.
TEST(QelValue, AssignFromItselfOrItsOwnParts) {
    ScriptValue v;
    v.SetString("keep");
    // Releasing the old data before reading the source would lose the string here, as both are the
    // same value.
    v.Assign(v);
    EXPECT_EQ(v.AsString(), "keep");
    v.SetOwnedCopy(v);
    EXPECT_EQ(v.AsString(), "keep");

    ScriptVector inner(2);
    inner[0].SetString("first");
    inner[1].SetNumber(2);
    ScriptValue list;
    list.SetVector(inner);
    // The source lives inside the vector being replaced, so its data must be secured before the
    // vector is destroyed.
    list.Assign((*list.VectorData())[0]);
    EXPECT_EQ(Dump(list), "\"first\"");

    ScriptContainer c;
    ScriptEntry(c, "m").value.SetVector(inner);
    ScriptValue box;
    box.SetContainer(c);
    // The same hazard two levels down: the source is the number 2, in a vector, in the container
    // that this call replaces.
    box.SetOwnedCopy(FindScriptEntry(*box.ContainerData(), "m")->VectorData()->at(1));
    EXPECT_EQ(Dump(box), "2");

    ScriptValue s;
    s.SetString("self");
    s.SetString(*s.StringData());
    EXPECT_EQ(s.AsString(), "self");
    ScriptValue m;
    m.SetVector(inner);
    // Move assignment has the same duty: the source element is destroyed along with the old
    // vector.
    m = std::move((*m.VectorData())[0]);
    EXPECT_EQ(Dump(m), "\"first\"");
}
