// The session over a transport the test scripts: the monitor's numbers, the
// error box, a failed reset, connection rules and enumeration answers.
#include "tests/net/session_fixtures.h"

#include <cstdio>
#include <random>

namespace {

// A fake-transport host with one replicated object that sends no updates
// (the object goes before the host).
struct FakeHost {
    // Shared between the test and the FakeTransport made from it, so the test can go on queueing
    // events and reading what was sent while the session runs on that transport.
    std::shared_ptr<FakeNet> net = std::make_shared<FakeNet>();
    TestSession host;
    FakeViewable object;

    // Called once the host is up. Clearing the journal last means that a test counts only the
    // payloads applied after this point.
    void Register() {
        object.script.wantsUpdates = false;
        host.RegisterViewable(&object);
        AppliedJournal().clear();
    }
};

} // namespace

// Walks the monitor through one measured second, the back-off and the recovery. The queue of 120
// bytes set first does not count as backed up, as 15 x 120 = 1,800 stays below the measured 1,999,
// so the rate opens to 40,000.
TEST_F(SessionTest, MonitorMeasuresThroughputAfterASecondAndBacksTheRateOffWhenTheQueueBacksUp) {
    auto net = std::make_shared<FakeNet>();
    TestSession host;
    JoinFakePlayer(host, net);
    EXPECT_EQ(host.Record(0).rate, 600);
    net->roundTrip = 7;
    net->queuedBytes = 120;

    // 2,000 bytes sent in the first second; a failed send is not counted.
    host.Send(NetMessage(1500), 0);
    host.Send(NetMessage(500), 0);
    net->sendWorks = false;
    host.Send(NetMessage(900), 0);
    net->sendWorks = true;
    EXPECT_EQ(host.Record(0).bytesSent, 2000);

    host.Update(1.0f); // the timer starts at 0 and is held at 0.1
    // Twenty steps of 0.05 s make up the second to be measured. The check stands before each
    // Update, so it still sees 0 after nineteen steps and the twentieth closes the second.
    for (int step = 1; step <= 20; ++step) {
        EXPECT_EQ(host.Record(0).throughput, 0) << "not measured before the 20th step";
        host.Update(0.05f);
    }
    const ConnectionRecord& r = host.Record(0);
    EXPECT_EQ(r.throughput, 1999) << "2,000 bytes over 1.0000001 s, truncated";
    // The byte count starts again from 0 once a second has been measured, so each throughput
    // covers its own second only.
    EXPECT_EQ(r.bytesSent, 0);
    EXPECT_EQ(r.latency, 7);
    EXPECT_EQ(r.sendQueueBytes, 120);
    EXPECT_EQ(r.rate, 40000) << "the rate the monitor set at the step before";
    EXPECT_EQ(host.GetHandlerRate(0), 40000);

    // Backed up (15 x 200 = 3,000 > 1,999): the rate halves at each step
    // down to its floor, never to 0, so what is queued still gets through.
    net->queuedBytes = 200;
    // From 40,000 the halves are 20,000, 10,000, 5,000 and 2,500; the next would be 1,250 and is
    // raised to the floor of 2,000. The second 2,000 shows that the floor holds, and gives the
    // record, which trails the monitor by a step, time to show it too.
    for (int expected : {20000, 10000, 5000, 2500, 2000, 2000}) {
        host.Update(0.05f);
        EXPECT_EQ(host.GetHandlerRate(0), expected);
    }
    EXPECT_EQ(host.Record(0).rate, 2000);
    // Recovery is not gradual: one step with an empty queue takes the rate from 2,000 straight
    // back to 40,000.
    net->queuedBytes = 0;
    host.Update(0.05f);
    EXPECT_EQ(host.GetHandlerRate(0), 40000) << "open again once the queue clears";
}

// Two conditions must both hold before the rate halves: more than 150 bytes queued, and 15 times
// the queue above the throughput. With 150 queued at 2,000 B/s the product is 2,250, yet the rate
// stays open because 150 is not over the first limit. With 200 queued at 3,000 B/s the product
// only equals the throughput, so it stays open as well.
TEST_F(SessionTest, RateRuleComparesTheQueueWithTheThroughput) {
    struct Case {
        int queued;
        int throughput;
        int rate;
    } const cases[] = {{200, 2000, 20000}, {150, 2000, 40000}, {200, 3000, 40000}, {151, 0, 20000}, {150, 0, 40000}};
    for (const Case& c : cases) {
        auto net = std::make_shared<FakeNet>();
        TestSession host;
        JoinFakePlayer(host, net);
        // The zero cases send nothing at all, so the second that follows is measured as 0 B/s.
        if (c.throughput > 0) host.Send(NetMessage(c.throughput), 0);
        // Calls the monitor directly with a whole second, which Update would not pass on
        // unclamped. Dividing by exactly 1.0 gives back the bytes sent, with no truncation to
        // allow for.
        host.UpdateConnectionRecord(0, 1.0f, 0, 0); // one whole second measured; the rate opens
        ASSERT_EQ(host.Record(0).throughput, c.throughput);
        // A step of 0.05 s is too short to complete another second, so the queue is judged against
        // the throughput just measured, starting from the open rate of 40,000.
        host.UpdateConnectionRecord(0, 0.05f, 3, c.queued);
        EXPECT_EQ(host.GetHandlerRate(0), c.rate) << c.queued << " queued, " << c.throughput << " B/s";
    }
}

// A code other than 0 is added after the text as eight hex digits, and a code of 0 leaves the text
// alone. In the third call the 300 characters fill the buffer by themselves: 255 are kept beside
// the terminator and the code is cut off with the rest.
TEST_F(SessionTest, ShowErrorFormatsTheCodeIntoItsBuffer) {
    CDPlayUniverse::ShowError("Failed Initializing DPlay Server After Disconnecting.", 0x80158260);
    CDPlayUniverse::ShowError("Just the text.", 0);
    CDPlayUniverse::ShowError(std::string(300, 'x'), 0x1);
    ASSERT_EQ(MessageBoxJournal().size(), 3u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "CDPlayUniverse Error");
    EXPECT_EQ(MessageBoxJournal()[0].flags, static_cast<unsigned>(MB_OK));
    EXPECT_EQ(MessageBoxJournal()[0].text, "Failed Initializing DPlay Server After Disconnecting.:\n\n  0x80158260");
    EXPECT_EQ(MessageBoxJournal()[1].text, "Just the text.");
    EXPECT_EQ(MessageBoxJournal()[2].text, std::string(255, 'x')) << "cut to the 256-byte buffer";
}

// When the transport cannot restart, Reset returns false and leaves the session inactive, but the
// host's player handler is still there afterwards. Host and client differ only in the text of the
// box.
TEST_F(SessionTest, AFailedReinitialisationShowsItsBoxAndKeepsTheHandlers) {
    auto net = std::make_shared<FakeNet>();
    TestSession host;
    JoinFakePlayer(host, net);
    net->restartWorks = false;
    EXPECT_FALSE(host.Reset());
    EXPECT_FALSE(host.IsActive());
    EXPECT_TRUE(host.GetHandler(0));
    // Compares the whole list, so a second box from the same failure would fail the test as well.
    EXPECT_EQ(Boxes(), std::vector<std::string>{"CDPlayUniverse Error: Failed Initializing DPlay Server After "
                                                "Disconnecting.:\n\n  0x80004005"});

    auto clientNet = std::make_shared<FakeNet>();
    TestSession client;
    ASSERT_TRUE(client.JoinOn(std::make_unique<FakeTransport>(clientNet), Loopback(1), {}));
    clientNet->restartWorks = false;
    EXPECT_FALSE(client.Reset());
    // The host's box is still in the journal, so only the newest entry belongs to the client.
    EXPECT_EQ(Boxes().back(),
              "CDPlayUniverse Error: Failed Initializing DPlay Client After Disconnecting.:\n\n  0x80004005");
}

// Each refusal is a reset (the connection's place is free at once) and a
// counted, logged fault, never a box.
TEST_F(SessionTest, ConnectionsWithoutAValidFirstControlPacketGetNoSlot) {
    auto net = std::make_shared<FakeNet>();
    TestSession host;
    ASSERT_TRUE(host.HostOn(std::make_unique<FakeTransport>(net), "fake"));
    NetGuid otherGame = kTestApplication;
    // One flipped bit gives an id that differs from the right one as little as possible, so a
    // comparison of only part of it would be caught.
    otherGame[0] ^= 1;
    std::vector<std::uint8_t> tooMuch = SessionPacket::BuildConnect(kTestApplication, {});
    // The packet was built with no connect data, so the added bytes bring the data to one byte
    // over the maximum.
    tooMuch.resize(tooMuch.size() + SessionPacket::kMaxConnectData + 1, 'x');
    const struct {
        std::vector<std::uint8_t> packet;
        int channel;
        const char* fault;
    } bad[] = {
        {{SessionPacket::kConnect}, 1, "Refused a connection whose connect packet does not read."},
        {SessionPacket::BuildWelcome(1), 1, "Refused a connection whose connect packet does not read."},
        {tooMuch, 1, "Refused a connection whose connect packet does not read."},
        {SessionPacket::BuildConnect(otherGame, {}), 1, "Refused a connection of another application or build."},
        {Bytes8("data before the connect packet"), 0, "Refused a connection that sent data before it was admitted."},
    };
    // Each case gets a peer id of its own. All are queued before a single Update, so one refusal
    // must not disturb the handling of the next peer.
    NetPeerId peer = 1;
    for (const auto& b : bad) {
        net->Queue(NetEventKind::Connect, peer);
        net->Queue(NetEventKind::Receive, peer, b.channel, b.packet);
        // A refused connection's later packets reach nothing.
        net->Queue(NetEventKind::Receive, peer, 1, SessionPacket::BuildConnect(kTestApplication, {}));
        ++peer;
    }
    // Silent: connected, then nothing for longer than allowed.
    net->Queue(NetEventKind::Connect, peer);
    host.Update(0.02f);
    ASSERT_EQ(net->resets.size(), std::size(bad)) << "refused at once";
    // The wait for a connect packet runs on the transport's millisecond clock, not on the seconds
    // given to Update: the frame is only 0.02 s long, yet the silent peer is now refused.
    net->now += 5001;
    host.Update(0.02f);
    ASSERT_EQ(net->resets.size(), std::size(bad) + 1);
    for (const auto& [id, code] : net->resets) EXPECT_EQ(code, CDPlayUniverse::kHostRejectedConnection);
    EXPECT_TRUE(net->disconnects.empty()) << "no polite disconnect holds a place";
    EXPECT_FALSE(host.Player(0).used);
    EXPECT_TRUE(host.journal.empty());
    EXPECT_TRUE(net->sent.empty()) << "no welcome";
    EXPECT_TRUE(MessageBoxJournal().empty());
    // At least one, not exactly one, because three of the cases share the same fault text. The
    // total below is exact: five bad packets and one silent peer make 6, so the valid connect
    // packets sent after a refusal add no fault.
    for (const auto& b : bad) EXPECT_GE(host.PeerFaults().Count(b.fault), 1) << b.fault;
    EXPECT_EQ(host.PeerFaults().Count("Refused a connection that sent no connect packet in time."), 1);
    EXPECT_EQ(host.PeerFaults().Total(), static_cast<int>(std::size(bad)) + 1);
}

// A peer that joins, sends a message the host refuses and leaves, a hundred
// times in 7.8 s, each time from a new port: the log of its faults goes on
// from one join to the next, a line a second and not one a join. Another
// address has a log of its own.
TEST_F(SessionTest, APeerThatKeepsJoiningIsLoggedALineASecondByItsAddress) {
    auto net = std::make_shared<FakeNet>();
    TestSession host;
    ASSERT_TRUE(host.HostOn(std::make_unique<FakeTransport>(net), "fake"));
    ClearLogJournal();
    // Counts only the handlers' fault lines, so other log output does not disturb the bounds
    // below.
    const auto lines = [] {
        int n = 0;
        for (const MessageBoxRecord& line : LogJournal()) n += line.caption == "View Handler Error";
        return n;
    };
    NetPeerId peer = 1;
    // One whole visit in two updates: the first admits the peer without any time passing, the
    // second delivers the refused message and the leave together. A failed ASSERT here returns
    // from the lambda only, so the test goes on with the next visit.
    const auto visit = [&](const char* address, int port) {
        NetAddress from;
        ASSERT_TRUE(PlatformResolveNetAddress(address, static_cast<std::uint16_t>(port), from));
        net->Queue(NetEventKind::Connect, peer, 0, {}, 0, from);
        net->Queue(NetEventKind::Receive, peer, 1, SessionPacket::BuildConnect(kTestApplication, {}));
        host.Update(0.0f);
        ASSERT_TRUE(host.GetHandler(0));
        net->Queue(NetEventKind::Receive, peer, 0, {0, 1, 2}); // an update of no view
        net->Queue(NetEventKind::Disconnect, peer);
        // The session's clock in seconds and the transport's in milliseconds move by the same 78
        // ms; a hundred visits make the 7.8 s.
        Now() += 0.078f;
        net->now += 78;
        host.Update(0.078f);
        ASSERT_FALSE(host.GetHandler(0));
        ++peer;
    };
    // Only the port changes, from 4000 to 4099. A log kept by address and port, or by connection,
    // would start afresh each time and write about a hundred lines.
    for (int i = 0; i < 100; ++i) visit("10.0.0.7", 4000 + i);
    std::printf("[ rejoins ] 100 joins and leaves in 7.8 s: %d lines\n", lines());
    // One line at once and one for each full second of the 7.8 make 8; the bounds of 7 and 9 leave
    // a line either way for where the frames fall.
    EXPECT_LE(lines(), 9) << "one at once, then one a second at most";
    EXPECT_GE(lines(), 7) << "the faults of the joins between are still counted";
    const int before = lines();
    // Port 4000 was already used by the first visit from the other address, so it is the address
    // alone that earns this peer a line at once.
    visit("10.0.0.8", 4000);
    EXPECT_EQ(lines(), before + 1) << "another address is told at once";
    EXPECT_TRUE(MessageBoxJournal().empty());
}

// Three messages that must be dropped go in ahead of a good one: an empty one, one a byte over the
// maximum and one from an unknown connection. The good one must still arrive, which shows that a
// dropped message does not stop the reading.
TEST_F(SessionTest, TheSenderIsTheConnectionAndEmptyOrOversizedMessagesAreIgnored) {
    FakeHost fake;
    JoinFakePlayer(fake.host, fake.net);
    fake.Register();
    TestSession& host = fake.host;
    FakeNet* net = fake.net.get();
    net->Queue(NetEventKind::Receive, 1, 0, {});
    net->Queue(NetEventKind::Receive, 1, 0, std::vector<std::uint8_t>(CDPlayUniverse::kMaxMessageSize + 1));
    net->Queue(NetEventKind::Receive, 7, 0, {0, 0, 'x'}); // a connection the host does not know
    net->Queue(NetEventKind::Receive, 1, 0, {0, 0, 'o', 'k'});
    host.Update(0.02f);
    ASSERT_EQ(AppliedJournal().size(), 1u);
    // The two leading zero bytes are the message's header and are not part of the payload that
    // reaches the object.
    EXPECT_EQ(AppliedJournal()[0].payload, Bytes8("ok"));
    // The bad messages are dropped before they reach the player's handler, so they do not count as
    // messages it refused.
    EXPECT_EQ(host.GetHandler(0)->RejectedMessages(), 0);
}

// A frame takes messages up to a count and up to a number of bytes, whichever is reached first,
// and leaves the others queued in the transport instead of losing them or ending the session.
TEST_F(SessionTest, AFullIncomingQueueWaitsInTheTransportUntilTheNextFrame) {
    FakeHost fake;
    JoinFakePlayer(fake.host, fake.net);
    fake.Register();
    TestSession& host = fake.host;
    FakeNet* net = fake.net.get();
    for (int i = 0; i < 2500; ++i) net->Queue(NetEventKind::Receive, 1, 0, {0, 0, static_cast<std::uint8_t>(i)});
    host.Update(0.02f);
    EXPECT_EQ(AppliedJournal().size(), static_cast<std::size_t>(CDPlayUniverse::kMaxIncomingMessages));
    EXPECT_EQ(net->events.size(), 2500u - CDPlayUniverse::kMaxIncomingMessages);
    host.Update(0.02f);
    host.Update(0.02f);
    // Nothing was lost on the way. Three updates suffice only while the count limit is at least
    // 834, a third of 2,500 rounded up; a lower limit needs more updates here.
    EXPECT_EQ(AppliedJournal().size(), 2500u);
    EXPECT_TRUE(host.IsActive());

    // By bytes: 64 messages of 4 KiB fill 256 KiB.
    AppliedJournal().clear();
    // A hundred messages stay below the count limit, so only the byte limit can stop the reading:
    // 64 x 4,096 = 262,144 bytes. Their zero bytes also form the same header as the short messages
    // above.
    for (int i = 0; i < 100; ++i)
        net->Queue(NetEventKind::Receive, 1, 0, std::vector<std::uint8_t>(CDPlayUniverse::kMaxMessageSize));
    host.Update(0.02f);
    EXPECT_EQ(AppliedJournal().size(), 64u);
}

// Replication data travels on channel 0 and the session's control packets on channel 1, so data
// can arrive before the welcome. The client keeps such messages until the welcome gives it a
// player id and a handler, then applies them in the order they came.
TEST_F(SessionTest, MessagesThatOvertakeTheWelcomeAreHandedOnInOrder) {
    auto net = std::make_shared<FakeNet>();
    TestSession client;
    ASSERT_TRUE(client.JoinOn(std::make_unique<FakeTransport>(net), Loopback(1), Bytes8("hi")));
    net->Queue(NetEventKind::Connect, 1);
    const NetMessage payload("abc", 3);
    net->Queue(NetEventKind::Receive, 1, 0, BytesOf(*ViewMessage::BuildCreate(0, GetFakeViewMaker().Index(), &payload)));
    net->Queue(NetEventKind::Receive, 1, 0, BytesOf(*ViewMessage::BuildUpdate(0, &payload)));
    client.Update(0.02f);
    EXPECT_TRUE(AppliedJournal().empty());
    EXPECT_FALSE(client.GetHandler(0));
    // The one packet sent so far is the client's connect packet, carrying the data given to
    // JoinOn; the early messages draw no answer.
    ASSERT_EQ(net->sent.size(), 1u);
    EXPECT_EQ(net->sent[0].channel, 1);
    EXPECT_EQ(net->sent[0].bytes, SessionPacket::BuildConnect(kTestApplication, Bytes8("hi")));

    net->Queue(NetEventKind::Receive, 1, 1, SessionPacket::BuildWelcome(5));
    client.Update(0.02f);
    EXPECT_EQ(client.LocalPlayerId(), 5);
    // Both held messages are applied in the same Update that reads the welcome, the Create first,
    // since the Update needs the object it makes.
    EXPECT_EQ(AppliedJournal(), (std::vector<AppliedPayload>{{'C', 0, Bytes8("abc")}, {'U', 0, Bytes8("abc")}}));

    // A second welcome changes nothing; a host that floods before its
    // welcome ends the session.
    net->Queue(NetEventKind::Receive, 1, 1, SessionPacket::BuildWelcome(9));
    client.Update(0.02f);
    EXPECT_EQ(client.LocalPlayerId(), 5);

    auto floodNet = std::make_shared<FakeNet>();
    TestSession flooded;
    ASSERT_TRUE(flooded.JoinOn(std::make_unique<FakeTransport>(floodNet), Loopback(1), {}));
    floodNet->Queue(NetEventKind::Connect, 1);
    // The loop runs to the limit inclusive, so it queues one message more than a client holds
    // before its welcome.
    for (int i = 0; i <= CDPlayUniverse::kMaxIncomingMessages; ++i)
        floodNet->Queue(NetEventKind::Receive, 1, 0, {1, 2, 3});
    flooded.Update(0.02f);
    EXPECT_EQ(flooded.journal, std::vector<std::string>{"terminated 0x0"});
    EXPECT_FALSE(flooded.IsActive());
}

TEST_F(SessionTest, EnumerationAnswersAreCheckedBoundedAndTakenOnlyWhileItRuns) {
    auto net = std::make_shared<FakeNet>();
    TestSession client;
    ASSERT_TRUE(client.EnumerateHostsOn(std::make_unique<FakeTransport>(net), Loopback(2300)));
    // The query goes out from EnumerateHostsOn itself; no Update has run yet.
    ASSERT_EQ(net->datagrams.size(), 1u);
    SessionPacket::EnumQuery query;
    ASSERT_TRUE(SessionPacket::ReadEnumQuery(net->datagrams[0].data(), static_cast<int>(net->datagrams[0].size()), query));
    EXPECT_EQ(query.application, kTestApplication);

    SessionPacket::EnumAnswer answer;
    answer.application = kTestApplication;
    // The host returns the echo unchanged and the client subtracts it from its clock, so a stamp
    // 12 ms old reads as a latency of 12.
    answer.echo = net->now - 12;
    answer.name = "flood";
    for (int i = 0; i < 100; ++i) {
        // A different instance id makes each answer a host of its own rather than a repeat, so the
        // hundred answers press against the limit of the list.
        answer.instance[0] = static_cast<std::uint8_t>(i);
        net->Queue(NetEventKind::Datagram, 0, 0, SessionPacket::BuildEnumAnswer(answer), 0, Loopback(2300));
    }
    std::vector<std::uint8_t> truncated = SessionPacket::BuildEnumAnswer(answer);
    truncated.pop_back();
    answer.instance[1] = 1;
    net->Queue(NetEventKind::Datagram, 0, 0, truncated);
    answer.application[0] ^= 1;
    net->Queue(NetEventKind::Datagram, 0, 0, SessionPacket::BuildEnumAnswer(answer));
    client.Update(0.02f);
    const std::vector<HostEntry> hosts = client.HostList();
    ASSERT_EQ(hosts.size(), static_cast<std::size_t>(CDPlayUniverse::kMaxHosts));
    EXPECT_EQ(hosts[0].latencyMs, 12);
    EXPECT_EQ(hosts[0].address, Loopback(2300));

    // After the enumeration's time, answers are not taken.
    client.ClearHostList();
    net->now += SessionOptions{}.enumerationMs;
    client.Update(0.02f);
    EXPECT_FALSE(client.IsEnumerating());
    // The application id is put right again and the list has been emptied, so neither a wrong id
    // nor a full list can be what keeps this answer out.
    answer.application = kTestApplication;
    net->Queue(NetEventKind::Datagram, 0, 0, SessionPacket::BuildEnumAnswer(answer));
    client.Update(0.02f);
    EXPECT_TRUE(client.HostList().empty());
}

TEST_F(SessionTest, AHostAnswersOnlyWellFormedQueriesOfItsApplicationAndNeverWithMoreBytes) {
    auto net = std::make_shared<FakeNet>();
    TestSession host;
    host.enumResponse = Bytes8("hello");
    ASSERT_TRUE(host.HostOn(std::make_unique<FakeTransport>(net), std::string(80, 'n')));
    SessionPacket::EnumQuery query;
    query.application = kTestApplication;
    query.echo = 77;
    const std::vector<std::uint8_t> good = SessionPacket::BuildEnumQuery(query);
    std::vector<std::uint8_t> shortQuery = good;
    shortQuery.resize(40);
    SessionPacket::EnumQuery otherGame = query;
    // Only byte 15 of the id differs, so a comparison that stopped early would let the query
    // through.
    otherGame.application[15] ^= 0xFF;
    net->Queue(NetEventKind::Datagram, 0, 0, shortQuery);
    net->Queue(NetEventKind::Datagram, 0, 0, SessionPacket::BuildEnumQuery(otherGame));
    net->Queue(NetEventKind::Datagram, 0, 0, good);
    host.Update(0.02f);
    // Reads all datagrams sent since the start each time it is called, so the counts below add up
    // over the test: 1 after the first round, 3 after the next two queries.
    auto answers = [&] {
        std::vector<SessionPacket::EnumAnswer> read;
        for (const auto& d : net->datagrams) {
            EXPECT_LE(d.size(), good.size()) << "an answer is never larger than its query";
            SessionPacket::EnumAnswer a;
            EXPECT_TRUE(SessionPacket::ReadEnumAnswer(d.data(), static_cast<int>(d.size()), a));
            read.push_back(a);
        }
        return read;
    };
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_EQ(answers()[0].echo, 77u);
    // The host was given a name of 80 characters; the answer carries it cut to the longest name
    // the packet allows.
    EXPECT_EQ(answers()[0].name, std::string(SessionPacket::kMaxSessionName, 'n'));
    EXPECT_EQ(answers()[0].reply, Bytes8("hello"));

    // Reply data not below the query's maximum, or not below the limit, is left out.
    query.maxReply = 5;
    net->Queue(NetEventKind::Datagram, 0, 0, SessionPacket::BuildEnumQuery(query));
    host.Update(0.02f);
    host.enumResponse.assign(SessionPacket::kEnumReplyLimit, 'r');
    // This query was built before maxReply was lowered, so here it is the fixed limit that the
    // reply reaches and not the query's own.
    net->Queue(NetEventKind::Datagram, 0, 0, good);
    host.Update(0.02f);
    ASSERT_EQ(answers().size(), 3u);
    EXPECT_TRUE(answers()[1].reply.empty());
    EXPECT_TRUE(answers()[2].reply.empty());
}

// The seed is fixed, so a failing run can be repeated with the same build. It may differ between
// compilers, because the order in which the arguments of Queue draw from the generator is not
// fixed by the language.
TEST_F(SessionTest, RandomEventsAndBytesNeverBreakAHostOrAClient) {
    std::mt19937 random(2024);
    auto randomBytes = [&](int most) {
        std::vector<std::uint8_t> bytes(std::uniform_int_distribution<int>(0, most)(random));
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        // Now and then a well-formed packet with a broken tail.
        if (!bytes.empty() && random() % 8 == 0) {
            // Half of these packets stay whole. Without them hardly a peer would be admitted or a
            // client welcomed, and the random messages would seldom get beyond the handshake.
            bytes = random() % 2 ? SessionPacket::BuildConnect(kTestApplication, {}) : SessionPacket::BuildWelcome(3);
            if (random() % 2) bytes.push_back(static_cast<std::uint8_t>(random()));
        }
        return bytes;
    };
    auto randomEvents = [&](FakeNet& net, int count) {
        for (int i = 0; i < count; ++i) {
            const auto kind = static_cast<NetEventKind>(random() % 4);
            // Four peer ids are few enough for events to fall on the same connections again and
            // again, and the channel may be 2, which neither side uses.
            net.Queue(kind, 1 + random() % 4, static_cast<int>(random() % 3), randomBytes(80),
                      static_cast<std::uint32_t>(random()));
        }
    };
    FakeHost fake;
    ASSERT_TRUE(fake.host.HostOn(std::make_unique<FakeTransport>(fake.net), "fuzzed"));
    fake.Register();
    auto clientNet = std::make_shared<FakeNet>();
    TestSession client;
    ASSERT_TRUE(client.JoinOn(std::make_unique<FakeTransport>(clientNet), Loopback(1), {}));
    for (int round = 0; round < 40; ++round) {
        randomEvents(*fake.net, 500);
        randomEvents(*clientNet, 500);
        // Forty rounds of 300 ms make 12 s on the transports' clocks, long enough for silent
        // connections to run into the time limit for their connect packet.
        fake.net->now += 300;
        clientNet->now += 300;
        fake.host.Update(0.02f);
        client.Update(0.02f);
        // Random events can end the client's session, so it joins again and the later rounds still
        // meet a running client.
        if (!client.IsActive()) { ASSERT_TRUE(client.JoinOn(nullptr, Loopback(1), {})); }
        int players = 0;
        for (int slot = 0; slot < CDPlayUniverse::kPlayerSlots; ++slot) players += fake.host.Player(slot).used;
        ASSERT_LE(players, CDPlayUniverse::kPlayerSlots);
    }
    // Whatever the peers send, the host itself must stay up, and the only code it resets a
    // connection with is the one for a refusal.
    EXPECT_TRUE(fake.host.IsActive());
    for (const auto& [peer, code] : fake.net->resets) EXPECT_EQ(code, CDPlayUniverse::kHostRejectedConnection);
}
