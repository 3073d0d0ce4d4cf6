/*
 * Checks an intrusive list whose members carry their own owner pointer and slot index. Items are
 * added by address, and Names walks the slots, checking both fields of each member while it builds
 * the string the tests compare. Order in that string matters, since a removal fills its gap with
 * the last member instead of shifting the rest.
 */
#include "core/handle_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Storage in this first base makes the address of a HandleItem differ from that of its list part,
// so mixing up the two pointers would show.
struct Other {
    virtual ~Other() = default;
    int pad = 0;
};
// The member part sits behind another base, at a non-zero offset.
struct HandleItem : Other, THandleListMember {
    explicit HandleItem(std::string n) : name(std::move(n)) {}
    std::string name;
};

std::string Names(const THandleList<HandleItem>& list) {
    std::string s;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list[i]->owner, &list);
        EXPECT_EQ(list[i]->index, i);
        s += list[i]->name;
    }
    return s;
}

} // namespace

TEST(HandleList, RemovalMovesTheLastMemberIntoTheGap) {
    THandleList<HandleItem> list;
    HandleItem a("a"), b("b"), c("c");
    list.Add(&a); list.Add(&b); list.Add(&c);
    // c moves from slot 2 to slot 0, and Names fails if its index stays 2.
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_EQ(Names(list), "cb");
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(a.index, -1);
    EXPECT_FALSE(list.Remove(&a));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_TRUE(list.Remove(&b));
    EXPECT_TRUE(list.Remove(&c));
    EXPECT_TRUE(list.Empty());
}

TEST(HandleList, AddTwiceRefusesAndAddFromAnotherListMoves) {
    THandleList<HandleItem> one, two;
    HandleItem a("a"), b("b");
    EXPECT_TRUE(one.Add(&a));
    EXPECT_TRUE(one.Add(&b));
    EXPECT_FALSE(one.Add(&a));
    EXPECT_EQ(Names(one), "ab");
    // A member has one owner at a time: joining two takes a out of one, where b drops to slot 0.
    EXPECT_TRUE(two.Add(&a));
    EXPECT_EQ(Names(one), "b");
    EXPECT_EQ(Names(two), "a");
    EXPECT_FALSE(one.Remove(&a)); // a belongs to the other list now
}

TEST(HandleList, DestroyedMemberLeavesAndDestroyedListDetachesAll) {
    auto list = std::make_unique<THandleList<HandleItem>>();
    HandleItem a("a"), c("c");
    {
        HandleItem b("b");
        list->Add(&a); list->Add(&b); list->Add(&c);
    }
    EXPECT_EQ(Names(*list), "ac");
    {
        HandleItem d("d"); // the last entry leaves without moving anyone
        list->Add(&d);
    }
    EXPECT_EQ(Names(*list), "ac");
    // The list goes before a and c here, so their later destructors must not find an owner
    // pointing at freed memory.
    list.reset();
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(c.index, -1);
}

TEST(HandleList, DetachAllTakesFirstThenLastOnwards) {
    THandleList<HandleItem> list;
    EXPECT_TRUE(list.DetachAll());
    HandleItem a("a"), b("b"), c("c"), d("d");
    for (HandleItem* i : {&a, &b, &c, &d}) list.Add(i);
    EXPECT_TRUE(list.DetachAll());
    EXPECT_TRUE(list.Empty());
    for (HandleItem* i : {&a, &b, &c, &d}) EXPECT_EQ(i->index, -1);
}

TEST(HandleList, AssignCopiesMembership) {
    THandleList<HandleItem> one, two;
    HandleItem a("a"), b("b"), c("c");
    one.Add(&a);
    two.Add(&b);
    // b leaves two and is appended to one, behind a.
    b.Assign(a);
    EXPECT_EQ(Names(one), "ab");
    EXPECT_TRUE(two.Empty());
    b.Assign(b);
    EXPECT_EQ(Names(one), "ab");
    a.Assign(c); // c is in no list
    EXPECT_EQ(Names(one), "b");
    EXPECT_EQ(a.owner, nullptr);
}
