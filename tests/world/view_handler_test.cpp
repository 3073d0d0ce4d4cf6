/*
 * Checks the message traffic between a registry's viewables and the handler kept for each peer, in
 * both directions. On the sending side, registering and unregistering objects queues Creates and
 * Deletes, a periodic rescan gives views their place in the update heap, and each frame spends a
 * byte allowance on the most overdue updates. On the receiving side, raw bytes go to the handler
 * directly or through its incoming queue, and either reach a view or are refused, counted and
 * reported. The tests drive a replaceable clock by hand, so due times, rescans and log intervals
 * can be worked out exactly.
 */
#include "replication_fixtures.h"

#include "core/frame_timer.h"
#include "platform/random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace {

// A server registry with one handler and n registered objects whose Creates
// and first updates went out at 1.0 s (so each is next due at 1.05 s).
class ViewHandlerTest : public ReplicationTest {
protected:
    // The handler's last rescan time starts at 0, so the frame run here at 1.0 s also rescans and
    // gives each view its heap entry. Without that frame, no update would be due in the tests that
    // follow.
    void Build(int n, int rate = 40000) {
        // The vector gets its full size before any object is registered, because the registry is
        // handed the addresses of the elements and a later growth would move them.
        objects = std::vector<FakeViewable>(static_cast<std::size_t>(n));
        for (FakeViewable& o : objects) registry.RegisterViewable(&o);
        registry.AddHandler(3);
        handler = registry.GetHandler(0);
        // A generous rate for the first frame: 1000000 bytes a second over 0.02 s allows 20000
        // bytes, while 100 objects need 100 * (6 + 11) = 1700 for their Creates and first updates.
        // The rate the test asked for is set once they are out.
        handler->SetRate(1000000);
        Frame(0.0f, 0.02f);
        registry.sent.clear();
        handler->SetRate(rate);
    }
    // Moves the clock on by `advance` and runs one frame of dt.
    void Frame(float advance, float dt) {
        // The two times are independent: the clock decides what is due and when to rescan, while
        // dt only sets how many bytes the frame may spend. Frame(0.0f, 0.1f) therefore grants a
        // new allowance without making anything newly due.
        Now() += advance;
        registry.UpdateHandlers(dt);
    }
    // Reads the leading field of each message, which is the view index only in an update. A Create
    // or Delete still in the list would show up as its code, so callers clear the list first.
    std::vector<int> SentUpdateIndices() const {
        std::vector<int> indices;
        for (const auto& s : registry.sent) indices.push_back(ViewMessage::GetField(s.bytes.data()));
        return indices;
    }
    RecordingRegistry registry;
    std::vector<FakeViewable> objects;
    CViewHandler* handler = nullptr;
};

TEST_F(ViewHandlerTest, CreateUpdateAndDeleteMessagesByteForByte) {
    std::array<FakeViewable, 3> three;
    for (FakeViewable& o : three) registry.RegisterViewable(&o);
    // Only the third object gets payloads of its own. The other two show the plain forms: a Create
    // and a Delete with nothing after the header, and the fixture's nine-byte update.
    three[2].script.create = Bytes{0xAA, 0xBB};
    three[2].script.update = Bytes{0x11};
    three[2].script.remove = Bytes{0xCC};
    registry.AddHandler(3);
    handler = registry.GetHandler(0);
    const auto maker = static_cast<std::uint8_t>(GetFakeViewMaker().Index());
    handler->SetRate(100000);
    Frame(0.0f, 0.02f);
    ASSERT_EQ(registry.sent.size(), 6u); // three Creates, then three updates (all equally due)
    // Fields are 16 bits, low byte first: the code 0xFFFE for Create, the view index, the maker
    // index, then the payload if there is one. An update has no code and starts with the index
    // itself.
    EXPECT_EQ(registry.sent[0].bytes, (Bytes{0xFE, 0xFF, 0x00, 0x00, maker, 0x00}));
    EXPECT_EQ(registry.sent[1].bytes, (Bytes{0xFE, 0xFF, 0x01, 0x00, maker, 0x00}));
    EXPECT_EQ(registry.sent[2].bytes, (Bytes{0xFE, 0xFF, 0x02, 0x00, maker, 0x00, 0xAA, 0xBB}));
    EXPECT_EQ(registry.sent[2].slot, 3);
    std::vector<Bytes> updates;
    for (int i = 3; i < 6; ++i) updates.push_back(registry.sent[i].bytes);
    // The three updates are equally late, so their order is not fixed and they are compared as a
    // set.
    EXPECT_THAT(updates, ::testing::UnorderedElementsAre(Bytes{0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                         Bytes{0x01, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                                                         Bytes{0x02, 0x00, 0x11}));

    registry.sent.clear();
    ASSERT_TRUE(registry.UnregisterViewable(&three[2]));
    ASSERT_TRUE(registry.UnregisterViewable(&three[0]));
    // The clock stands still, so the remaining view is not due and the two Deletes are alone in
    // the list. They leave in the order of the unregistering, 2 before 0, not by index.
    Frame(0.0f, 0.02f);
    ASSERT_EQ(registry.sent.size(), 2u);
    EXPECT_EQ(registry.sent[0].bytes, (Bytes{0xFF, 0xFF, 0x02, 0x00, 0xCC}));
    EXPECT_EQ(registry.sent[1].bytes, (Bytes{0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ViewHandlerTest, AddingTwiceAndDeletingNothingAreRefused) {
    FakeViewable object, loose;
    registry.RegisterViewable(&object);
    registry.AddHandler(0);
    handler = registry.GetHandler(0);
    // Registering the object has already queued its Create; the count must stay at that value
    // through all the refusals below.
    const int queued = handler->OutgoingCount();
    EXPECT_FALSE(handler->AddView(&object));
    EXPECT_FALSE(handler->AddView(nullptr));
    EXPECT_FALSE(handler->AddView(&loose)); // not registered: no index to send
    EXPECT_FALSE(handler->DeleteView(1));
    EXPECT_FALSE(handler->DeleteView(-1));
    EXPECT_EQ(handler->OutgoingCount(), queued);
    // Five calls are refused but only three boxes appear: a null pointer and an unregistered
    // object are turned away silently.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"View Handler Error: AddView: View already at given index.",
                                                 "View Handler Error: DeleteView: No view at given index.",
                                                 "View Handler Error: DeleteView: No view at given index."}));
    EXPECT_EQ(MessageBoxJournal()[0].flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
}

TEST_F(ViewHandlerTest, TheRescanRunsOnlyWhenMoreThanAThirdOfASecondHasPassed) {
    FakeViewable object;
    registry.RegisterViewable(&object);
    registry.AddHandler(0);
    handler = registry.GetHandler(0);
    // The last rescan was at 0, so the two times tried lie just either side of a third of a
    // second. Until a rescan runs, the new view has no heap entry and cannot send updates.
    Now() = 0.333f;
    registry.UpdateHandlers(0.02f);
    EXPECT_EQ(handler->HeapSize(), 0);
    EXPECT_EQ(handler->LastRescanTime(), 0.0f);
    Now() = 0.334f;
    registry.UpdateHandlers(0.02f);
    EXPECT_EQ(handler->HeapSize(), 1);
    EXPECT_EQ(handler->LastRescanTime(), 0.334f);
    // Going back in time by more than the interval rescans too.
    Now() = 0.0f;
    // The step from 0.334 back to 0 counts by its size, so a clock that is set back does not hold
    // up rescans until it catches up again.
    registry.UpdateHandlers(0.02f);
    EXPECT_EQ(handler->LastRescanTime(), 0.0f);
}

TEST_F(ViewHandlerTest, WithRateZeroNothingIsMadeOrSentUntilTheRateRises) {
    FakeViewable object;
    registry.RegisterViewable(&object);
    registry.AddHandler(0);
    handler = registry.GetHandler(0);
    handler->SetRate(0);
    for (int i = 0; i < 5; ++i) Frame(0.1f, 0.02f);
    EXPECT_EQ(object.script.makeUpdateCalls, 0);
    EXPECT_TRUE(registry.sent.empty());
    EXPECT_EQ(handler->Balance(), 0.0f);
    // Six bytes are the code, the index and the maker index, two bytes each. A Create is queued
    // without regard to the rate; only its sending waits.
    EXPECT_EQ(handler->QueuedBytes(), 6); // the Create waits
    handler->SetRate(40000);
    // The allowance is now 40000 * 0.02 = 800 bytes, ample for the 6-byte Create and the 11-byte
    // update. The Create must go first, or the peer would get an update for an index it has no
    // view at.
    Frame(0.1f, 0.02f);
    ASSERT_EQ(registry.sent.size(), 2u); // the Create first, then the update
    EXPECT_EQ(registry.sent[0].bytes[0], 0xFE);
    EXPECT_EQ(registry.sent[1].bytes.size(), 11u);
}

TEST_F(ViewHandlerTest, ABalanceOfMinus1000Point3BuysUpdatesUntil999BytesAreQueued) {
    Build(100);
    for (FakeViewable& o : objects) o.script.update = Bytes(25, 0x5A); // 27-byte messages
    handler->SetRate(10003);
    // A negative balance is credit and a positive one is debt. Here 10003 * 0.1 gives 1000.3 bytes
    // of credit, and the step to 2.0 s makes all 100 views due.
    Frame(1.0f, 0.1f); // balance -1000.3, budget -999 (truncated, not floored)
    // 37 updates queue exactly 999 bytes; a budget of -1000 would buy a 38th.
    EXPECT_EQ(registry.sent.size(), 37u);
    EXPECT_EQ(handler->QueuedBytes(), 0);
    EXPECT_EQ(handler->Balance(), 0.0f); // -1.3 unspent is dropped
    registry.sent.clear();
    // The 37 views just served are next due at 2.05 s, so with the clock still at 2.0 s the new
    // allowance goes to views that have not had a turn.
    Frame(0.0f, 0.1f);
    EXPECT_EQ(registry.sent.size(), 37u); // the next 37 of the 63 still due
}

TEST_F(ViewHandlerTest, UnspentAllowanceIsDroppedAndAnOverdraftIsPaidBack) {
    Build(1);
    FakeViewable& o = objects[0];
    o.script.update = Bytes(98, 0); // 100-byte updates
    handler->SetRate(1000);
    // Only one update goes although 500 bytes would pay for five, because a view sends at most
    // once a frame. The 400 left over are not saved for the next frame.
    Frame(1.0f, 0.5f); // allowance 500: one update of 100 bytes, the rest dropped
    EXPECT_EQ(registry.sent.size(), 1u);
    EXPECT_EQ(handler->Balance(), 0.0f);
    handler->SetRate(1000);
    // An update is made as long as some credit is left, even if it costs more than that: 100 - 20
    // = 80 remains as debt, which later allowances reduce before anything else is made.
    Frame(1.0f, 0.02f); // allowance 20: the 100-byte update leaves, 80 overdrawn
    EXPECT_EQ(registry.sent.size(), 2u);
    EXPECT_FLOAT_EQ(handler->Balance(), 80.0f);
    Frame(1.0f, 0.02f); // 80 - 20 = 60 still owed: nothing is made or sent
    EXPECT_EQ(registry.sent.size(), 2u);
    EXPECT_EQ(o.script.makeUpdateCalls, 3); // one in Build, two since
    EXPECT_FLOAT_EQ(handler->Balance(), 60.0f);
}

TEST_F(ViewHandlerTest, EachDueViewSendsOnceAFrameMostOverdueFirst) {
    Build(4, 1000000);
    // All were due at 1.05 s; at 2.0 s lateness in intervals is 95 (view 2),
    // 19 (view 0), 9.5 (view 1) and 0.095 (view 3).
    objects[0].script.interval = 0.05f;
    // Changing the interval now does not touch the due time of 1.05 s already set in Build; it
    // changes how lateness is measured and when the view is next due.
    objects[1].script.interval = 0.1f;
    objects[2].script.interval = 0.01f;
    objects[3].script.interval = 10.0f;
    // View 2 has missed many intervals but sends once. Its next due time is counted from now, 2.0
    // + 0.01 = 2.01 s, so missed updates are not made up in a burst.
    Frame(1.0f, 0.02f);
    EXPECT_EQ(SentUpdateIndices(), (std::vector<int>{2, 0, 1, 3}));
    registry.sent.clear();
    // At 2.06 s view 2 is 0.05 / 0.01 = 5 intervals late and view 0 is 0.01 / 0.05 = 0.2 late,
    // hence the order. Views 1 and 3 are next due at 2.1 s and 12.0 s.
    Frame(0.06f, 0.02f); // due again: view 2 (at 2.01 s) and view 0 (at 2.05 s)
    EXPECT_EQ(SentUpdateIndices(), (std::vector<int>{2, 0}));
}

TEST_F(ViewHandlerTest, AViewWithNothingToSendStillMovesItsDueTimeOn) {
    Build(1);
    // An empty optional stands for no update at all, which differs from an update with an empty
    // payload: no message is queued.
    objects[0].script.update.reset();
    Frame(1.0f, 0.02f);
    EXPECT_EQ(objects[0].script.makeUpdateCalls, 2);
    EXPECT_TRUE(registry.sent.empty());
    // The due time moves on although nothing was sent; otherwise the view would stay overdue and
    // be asked again on every frame.
    EXPECT_FLOAT_EQ(handler->View(0)->DueTime(), Now() + 0.05f);
    Frame(0.02f, 0.02f); // not due yet
    EXPECT_EQ(objects[0].script.makeUpdateCalls, 2);
}

TEST_F(ViewHandlerTest, AViewThatStopsWantingUpdatesLosesItsEntryAtTheNextRescan) {
    Build(2);
    EXPECT_EQ(handler->HeapSize(), 2);
    objects[1].script.wantsUpdates = false;
    // The last rescan was at 1.0 s, so 1.1 s is too soon for another, and the view is served from
    // the entry it still has.
    Frame(0.1f, 0.02f); // no rescan yet: it still updates
    EXPECT_EQ(objects[1].script.makeUpdateCalls, 2);
    // At 1.4 s, 0.4 s have passed and a rescan runs. It comes before the updates of the same
    // frame, so the view loses its entry without being asked once more, although it was overdue.
    Frame(0.3f, 0.02f);
    EXPECT_EQ(handler->HeapSize(), 1);
    EXPECT_EQ(handler->View(1)->UpdateEntry(), nullptr);
    EXPECT_EQ(objects[1].script.makeUpdateCalls, 2);
    // Wanting again gives a new entry at the following rescan.
    objects[1].script.wantsUpdates = true;
    // At 1.8 s the rescan gives a new entry that is due at once: the third call comes in this same
    // frame.
    Frame(0.4f, 0.02f);
    EXPECT_EQ(handler->HeapSize(), 2);
    EXPECT_EQ(objects[1].script.makeUpdateCalls, 3);
}

TEST_F(ViewHandlerTest, CreateAndDeleteAreQueuedWhateverTheBudgetAndEverythingLeavesInOrder) {
    Build(1);
    handler->SetRate(0);
    // The new object is registered while index 0 is still taken, so it gets index 1. Unregistering
    // first would free index 0 for it and change the bytes expected below.
    FakeViewable late;
    registry.RegisterViewable(&late);         // Create of view 1
    registry.UnregisterViewable(&objects[0]); // Delete of view 0
    Frame(1.0f, 0.02f);
    EXPECT_EQ(handler->OutgoingCount(), 2);
    // The Create takes 6 bytes and the Delete 4. Neither needs credit to be queued, and no update
    // joins them while the rate is 0.
    EXPECT_EQ(handler->QueuedBytes(), 10);
    handler->SetRate(40000);
    Frame(0.0f, 0.02f);
    ASSERT_EQ(registry.sent.size(), 3u);
    EXPECT_EQ(registry.sent[0].bytes[0], 0xFE);
    EXPECT_EQ(registry.sent[1].bytes, (Bytes{0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(registry.sent[2].bytes.size(), 11u); // view 1's first update
    EXPECT_EQ(ViewMessage::GetField(registry.sent[2].bytes.data()), 1);
}

// ---- the receiving side

class ReceivingTest : public ReplicationTest {
protected:
    // Turns the fixture's registry into a client's before its handler is added. No viewables are
    // registered, so the handler's views come only from the Create messages a test feeds it.
    void SetUp() override {
        ReplicationTest::SetUp();
        registry.SetServer(false);
        registry.AddHandler(0);
        handler = registry.GetHandler(0);
        maker = static_cast<std::uint8_t>(GetFakeViewMaker().Index());
    }
    // Interprets at once, past the incoming queue, so that the result tells directly whether the
    // message was accepted.
    bool Receive(const Bytes& bytes) { return handler->Interpret(*MessageOf(bytes)); }

    RecordingRegistry registry;
    CViewHandler* handler = nullptr;
    std::uint8_t maker = 0;
};

TEST_F(ReceivingTest, CreateUpdateAndDeleteReachTheViewWithTheirPayloads) {
    // Index 4 is the first one used: a peer may create views at any free index, without filling
    // those below. The maker index picks what builds the view.
    ASSERT_TRUE(Receive({0xFE, 0xFF, 0x04, 0x00, maker, 0x00, 0x21, 0x22}));
    CViewBase* view = handler->View(4);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->ViewIndex(), 4);
    EXPECT_EQ(view->Handler(), handler);
    EXPECT_EQ(view->Registry(), &registry);
    EXPECT_EQ(view->MakerIndex(), maker);
    ASSERT_TRUE(Receive({0x04, 0x00, 0x31}));
    // Two bytes are a complete update. It still reaches the view, with an empty payload.
    ASSERT_TRUE(Receive({0x04, 0x00}));
    // The payload of a Delete is handed to the view before the view goes, which is why the journal
    // ends with a 'D' entry.
    ASSERT_TRUE(Receive({0xFF, 0xFF, 0x04, 0x00, 0x41}));
    EXPECT_EQ(handler->View(4), nullptr);
    EXPECT_EQ(AppliedJournal(), (std::vector<AppliedPayload>{{'C', 4, {0x21, 0x22}},
                                                              {'U', 4, {0x31}},
                                                              {'U', 4, {}},
                                                              {'D', 4, {0x41}}}));
    EXPECT_TRUE(Boxes().empty());
}

// A client shows each rejection in a box once; a server never shows one (a
// box would stop the host's frame for every peer) but logs it.
TEST_F(ReceivingTest, EveryRejectionIsShownOnceOnAClientLoggedOnAServerAndChangesNothing) {
    ASSERT_TRUE(Receive({0xFE, 0xFF, 0x01, 0x00, maker, 0x00}));
    // Makers are numbered from 0, so their count is the first index without one. The cast to one
    // byte holds as long as there are fewer than 256 makers.
    const auto unknownMaker = static_cast<std::uint8_t>(CViewMaker::GetMakers().size());
    // The rows cover fields cut off after one byte, indices that are taken or empty, and messages
    // the role does not accept. 0xFFFD is next to the two codes but is not one of them, so it is
    // read as the index of an update.
    struct Case {
        bool server;
        Bytes bytes;
        const char* text;
    } cases[] = {
        {false, {0x01}, "Could not interpret message type or index."},
        {false, {0xFE, 0xFF, 0x05}, "Could not interpret message type or index."},
        {false, {0xFF, 0xFF, 0x01}, "Could not interpret message type or index."},
        {false, {0xFE, 0xFF, 0x01, 0x00, maker, 0x00}, "Create message specified occupied index."},
        {false, {0xFE, 0xFF, 0x02, 0x00, maker}, "Could not interpret maker index from Create message."},
        {false, {0xFE, 0xFF, 0x02, 0x00, unknownMaker, 0x00}, "Create message specified unknown maker index."},
        {false, {0xFE, 0xFF, 0x02, 0x00, 0xFF, 0xFF}, "Create message specified unknown maker index."},
        {false, {0xFF, 0xFF, 0x02, 0x00}, "Delete message specified empty index."},
        {false, {0x02, 0x00, 0x01}, "Update message specified empty index."},
        {false, {0xFD, 0xFF}, "Update message specified empty index."},
        {true, {0xFE, 0xFF, 0x02, 0x00, maker, 0x00}, "Create message not accepted by the server."},
        {true, {0xFF, 0xFF, 0x01, 0x00}, "Delete message not accepted by the server."},
        {true, {0x02, 0x00}, "Update message specified empty index."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A handler that rejects for the first time shows the text.
        registry.SetServer(false);
        // A text is boxed once per handler, so each case needs a handler that has rejected nothing
        // yet. It is built as a client, since a server would refuse the Create that gives it view
        // 1; only then is the role of the case set.
        CViewHandler fresh(&registry, 0);
        ASSERT_TRUE(fresh.Interpret(*MessageOf({0xFE, 0xFF, 0x01, 0x00, maker, 0x00})));
        AppliedJournal().clear();
        ClearMessageBoxJournal();
        ClearLogJournal();
        registry.SetServer(c.server);
        ASSERT_FALSE(fresh.Interpret(*MessageOf(c.bytes)));
        EXPECT_NE(fresh.View(1), nullptr);
        // Slots 0 and 1 make a size of 2. A refused Create for index 2 must not have grown the
        // table.
        EXPECT_EQ(fresh.ViewTableSize(), 2);
        // Exactly one of the two journals gets the report, chosen by the role, and the other must
        // stay empty.
        const std::vector<MessageBoxRecord>& shown = c.server ? LogJournal() : MessageBoxJournal();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE((c.server ? MessageBoxJournal() : LogJournal()).empty());
        EXPECT_EQ(shown[0].caption, "View Handler Error");
        if (c.server) {
            EXPECT_EQ(shown[0].text, std::string(c.text) + " (1 time from player slot 0)");
        } else {
            EXPECT_EQ(shown[0].text, c.text);
            EXPECT_EQ(shown[0].flags, static_cast<unsigned>(MB_OK | MB_ICONWARNING));
        }

        // The handler that holds view 1 refuses it too, through its queue,
        // and keeps its view.
        ClearMessageBoxJournal();
        // This handler lives through all the cases. Its count must rise by one each time, even
        // when the text has been shown before and no box appears.
        const int rejected = handler->RejectedMessages();
        handler->PushIncoming(MessageOf(c.bytes));
        registry.UpdateHandlers(0.02f);
        EXPECT_EQ(handler->IncomingCount(), 0);
        EXPECT_EQ(handler->RejectedMessages(), rejected + 1);
        EXPECT_NE(handler->View(1), nullptr);
        EXPECT_EQ(handler->ViewTableSize(), 2);
        // Shown by this handler the first time only.
        if (MessageBoxJournal().size() == 1) {
            EXPECT_EQ(MessageBoxJournal()[0].text, c.text);
        }
        // The journal was cleared after the fresh handler's Create, so an entry here would mean
        // that a refused message reached a view in one of the two handlers.
        EXPECT_TRUE(AppliedJournal().empty());
    }
    EXPECT_EQ(handler->RejectedMessages(), static_cast<int>(std::size(cases)));
}

TEST_F(ReceivingTest, APeerRepeatingABadMessageGetsOneBox) {
    // A single byte is too short for the two-byte leading field, so all fifty fail in the same
    // way. The box is shown once, while the counter takes in each of them.
    for (int i = 0; i < 50; ++i) registry.DeliverMessage(MessageOf({0x09}), 0);
    registry.UpdateHandlers(0.02f);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"View Handler Error: Could not interpret message type or index."}));
    EXPECT_EQ(handler->RejectedMessages(), 50);
}

// On a server a flood of faults costs a log line a second a kind, each
// saying how many came since the last.
TEST_F(ReceivingTest, AServerLogsAPeersFaultsAtMostOnceASecondAKind) {
    registry.SetServer(true);
    ClearLogJournal();
    const auto lines = [] {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& r : LogJournal()) texts.push_back(r.text);
        return texts;
    };
    // Two kinds of fault in one frame: each kind has its own line and its own count, so the flood
    // of the first does not hide the second.
    for (int i = 0; i < 50; ++i) registry.DeliverMessage(MessageOf({0x09}), 0);
    for (int i = 0; i < 3; ++i) registry.DeliverMessage(MessageOf({0xFF, 0xFF, 0x01, 0x00}), 0);
    registry.UpdateHandlers(0.02f);
    const std::string unreadable = "Could not interpret message type or index.";
    const std::string deleted = "Delete message not accepted by the server.";
    // The first fault of a kind is logged at once, with a count of 1. The other 49 and 2 are held
    // back and counted.
    EXPECT_EQ(lines(), (std::vector<std::string>{unreadable + " (1 time from player slot 0)",
                                                  deleted + " (1 time from player slot 0)"}));
    Now() += 0.5f;
    registry.UpdateHandlers(0.02f);
    EXPECT_EQ(lines().size(), 2u) << "not yet a second";
    // A full second after the first lines the held counts come out: 50 - 1 = 49 and 3 - 1 = 2. No
    // new message has arrived, so it is the frame that writes them, not the next fault.
    Now() += 0.5f;
    registry.UpdateHandlers(0.02f);
    ASSERT_EQ(lines().size(), 4u);
    EXPECT_EQ(lines()[2], unreadable + " (49 times from player slot 0)");
    EXPECT_EQ(lines()[3], deleted + " (2 times from player slot 0)");
    Now() += 5.0f;
    registry.UpdateHandlers(0.02f);
    EXPECT_EQ(lines().size(), 4u) << "nothing new, nothing logged";
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(handler->RejectedMessages(), 53);
}

// A client's heartbeat for its character races the Delete of that character
// on the server: an Update for a view the server has deleted is dropped
// without a fault, one for an index that never held a view is a fault.
TEST_F(ReceivingTest, AnUpdateForAViewTheServerJustDeletedIsExpected) {
    // The fixture's registry plays a client, so a separate one serves as the server, with a view
    // that comes from a registered object.
    RecordingRegistry server;
    FakeViewable object;
    ASSERT_TRUE(server.RegisterViewable(&object));
    server.AddHandler(0);
    CViewHandler* h = server.GetHandler(0);
    ASSERT_TRUE(server.UnregisterViewable(&object));
    ClearLogJournal();
    // The update is still not applied, so the result is false, but it is counted as late and not
    // as rejected. That keeps an ordinary race out of the log.
    EXPECT_FALSE(h->Interpret(*MessageOf({0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(h->LateUpdates(), 1);
    EXPECT_EQ(h->RejectedMessages(), 0);
    EXPECT_TRUE(LogJournal().empty());
    // Index 7 has held no view on this handler, so no race explains the message and it counts as a
    // fault.
    EXPECT_FALSE(h->Interpret(*MessageOf({0x07, 0x00, 0})));
    EXPECT_EQ(h->RejectedMessages(), 1);
    EXPECT_EQ(LogJournal().size(), 1u);
    // The index taken again holds a view again.
    ASSERT_TRUE(server.RegisterViewable(&object));
    // Reusing the index ends its late state: updates for it go to the new view instead of being
    // dropped.
    EXPECT_TRUE(h->Interpret(*MessageOf({0x00, 0x00, 0x05})));
    EXPECT_TRUE(Boxes().empty());
}

// A receiving handler makes at most kMaxReceivedViews views; past that it
// says it overflowed, refuses everything, and its session ends.
TEST_F(ReceivingTest, AReceivingHandlerMakesNoMoreViewsThanItsBound) {
    for (int i = 0; i < CViewHandler::kMaxReceivedViews; ++i) {
        const auto index = static_cast<std::uint16_t>(i);
        ASSERT_TRUE(Receive({0xFE, 0xFF, static_cast<std::uint8_t>(index & 0xFF), static_cast<std::uint8_t>(index >> 8),
                             maker, 0x00}));
    }
    EXPECT_EQ(handler->LiveViews(), CViewHandler::kMaxReceivedViews);
    EXPECT_FALSE(handler->Overflowed());
    // The bound is on live views, not on Creates received, so deleting one and creating it again
    // at the limit is allowed.
    ASSERT_TRUE(Receive({0xFF, 0xFF, 0x00, 0x00})); // a Delete makes room
    ASSERT_TRUE(Receive({0xFE, 0xFF, 0x00, 0x00, maker, 0x00}));
    // Index 0x7FFF is free here, so it is the number of views and not an occupied index that makes
    // this Create fail.
    EXPECT_FALSE(Receive({0xFE, 0xFF, 0xFF, 0x7F, maker, 0x00}));
    EXPECT_TRUE(handler->Overflowed());
    EXPECT_EQ(handler->View(0x7FFF), nullptr);
    // View 0 exists and the update is well formed. It is refused because overflowing is a lasting
    // state of the handler.
    EXPECT_FALSE(Receive({0x00, 0x00, 0x01})) << "nothing more is taken";
    EXPECT_EQ(handler->LiveViews(), CViewHandler::kMaxReceivedViews);
    EXPECT_TRUE(Boxes().empty()) << "the session says why it ends";
}

TEST_F(ReceivingTest, TheServerAppliesUpdatesToItsOwnViews) {
    RecordingRegistry server;
    FakeViewable object;
    server.RegisterViewable(&object);
    server.AddHandler(0);
    // A server refuses Creates and Deletes from a peer but takes updates, which is how a client
    // can report on an object the server owns.
    ASSERT_TRUE(server.GetHandler(0)->Interpret(*MessageOf({0x00, 0x00, 0x05})));
    EXPECT_EQ(AppliedJournal(), (std::vector<AppliedPayload>{{'U', 0, {0x05}}}));
}

TEST_F(ReceivingTest, RandomBytesNeverReachAViewOutOfBounds) {
    // A fixed seed gives the same messages on each run, so a failure can be repeated.
    KestSeedRandom(68);
    for (bool server : {false, true}) {
        registry.SetServer(server);
        for (int i = 0; i < 3000; ++i) {
            Bytes bytes(static_cast<std::size_t>(KestRand() % 12));
            for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(KestRand());
            // Often a known code and a small index, so that views come and go.
            if (bytes.size() >= 2 && KestRand() % 2) {
                // Purely random bytes would seldom form a valid header. This makes about half of
                // the longer messages a Create or a Delete, and the index is then kept to 0 to 7
                // so that they often meet the same views.
                bytes[0] = static_cast<std::uint8_t>(0xFE + KestRand() % 2);
                bytes[1] = 0xFF;
            }
            if (bytes.size() >= 4) {
                bytes[2] %= 8;
                bytes[3] = 0;
            }
            if (bytes.size() >= 6 && KestRand() % 2) {
                bytes[4] = maker;
                bytes[5] = 0;
            }
            registry.DeliverMessage(MessageOf(bytes), 0);
            // Up to 16 messages wait between frames, so one pass over the queue may create, update
            // and delete the same view.
            if (i % 16 == 0) registry.UpdateHandlers(0.02f);
        }
        registry.UpdateHandlers(0.02f);
    }
    EXPECT_GT(handler->RejectedMessages(), 0);
    // The rejections tabled earlier have eight different texts, each boxed at most once by a
    // handler, however many of the 6000 messages are refused.
    EXPECT_LE(Boxes().size(), 8u);
}

TEST_F(ReceivingTest, MessagesDeliveredFromOtherThreadsAreAllInterpretedOnce) {
    ASSERT_TRUE(Receive({0xFE, 0xFF, 0x00, 0x00, maker, 0x00}));
    // Drops the Create's own entry, so that the final count covers the updates alone.
    AppliedJournal().clear();
    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([this, t] {
            for (int i = 0; i < kEach; ++i)
                registry.DeliverMessage(MessageOf({0x00, 0x00, static_cast<std::uint8_t>(t)}), 0);
        });
    // These frames run while the senders are still delivering, so messages are added to the queue
    // and taken from it at the same time.
    for (int frame = 0; frame < 50; ++frame) registry.UpdateHandlers(0.02f);
    for (std::thread& s : senders) s.join();
    // Must come after the joins: it takes what arrived after the last of the 50 frames, so that
    // all 4 * 500 = 2000 messages are accounted for.
    registry.UpdateHandlers(0.02f);
    EXPECT_EQ(AppliedJournal().size(), static_cast<std::size_t>(kThreads * kEach));
    EXPECT_EQ(handler->IncomingCount(), 0);
}

TEST(ViewHandlerClock, ReadsTheFrameTimerUnlessReplaced) {
    // The setter returns the clock it replaces. Null here means the frame timer was in use, so no
    // earlier test has left its own clock behind.
    ASSERT_EQ(SetViewHandlerClock(nullptr), nullptr);
    const float before = static_cast<float>(g_FrameTimer.GetMilliseconds() / 1000.0);
    const float now = ViewHandlerNow();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 1.0f);
    SetViewHandlerClock([] { return 42.0f; });
    EXPECT_EQ(ViewHandlerNow(), 42.0f);
    // The clock is shared by the whole process, so it is put back; tests that run later would
    // otherwise read 42.
    SetViewHandlerClock(nullptr);
}

} // namespace
