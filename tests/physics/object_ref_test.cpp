// Links between objects saved as ids and joined again on loading.
#include "physics/object_ref.h"

#include "platform/binstream.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// A record of (id, partner id) pairs, with the count given or counted.
std::string Record(const std::vector<std::pair<std::int64_t, std::int64_t>>& entries,
                   std::optional<std::int32_t> count = std::nullopt) {
    std::ostringstream out;
    // The layout is a 4-byte count followed by 16 bytes per entry. A given count is written as it
    // stands, even when it disagrees with the entries, which is how the malformed records below
    // are made.
    bin::WriteI32(out, count ? *count : static_cast<std::int32_t>(entries.size()));
    for (auto [id, partner] : entries) {
        bin::WriteI64(out, id);
        bin::WriteI64(out, partner);
    }
    return out.str();
}

bool LoadFrom(CObjectRefList& list, const std::string& bytes) {
    std::istringstream in(bytes);
    return list.Load(in);
}

std::string SaveOf(const CObjectRefList& list) {
    std::ostringstream out;
    EXPECT_TRUE(list.Save(out));
    return out.str();
}

TEST(ObjectRefList, AnEmptyListIsACountOfZero) {
    CObjectRefList list;
    EXPECT_EQ(SaveOf(list), std::string(4, '\0'));
    EXPECT_TRUE(LoadFrom(list, SaveOf(list)));
    EXPECT_TRUE(list.entries.empty());
}

TEST(ObjectRefList, LinksAreJoinedWhicheverEndLoadsFirst) {
    const std::string first = Record({{1001, 2001}, {1002, 0}});
    const std::string second = Record({{2001, 1001}});
    for (bool firstLoadsFirst : {true, false}) {
        CObjectRefList a, b;
        if (firstLoadsFirst) {
            ASSERT_TRUE(LoadFrom(a, first));
            // Partner 2001 has not been read yet, so the entry is registered under its own id for
            // the other end to find.
            EXPECT_EQ(ObjectIdMap().count(1001), 1u); // waiting for its partner
            ASSERT_TRUE(LoadFrom(b, second));
        } else {
            ASSERT_TRUE(LoadFrom(b, second));
            ASSERT_TRUE(LoadFrom(a, first));
        }
        ASSERT_EQ(a.entries.size(), 2u);
        ASSERT_EQ(b.entries.size(), 1u);
        EXPECT_EQ(a.entries[0]->partner, b.entries[0]);
        EXPECT_EQ(b.entries[0]->partner, a.entries[0]);
        EXPECT_EQ(a.entries[1]->partner, nullptr); // partner id 0 means none
        EXPECT_EQ(a.entries[0]->list, &a);
        // Joining takes the waiting end out of the map, and 1002, which has no partner, does not
        // wait in it either.
        EXPECT_TRUE(ObjectIdMap().empty());
        EXPECT_EQ(SaveOf(a), first);
        EXPECT_EQ(SaveOf(b), second);
    }
}

TEST(ObjectRefList, TheCounterStepsPastLoadedIds) {
    // The counter is shared by all lists, so its value is kept here and put back at the end for
    // the tests that follow.
    const std::int64_t before = ObjectIdCounter();
    CObjectRefList list;
    ObjectIdCounter() = 5;
    ASSERT_TRUE(LoadFrom(list, Record({{41, 0}})));
    // Loading id 41 moves the counter from 5 to 41 + 1, so that a new object cannot receive an id
    // already in use.
    EXPECT_EQ(ObjectIdCounter(), 42);
    CObjectRef fresh(&list);
    EXPECT_EQ(fresh.id, 42);
    // A lower id leaves the counter alone.
    ASSERT_TRUE(LoadFrom(list, Record({{7, 0}})));
    EXPECT_GT(ObjectIdCounter(), 42);
    // The largest id a record may hold leaves room for every entry to come.
    ASSERT_TRUE(LoadFrom(list, Record({{kMaxObjectId, 0}})));
    // The limit applies to ids read from a record. New objects may go above it, which is the room
    // the limit leaves.
    CObjectRef next(&list), after(&list);
    EXPECT_EQ(next.id, kMaxObjectId + 1);
    EXPECT_EQ(after.id, kMaxObjectId + 2);
    ObjectIdCounter() = before;
}

TEST(ObjectRefList, DeletingOneEndUnlinksTheOther) {
    auto a = std::make_unique<CObjectRefList>();
    CObjectRefList b;
    ASSERT_TRUE(LoadFrom(*a, Record({{3001, 3002}})));
    ASSERT_TRUE(LoadFrom(b, Record({{3002, 3001}})));
    // Without a link at this point the null check after the deletion would prove nothing.
    ASSERT_NE(b.entries[0]->partner, nullptr);
    // Deleting the list deletes its entry, which must clear the pointer held by the other end, or
    // b would point at freed memory. The id of the lost partner is not remembered: b saves it as
    // 0.
    a.reset();
    EXPECT_EQ(b.entries[0]->partner, nullptr);
    EXPECT_EQ(SaveOf(b), Record({{3002, 0}}));
}

TEST(ObjectRefList, LoadingAgainReplacesTheEntriesAndTheirRegistrations) {
    CObjectRefList list;
    // Neither partner is ever loaded, so both entries stay registered until the next load replaces
    // them.
    ASSERT_TRUE(LoadFrom(list, Record({{4001, 4999}, {4002, 4998}})));
    EXPECT_EQ(ObjectIdMap().size(), 2u);
    ASSERT_TRUE(LoadFrom(list, Record({{4003, 0}})));
    EXPECT_EQ(list.entries.size(), 1u);
    // 4003 has no partner and does not wait, so an empty map means the replaced entries took their
    // registrations with them.
    EXPECT_TRUE(ObjectIdMap().empty());
}

TEST(ObjectRefList, HostileRecords) {
    const std::int64_t maxId = std::numeric_limits<std::int64_t>::max();
    // kept counts the entries that remain after the load: a failure does not discard the good ones
    // read before it. A count of 5 with two entries present fails at the third and keeps 2. The
    // cut record ends 4 bytes into the partner id, and its half-read entry is not kept.
    struct Case { const char* name; std::string bytes; bool ok; std::size_t kept; } cases[] = {
        {"id 0", Record({{0, 0}}), false, 0},
        {"negative id", Record({{-5, 0}}), false, 0},
        {"largest id", Record({{maxId, 0}}), false, 0},
        {"an id the counter cannot step far past", Record({{maxId - 1, 0}}), false, 0},
        {"an id just above the allowed", Record({{kMaxObjectId + 1, 0}}), false, 0},
        {"a partner just above the allowed", Record({{5001, kMaxObjectId + 1}}), false, 0},
        {"negative partner", Record({{5001, -2}}), false, 0},
        {"largest partner", Record({{5001, maxId}}), false, 0},
        {"bad entry after a good one", Record({{5001, 0}, {0, 0}}), false, 1},
        {"count beyond the records", Record({{5001, 0}, {5002, 0}}, 5), false, 2},
        {"huge count", Record({{5001, 0}}, 0x7fffffff), false, 1},
        {"negative count", Record({}, -1) + std::string(4, '\xff'), false, 0},
        {"no count", "", false, 0},
        {"record cut short", Record({{5001, 0}}).substr(0, 4 + 12), false, 0},
    };
    for (const Case& c : cases) {
        CObjectRefList list;
        EXPECT_EQ(LoadFrom(list, c.bytes), c.ok) << c.name;
        EXPECT_EQ(list.entries.size(), c.kept) << c.name;
    }
    EXPECT_TRUE(ObjectIdMap().empty());
    std::ostringstream failed;
    // Every write to this stream fails, so even an empty list, which writes only its count, must
    // report failure.
    failed.setstate(std::ios::badbit);
    CObjectRefList list;
    EXPECT_FALSE(list.Save(failed));
}

TEST(ObjectRefList, ADuplicateIdKeepsTheFirstRegistration) {
    CObjectRefList a, b, c;
    ASSERT_TRUE(LoadFrom(a, Record({{6001, 6100}})));
    ASSERT_TRUE(LoadFrom(b, Record({{6001, 6200}}))); // same id, waiting too
    EXPECT_EQ(ObjectIdMap().at(6001), a.entries[0]);
    // Unregistering has to check that the map's entry is this very object; erasing by id alone
    // would remove the registration of a, and 6100 would find no partner below.
    b.Clear(); // the duplicate goes without taking the first's registration
    EXPECT_EQ(ObjectIdMap().at(6001), a.entries[0]);
    ASSERT_TRUE(LoadFrom(c, Record({{6100, 6001}})));
    EXPECT_EQ(c.entries[0]->partner, a.entries[0]);
    EXPECT_TRUE(ObjectIdMap().empty());
}

TEST(ObjectRefList, RepeatedIdsJoinOnlyEntriesThatNameEachOther) {
    // The third entry names the waiting 7002, which waits for 7002 itself:
    // joined, the two would save as ids that a second read pairs otherwise.
    const std::string repeated = Record({{7001, 7001}, {7002, 7002}, {7001, 7002}, {7001, 7001}});
    // The first 7001 waits for its own id and the fourth entry names it in return, so these two
    // join. The second and third entries find no one who names them back and are saved with
    // partner 0.
    const std::string expected = Record({{7001, 7001}, {7002, 0}, {7001, 0}, {7001, 7001}});
    CObjectRefList list;
    ASSERT_TRUE(LoadFrom(list, repeated));
    EXPECT_EQ(list.entries[3]->partner, list.entries[0]);
    EXPECT_EQ(SaveOf(list), expected);
    list.Clear();
    // Reading the saved form again must give the same bytes, so the pairing is stable from the
    // first save on.
    ASSERT_TRUE(LoadFrom(list, expected));
    EXPECT_EQ(SaveOf(list), expected);
    list.Clear();
    EXPECT_TRUE(ObjectIdMap().empty());
}

} // namespace

TEST(ObjectRefList, RecordsReadInAScopeLinkOnlyAmongThemselves) {
    // These lists are declared outside the scope so that their entries outlive it and can be
    // checked once it has ended.
    CObjectRefList waiting, gone, other;
    ASSERT_TRUE(LoadFrom(waiting, Record({{3001, 3002}})));
    ASSERT_TRUE(LoadFrom(gone, Record({{3101, 3102}})));
    {
        // The scope starts with an empty map and brings the earlier registrations back when it
        // ends.
        CObjectIdScope scope;
        EXPECT_TRUE(ObjectIdMap().empty());
        // Names the waiting entry, which is set aside: no link.
        CObjectRefList inside, partner;
        // Outside the scope 3002 would join the waiting 3001, since each names the other.
        ASSERT_TRUE(LoadFrom(inside, Record({{3002, 3001}, {3201, 3202}})));
        EXPECT_EQ(inside.entries[0]->partner, nullptr);
        // Two records of the scope still meet each other.
        ASSERT_TRUE(LoadFrom(partner, Record({{3202, 3201}})));
        EXPECT_EQ(inside.entries[1]->partner, partner.entries[0]);
        // An entry set aside that is deleted meanwhile does not come back.
        gone.Clear();
        // Still waiting when the scope ends: they stop waiting.
        ASSERT_TRUE(LoadFrom(other, Record({{3301, 3302}})));
    }
    // Of the three candidates only 3001 is left: 3101 was deleted during the scope, and 3301,
    // though its entry still exists in other, lost its registration when the scope ended.
    EXPECT_EQ(ObjectIdMap().size(), 1u);
    ASSERT_EQ(ObjectIdMap().count(3001), 1u);
    EXPECT_EQ(ObjectIdMap().at(3001), waiting.entries[0]);
    // What waited in the scope joins nothing read later.
    CObjectRefList later;
    ASSERT_TRUE(LoadFrom(later, Record({{3302, 3301}})));
    EXPECT_EQ(later.entries[0]->partner, nullptr);
    EXPECT_EQ(other.entries[0]->partner, nullptr);
}
