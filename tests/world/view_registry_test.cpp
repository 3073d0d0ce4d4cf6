/*
 * Exercises the registry that ties contexts, viewables and handlers together on the server or
 * client side. Contexts and viewables point back to their registry, and the tests check that both
 * ends of that link are cleared whichever side is destroyed first. A viewable's index is its slot
 * in the registry's table, and a handler on a server registry holds a view under the same index
 * and queues create and delete messages as objects come and go. Delivered messages wait in a
 * handler until UpdateHandlers runs.
 */
#include "replication_fixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Takes its id from the test, so a case can choose one that is unset, already taken or beyond the
// table.
class TestContext : public CViewContext {
public:
    explicit TestContext(int id) { SetContextId(id); }
};

using ViewRegistryTest = ReplicationTest;

TEST_F(ViewRegistryTest, ContextIdsCountUpAndTheWorldKeepsTheFirstItAsked) {
    const int worldId = GetWorldContextId().id;
    EXPECT_EQ(GetWorldContextId().id, worldId);
    const int a = NextContextId();
    EXPECT_EQ(NextContextId(), a + 1);
    EXPECT_GT(a, worldId);
    // A default-built ViewContextId draws from the same counter as NextContextId: a and a + 1 are
    // gone, so it gets a + 2.
    const ViewContextId record;
    EXPECT_EQ(record.id, a + 2);
}

TEST_F(ViewRegistryTest, TheContextsTableIsSizedOnceAtTheFirstRegistration) {
    const int early = NextContextId();
    RecordingRegistry registry;
    TestContext first(early);
    EXPECT_EQ(registry.GetContext(early), nullptr);
    ASSERT_TRUE(registry.RegisterContext(&first));
    // early is the highest id handed out so far, and ids index the table directly, so it needs
    // early + 1 entries.
    EXPECT_EQ(registry.Contexts().size(), static_cast<std::size_t>(early + 1));
    EXPECT_EQ(registry.GetContext(early), &first);
    EXPECT_EQ(first.Registry(), &registry);

    // An id handed out afterwards lies outside the table for good.
    TestContext late(NextContextId());
    EXPECT_FALSE(registry.RegisterContext(&late));
    EXPECT_EQ(late.Registry(), nullptr);
    // Not set, taken, or none at all.
    TestContext unset(-1);
    EXPECT_FALSE(registry.RegisterContext(&unset));
    TestContext twin(early);
    EXPECT_FALSE(registry.RegisterContext(&twin));
    EXPECT_FALSE(registry.RegisterContext(nullptr));
    EXPECT_EQ(registry.GetContext(-1), nullptr);
    EXPECT_EQ(registry.GetContext(early + 1), nullptr);
}

TEST_F(ViewRegistryTest, ContextsLeaveTheirRegistryWhenEitherGoes) {
    const int id = NextContextId();
    auto registry = std::make_unique<RecordingRegistry>();
    RecordingRegistry other;
    {
        TestContext context(id);
        ASSERT_TRUE(registry->RegisterContext(&context));
        EXPECT_TRUE(context.IsServerSide());
        // Registering with another registry moves it there.
        ASSERT_TRUE(other.RegisterContext(&context));
        EXPECT_EQ(registry->GetContext(id), nullptr);
        EXPECT_EQ(other.GetContext(id), &context);
        // The move already took the context out of this registry, so there is nothing left here to
        // unregister.
        EXPECT_FALSE(registry->UnregisterContext(&context));
    }
    EXPECT_EQ(other.GetContext(id), nullptr); // its destructor unregistered it

    // The same id can be registered here again, because the move above emptied its slot.
    TestContext survivor(id);
    ASSERT_TRUE(registry->RegisterContext(&survivor));
    registry.reset();
    EXPECT_EQ(survivor.Registry(), nullptr);
    EXPECT_FALSE(survivor.IsServerSide());
}

TEST_F(ViewRegistryTest, OnlyAServerRegistryMakesAContextServerSideAndTakesViewables) {
    RecordingRegistry client;
    client.SetServer(false);
    TestContext context(GetWorldContextId().id);
    // A client registry does accept contexts; it is viewables that it refuses below.
    ASSERT_TRUE(client.RegisterContext(&context));
    EXPECT_FALSE(context.IsServerSide());

    FakeViewable object;
    EXPECT_FALSE(client.RegisterViewable(&object));
    EXPECT_EQ(object.Registry(), nullptr);
    EXPECT_EQ(object.ViewIndex(), -1);
    EXPECT_FALSE(client.UnregisterViewable(&object));
}

TEST_F(ViewRegistryTest, AFreedViewIndexIsReusedFirst) {
    RecordingRegistry registry;
    std::array<FakeViewable, 4> objects;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(registry.RegisterViewable(&objects[i]));
        EXPECT_EQ(objects[i].ViewIndex(), i);
        EXPECT_EQ(objects[i].Registry(), &registry);
    }
    ASSERT_TRUE(registry.UnregisterViewable(&objects[1]));
    EXPECT_EQ(objects[1].ViewIndex(), -1);
    EXPECT_EQ(objects[1].Registry(), nullptr);
    EXPECT_FALSE(registry.UnregisterViewable(&objects[1]));
    // Slot 1 is the hole left by objects[1], so it is filled before the table grows. When
    // objects[1] comes back, 0 to 2 are all taken and it gets 3.
    ASSERT_TRUE(registry.RegisterViewable(&objects[3]));
    EXPECT_EQ(objects[3].ViewIndex(), 1);
    ASSERT_TRUE(registry.RegisterViewable(&objects[1]));
    EXPECT_EQ(objects[1].ViewIndex(), 3);
}

TEST_F(ViewRegistryTest, ViewablesMoveBetweenRegistriesAndLeaveWhenEitherGoes) {
    RecordingRegistry first;
    auto second = std::make_unique<RecordingRegistry>();
    FakeViewable stays;
    {
        FakeViewable moves;
        ASSERT_TRUE(first.RegisterViewable(&moves));
        ASSERT_TRUE(second->RegisterViewable(&moves));
        // The slot is set to null and stays in the table, so the indexes of other viewables would
        // not shift.
        EXPECT_EQ(first.Viewables()[0], nullptr);
        EXPECT_EQ(moves.Registry(), second.get());
        // A copy is a new object: it starts unregistered.
        FakeViewable copy(moves);
        EXPECT_EQ(copy.Registry(), nullptr);
        EXPECT_EQ(copy.ViewIndex(), -1);
    }
    EXPECT_EQ(second->Viewables()[0], nullptr);
    ASSERT_TRUE(second->RegisterViewable(&stays));
    second.reset();
    EXPECT_EQ(stays.Registry(), nullptr);
    EXPECT_EQ(stays.ViewIndex(), -1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewRegistryTest, NoRegistrationTakesAnIndexAnUpdateCouldNotName) {
    RecordingRegistry registry;
    // One object more than there are indexes: 0 to 0xFFFD take 65534, and the last one must be
    // refused. The vector gets its full size at once because the registry keeps the objects'
    // addresses, which a reallocation would invalidate.
    std::vector<FakeViewable> objects(0xFFFE + 1);
    for (int i = 0; i <= 0xFFFD; ++i) ASSERT_TRUE(registry.RegisterViewable(&objects[i]));
    FakeViewable& last = objects[0xFFFE];
    EXPECT_FALSE(registry.RegisterViewable(&last));
    EXPECT_EQ(last.Registry(), nullptr);
    // The refused object must not have grown the table.
    EXPECT_EQ(registry.Viewables().size(), 0xFFFEu);
    // A freed index below the limit is taken again.
    ASSERT_TRUE(registry.UnregisterViewable(&objects[70]));
    ASSERT_TRUE(registry.RegisterViewable(&last));
    EXPECT_EQ(last.ViewIndex(), 70);
    // Re-registering in place keeps an index in range.
    ASSERT_TRUE(registry.RegisterViewable(&objects[0xFFFD]));
    EXPECT_EQ(objects[0xFFFD].ViewIndex(), 0xFFFD);
}

TEST_F(ViewRegistryTest, HandlerSlots) {
    RecordingRegistry registry;
    EXPECT_EQ(registry.GetHandlerCount(), 1);
    EXPECT_EQ(registry.GetHandler(0), nullptr);
    // Slots without a handler answer -1 and take nothing.
    for (int slot : {-1, 0, 1}) {
        EXPECT_EQ(registry.GetHandlerRate(slot), -1);
        EXPECT_EQ(registry.GetHandlerQueuedBytes(slot), -1);
        // Must have no lasting effect: the handler added to slot 0 below still begins at
        // kStartRate, not 5.
        registry.SetHandlerRate(slot, 5);
    }

    // The argument is the player slot and the result is the handler's slot in the table; here 7
    // goes into slot 0.
    ASSERT_EQ(registry.AddHandler(7), 0);
    CViewHandler* handler = registry.GetHandler(0);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->PlayerSlot(), 7);
    EXPECT_EQ(handler->Registry(), &registry);
    EXPECT_EQ(registry.GetHandlerRate(0), CViewHandler::kStartRate);
    registry.SetHandlerRate(0, 40000);
    EXPECT_EQ(handler->Rate(), 40000);
    EXPECT_EQ(registry.GetHandlerQueuedBytes(0), 0);

    // The one slot is taken.
    EXPECT_EQ(registry.AddHandler(8), -1);
    EXPECT_EQ(registry.GetHandler(0), handler);
    EXPECT_EQ(registry.GetHandlerCount(), 1);

    // Growing the table keeps the handlers already in it, at the same address. Shrinking it below
    // drops the handler in slot 1.
    registry.SetHandlerCount(3);
    EXPECT_EQ(registry.GetHandler(0), handler);
    EXPECT_EQ(registry.AddHandler(8), 1);
    registry.SetHandlerCount(1);
    EXPECT_EQ(registry.GetHandlerCount(), 1);
    EXPECT_EQ(registry.GetHandler(1), nullptr);
    // Removing a handler empties its slot but leaves the count alone. Slot 5 is outside the table
    // and is ignored.
    registry.RemoveHandler(0);
    registry.RemoveHandler(5);
    EXPECT_EQ(registry.GetHandler(0), nullptr);
    EXPECT_EQ(registry.GetHandlerCount(), 1);
}

TEST_F(ViewRegistryTest, AHandlerGetsAViewOfEveryRegisteredObjectAndEveryNewOne) {
    RecordingRegistry registry;
    std::array<FakeViewable, 4> objects;
    for (int i = 0; i < 3; ++i) registry.RegisterViewable(&objects[i]);
    registry.UnregisterViewable(&objects[1]);

    ASSERT_EQ(registry.AddHandler(0), 0);
    CViewHandler* handler = registry.GetHandler(0);
    EXPECT_NE(handler->View(0), nullptr);
    EXPECT_EQ(handler->View(1), nullptr);
    EXPECT_NE(handler->View(2), nullptr);
    EXPECT_EQ(handler->OutgoingCount(), 2); // two Creates of 6 bytes
    // Each create is a 2-byte code, a 2-byte view index and a 2-byte maker index with no payload,
    // so two make 12 bytes.
    EXPECT_EQ(handler->QueuedBytes(), 12);

    ASSERT_TRUE(registry.RegisterViewable(&objects[3]));
    // objects[3] reuses the freed index 1, and the handler's new view follows the object's index.
    EXPECT_EQ(handler->View(1)->ViewIndex(), 1);
    ASSERT_TRUE(registry.UnregisterViewable(&objects[0]));
    EXPECT_EQ(handler->View(0), nullptr);
    EXPECT_EQ(handler->OutgoingCount(), 4); // and a Create, then a Delete

    // A client registry adds no views to a new handler.
    RecordingRegistry client;
    client.SetServer(false);
    client.AddHandler(0);
    EXPECT_EQ(client.GetHandler(0)->ViewTableSize(), 0);
}

TEST_F(ViewRegistryTest, RemovingHandlersDeletesTheirViewsQuietly) {
    RecordingRegistry registry;
    FakeViewable object;
    registry.RegisterViewable(&object);
    registry.AddHandler(0);
    // The object stays registered throughout, so the handler goes while it still holds a view. The
    // second handler goes the same way, through the shrinking table.
    registry.RemoveHandler(0);
    registry.AddHandler(0);
    registry.SetHandlerCount(0);
    EXPECT_EQ(registry.GetHandlerCount(), 0);
    // With a count of 0 there is no slot to put a handler in.
    EXPECT_EQ(registry.AddHandler(0), -1);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewRegistryTest, DeliveryReachesOnlyAHandlerThatIsThere) {
    RecordingRegistry registry;
    registry.DeliverMessage(MessageOf({0, 0}), 0); // an empty slot: freed
    registry.AddHandler(0);
    registry.DeliverMessage(MessageOf({0, 0}), 1); // outside the table: freed
    registry.DeliverMessage(MessageOf({0, 0}), -1);
    EXPECT_EQ(registry.GetHandler(0)->IncomingCount(), 0);
    // Delivery just queues the message; the bytes 0, 0 would read as an update for view index 0.
    registry.DeliverMessage(MessageOf({0, 0}), 0);
    EXPECT_EQ(registry.GetHandler(0)->IncomingCount(), 1);
    // Interpreted at the next update, and freed whatever the outcome.
    registry.UpdateHandlers(0.02f);
    EXPECT_EQ(registry.GetHandler(0)->IncomingCount(), 0);
}

TEST_F(ViewRegistryTest, AViewDeletedWhileAHandlerHoldsItSaysSoOnce) {
    RecordingRegistry registry;
    // Built directly and never added to the registry's table, so the view's link to it is set by
    // hand below.
    CViewHandler handler(&registry, 0);
    FakeViewScript script;
    auto view = std::make_unique<FakeView>(0, &script);
    view->SetHandler(&handler);
    view.reset();
    // An ASSERT, because the lines after it read entry 0 and must not run on an empty journal.
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CViewBase Error");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Still registered with handler when destructor called.");
    EXPECT_EQ(MessageBoxJournal()[0].flags, static_cast<unsigned>(MB_OK));
}

TEST_F(ViewRegistryTest, AMakerTakesItsPlaceInTheListAndGivesItUpWhenDestroyed) {
    // A reference to the live list, so the later lookups see the local maker arrive and leave.
    const std::vector<CViewMaker*>& makers = CViewMaker::GetMakers();
    EXPECT_EQ(makers[GetFakeViewMaker().Index()], &GetFakeViewMaker());
    int index = -1;
    {
        FakeViewMaker local;
        index = local.Index();
        EXPECT_EQ(index, static_cast<int>(makers.size()) - 1);
        EXPECT_EQ(makers[index], &local);
    }
    // The entry becomes null and is not erased. Create messages name a maker by its index, so the
    // places of the other makers must not move.
    EXPECT_EQ(makers[index], nullptr);
}

} // namespace
