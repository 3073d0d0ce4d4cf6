#include "core/cursor_list.h"

#include <gtest/gtest.h>

#include <string>


namespace {

struct Item {
    char name;
};
using List = CursorList<Item>;
using Node = List::Node;

// Names head to tail, checking every back link and the tail on the way.
std::string Forwards(const List& list) {
    std::string s;
    const Node* prev = nullptr;
    for (const Node* n = list.head; n; n = n->next) {
        EXPECT_EQ(n->previous, prev);
        s += n->payload->name;
        prev = n;
    }
    EXPECT_EQ(list.tail, prev);
    return s;
}

} // namespace

TEST(CursorList, InsertGoesToTheHeadWithoutCursorAndAfterItWithOne) {
    Item a{'a'}, b{'b'}, c{'c'}, d{'d'};
    Node na(&a), nb(&b), nc(&c), nd(&d);
    List list;
    list.InsertAtCursor(&na);
    list.InsertAtCursor(&nb);
    EXPECT_EQ(Forwards(list), "ba");
    list.cursor = &na; // the tail: the new node becomes the tail
    list.InsertAtCursor(&nc);
    EXPECT_EQ(Forwards(list), "bac");
    list.cursor = &nb;
    list.InsertAtCursor(&nd);
    EXPECT_EQ(Forwards(list), "bdac");
    EXPECT_EQ(list.cursor, &nb);
}

TEST(CursorList, RemoveCurrentMovesTheCursorToTheFollowingNode) {
    Item a{'a'}, b{'b'}, c{'c'};
    Node na(&a), nb(&b), nc(&c);
    List list;
    for (Node* n : {&nc, &nb, &na}) list.InsertAtCursor(n);
    EXPECT_EQ(list.RemoveCurrent(), nullptr); // no cursor: nothing changes
    EXPECT_EQ(Forwards(list), "abc");

    list.cursor = &nb;
    EXPECT_EQ(list.RemoveCurrent(), &nb);
    EXPECT_EQ(list.cursor, &nc);
    EXPECT_EQ(nb.next, nullptr);
    EXPECT_EQ(nb.previous, nullptr);
    EXPECT_EQ(Forwards(list), "ac");

    EXPECT_EQ(list.RemoveCurrent(), &nc); // the tail: cursor ends null
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(Forwards(list), "a");

    list.cursor = &na;
    EXPECT_EQ(list.RemoveCurrent(), &na);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.tail, nullptr);
}

// A walk shares the list's cursor, so removing the current node during a
// forward walk skips the node after it, and removing the tail restarts the
// walk at the head; inserting without a cursor restarts it too.
TEST(CursorList, WalksShareTheCursorWithTheListOperations) {
    Item a{'a'}, b{'b'}, c{'c'}, d{'d'};
    Node na(&a), nb(&b), nc(&c), nd(&d);
    List list;
    for (Node* n : {&nd, &nc, &nb, &na}) list.InsertAtCursor(n);

    std::string visited;
    list.cursor = nullptr;
    while (Node* n = list.Advance()) {
        visited += n->payload->name;
        if (n == &nb) list.RemoveCurrent();
        if (visited.size() > 6) break;
    }
    EXPECT_EQ(visited, "abd"); // c was skipped
    EXPECT_EQ(Forwards(list), "acd");

    visited.clear();
    list.cursor = nullptr;
    while (Node* n = list.Retreat()) visited += n->payload->name;
    EXPECT_EQ(visited, "dca");

    // Inserting with no cursor mid-walk starts it over at the new head.
    visited.clear();
    list.cursor = nullptr;
    bool inserted = false;
    while (Node* n = list.Advance()) {
        visited += n->payload->name;
        if (n == &nc && !inserted) {
            inserted = true;
            list.cursor = nullptr;
            list.InsertAtCursor(&nb);
        }
    }
    EXPECT_EQ(visited, "acbacd");
}

TEST(CursorList, ContainsSearchesFromTheCursorAndClearFreesOwnedNodes) {
    Item a{'a'}, b{'b'}, c{'c'};
    List list;
    for (Item* i : {&c, &b, &a}) list.InsertAtCursor(new Node(i));
    list.cursor = nullptr;
    EXPECT_TRUE(list.Contains(&b));
    EXPECT_EQ(list.cursor->payload, &b);
    EXPECT_FALSE(list.Contains(&a)); // a lies behind the cursor
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_TRUE(list.Contains(&a));
    list.Clear(); // LeakSanitizer checks every node went
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.tail, nullptr);
}
