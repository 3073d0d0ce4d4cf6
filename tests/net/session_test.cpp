// Sessions on 127.0.0.1 in one process, pumped in turn.
#include "tests/net/session_fixtures.h"

namespace {

// A host with one replicated object (which sends no updates) and a client
// that has joined it and holds that object's view.
struct Joined {
    TestSession host;
    TestSession client;
    FakeViewable object;

    // Brings both ends up in order and gives false at the first step that fails. Port 0 leaves the
    // choice of port to the system, so the client asks HostPort() for the real one. connectData is
    // empty unless a test passes some.
    bool Open(const std::vector<std::uint8_t>& connectData = {}) {
        object.script.wantsUpdates = false;
        if (!host.Host("127.0.0.1", 0, "Test Session")) return false;
        host.RegisterViewable(&object);
        if (!client.Join("127.0.0.1", host.HostPort(), connectData)) return false;
        // Both ends must be done: the host has noted the player and the client holds view 0.
        // Waiting for one alone would let a test start while the other is still half joined.
        // GetHandler(0) can still be null during the wait, so it is tested before View(0) is read.
        return PumpUntil({&host, &client}, [&] {
            CViewHandler* handler = client.GetHandler(0);
            return Contains(host.journal, "joined 1") && handler && handler->View(0);
        });
    }
};

} // namespace

TEST_F(SessionTest, JoinAndLeaveBecomePlayerNotificationsOnTheMainThread) {
    Joined s;
    ASSERT_TRUE(s.Open());
    EXPECT_TRUE(s.host.IsServer());
    EXPECT_FALSE(s.client.IsServer()) << "a joined session is not the authoritative end";
    EXPECT_TRUE(s.client.IsActive());
    EXPECT_EQ(s.client.LocalPlayerId(), 1) << "remote players are numbered from 1";
    // Slot and player id are different numbers: the first remote player sits in slot 0 and has id
    // 1.
    EXPECT_TRUE(s.host.Player(0).used);
    EXPECT_EQ(s.host.Player(0).playerId, 1);
    ASSERT_TRUE(s.host.GetHandler(0));
    EXPECT_EQ(s.host.journal, std::vector<std::string>{"joined 1"}) << "no connect data: AcceptConnection not asked";
    EXPECT_EQ(AppliedJournal().front().kind, 'C') << "the new connection got the object's Create";

    s.client.Close();
    EXPECT_FALSE(s.client.HasClientObject());
    // Only the host is pumped from here on, so it has to learn of the departure from what Close()
    // already sent.
    ASSERT_TRUE(PumpUntil({&s.host}, [&] { return Contains(s.host.journal, "left 1"); }));
    EXPECT_FALSE(s.host.GetHandler(0));
    EXPECT_FALSE(s.host.Player(0).used);
    // The pump runs on this thread, so a notification raised directly on a network thread would
    // show here as a foreign id.
    for (std::thread::id id : s.host.threads) EXPECT_EQ(id, std::this_thread::get_id());

    // The freed slot takes the next player, with the next id.
    TestSession again;
    ASSERT_TRUE(again.Join("127.0.0.1", s.host.HostPort()));
    ASSERT_TRUE(PumpUntil({&s.host, &again}, [&] { return again.LocalPlayerId() == 2; }));
    EXPECT_TRUE(Contains(s.host.journal, "joined 2"));
}

TEST_F(SessionTest, ConnectDataIsAskedAboutAndARefusalEndsTheClientsSessionWithTheCode) {
    TestSession host;
    host.accept = false;
    ASSERT_TRUE(host.Host("127.0.0.1", 0, "Test Session"));
    TestSession client;
    // Join succeeds even though the host will refuse: the verdict comes only with pumping, as an
    // entry in the client's journal.
    ASSERT_TRUE(client.Join("127.0.0.1", host.HostPort(), Bytes8("let me in")));
    // Waiting for any entry, not the expected one, lets a wrong code fail in the comparison below
    // with its text shown instead of as a timeout.
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return !client.journal.empty(); }));
    EXPECT_EQ(client.journal, std::vector<std::string>{"terminated 0x80158260"});
    EXPECT_FALSE(client.IsActive()) << "the session end ran the reset";
    EXPECT_FALSE(client.GetHandler(0));
    // The whole journal is compared, so a refused client that still caused a "joined" or "left"
    // entry would fail here.
    EXPECT_EQ(host.journal, std::vector<std::string>{"accept let me in"});
    EXPECT_FALSE(host.Player(0).used);

    host.accept = true;
    TestSession welcome;
    ASSERT_TRUE(welcome.Join("127.0.0.1", host.HostPort(), Bytes8("please")));
    ASSERT_TRUE(PumpUntil({&host, &welcome}, [&] { return Contains(host.journal, "joined 1"); }));
    // The question comes before the join. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(host.journal, (std::vector<std::string>{"accept let me in", "accept please", "joined 1"}));
}

TEST_F(SessionTest, ASecondClientIsRefusedWhileTheFirstStays) {
    Joined s;
    ASSERT_TRUE(s.Open());
    TestSession second;
    ASSERT_TRUE(second.Join("127.0.0.1", s.host.HostPort()));
    ASSERT_TRUE(PumpUntil({&s.host, &s.client, &second}, [&] { return !second.journal.empty(); }));
    EXPECT_EQ(second.journal, std::vector<std::string>{"terminated 0x80158260"});
    EXPECT_EQ(s.host.journal, std::vector<std::string>{"joined 1"});
    EXPECT_TRUE(s.client.IsActive());
    EXPECT_TRUE(s.client.journal.empty());

    // The first still gets through.
    const auto message = ViewMessage::BuildUpdate(0, nullptr);
    s.client.Send(*message, 0);
    // back() needs an entry to read; the Create applied during Open() is already there, and the
    // wait ends when an update follows it.
    ASSERT_TRUE(PumpUntil({&s.host, &s.client}, [&] { return AppliedJournal().back().kind == 'U'; }));
}

TEST_F(SessionTest, AThousandMessagesOfVariedSizesArriveWholeAndInOrder) {
    Joined s;
    ASSERT_TRUE(s.Open());
    // Drops the Create from Open(), so that entry i of the journal is message i; with it left in,
    // every comparison below would be off by one.
    AppliedJournal().clear();
    std::vector<Bytes> payloads;
    for (int i = 0; i < 1000; ++i) {
        // 0 to 4,093 payload bytes: the whole message stays within the largest.
        Bytes payload(static_cast<std::size_t>((i * 1237) % (CDPlayUniverse::kMaxMessageSize - 2)));
        // The cast keeps the low 8 bits: byte 10 of message 300 is 370, stored as 114. The start
        // differs between neighbouring messages and the step of 7 shows bytes that have shifted
        // within one.
        for (std::size_t b = 0; b < payload.size(); ++b) payload[b] = static_cast<std::uint8_t>(i + b * 7);
        payloads.push_back(payload);
        const NetMessage body(payload.data(), static_cast<int>(payload.size()));
        // All thousand are sent before the first pump, so the session has to carry a backlog and
        // not one message at a time.
        s.client.Send(*ViewMessage::BuildUpdate(0, &body), 0);
    }
    // At least 1000, not exactly: an extra message still ends the wait and is then caught by the
    // exact count below, which also guards the indexing in the loop.
    ASSERT_TRUE(PumpUntil({&s.host, &s.client}, [&] { return AppliedJournal().size() >= 1000; }));
    ASSERT_EQ(AppliedJournal().size(), 1000u);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(AppliedJournal()[i].kind, 'U');
        // Stops at the first mismatch, since one missing message would make nearly all the later
        // ones differ too.
        ASSERT_EQ(AppliedJournal()[i].payload, payloads[i]) << "message " << i;
    }
    EXPECT_EQ(s.host.GetHandler(0)->RejectedMessages(), 0);
}

TEST_F(SessionTest, ResetAndCloseWithAndWithoutASession) {
    {
        TestSession idle;
        idle.Send(NetMessage(4), 0);
        EXPECT_FALSE(idle.Reset());
        EXPECT_FALSE(idle.Close());
        idle.Update(5.0f);
        EXPECT_FLOAT_EQ(idle.MonitorTimer(), 0.1f) << "held at twice the monitor's step";
        // One step of 0.05 comes off per update: 0.1 + 0.01 - 0.05 leaves 0.06. A long frame
        // therefore leaves a small remainder, not five seconds of steps to catch up on.
        idle.Update(0.01f);
        EXPECT_FLOAT_EQ(idle.MonitorTimer(), 0.06f);
        EXPECT_TRUE(idle.journal.empty());
    }
    Joined s;
    ASSERT_TRUE(s.Open());
    ASSERT_TRUE(s.host.Reset());
    EXPECT_FALSE(s.host.IsActive());
    EXPECT_TRUE(s.host.HasServerObject());
    EXPECT_FALSE(s.host.GetHandler(0));
    // No pump has run since Reset(), so the remote player's "left 1" is not in the journal yet; it
    // comes during the wait below.
    EXPECT_EQ(s.host.journal, (std::vector<std::string>{"joined 1", "left 0"})) << "the local player leaves at once";
    EXPECT_FALSE(s.host.Reset()) << "nothing left to reset";
    ASSERT_TRUE(PumpUntil({&s.host, &s.client}, [&] { return !s.client.journal.empty(); }));
    EXPECT_EQ(s.host.journal, (std::vector<std::string>{"joined 1", "left 0", "left 1"}));
    // A session ended by the host's reset carries code 0, unlike the refusal code in the tests
    // above.
    EXPECT_EQ(s.client.journal, std::vector<std::string>{"terminated 0x0"});
    EXPECT_FALSE(s.client.IsActive());
    EXPECT_TRUE(s.client.HasClientObject()) << "a reset keeps the object; Close releases it";

    EXPECT_TRUE(s.host.Close());
    EXPECT_FALSE(s.host.HasServerObject());
    EXPECT_FALSE(s.host.Close());
    EXPECT_TRUE(s.client.Close());

    // A closed host can host again.
    ASSERT_TRUE(s.host.Host("127.0.0.1", 0, "Again"));
    ASSERT_TRUE(s.client.Join("127.0.0.1", s.host.HostPort()));
    // Player ids go on counting across Close() and a new Host(). The journal still holds the old
    // "joined 1", so only the new id proves this join.
    ASSERT_TRUE(PumpUntil({&s.host, &s.client}, [&] { return Contains(s.host.journal, "joined 2"); }));
}

TEST_F(SessionTest, EnumerationListsEachSessionInstanceOnce) {
    TestSession host;
    host.enumResponse = Bytes8("reply bytes");
    ASSERT_TRUE(host.Host("127.0.0.1", 0, "Tarrowmere Test"));
    // The empty id makes this host a different application from the sessions built with the
    // default one.
    TestSession other(NetGuid{});
    other.enumResponse = Bytes8("other game");
    ASSERT_TRUE(other.Host("127.0.0.1", 0, "Not This Game"));

    // A last host of the same application is asked after the others: once
    // its answer is in, every answer the others sent before it is too (the
    // loopback hands one receiver its datagrams in the order they were sent,
    // and the sessions run in turn in this one process).
    TestSession last;
    ASSERT_TRUE(last.Host("127.0.0.1", 0, "Last"));

    TestSession client;
    ASSERT_TRUE(client.EnumerateHosts("127.0.0.1", host.HostPort()));
    ASSERT_TRUE(client.EnumerateHosts("127.0.0.1", host.HostPort())) << "a duplicate answer follows";
    ASSERT_TRUE(client.EnumerateHosts("127.0.0.1", other.HostPort()));
    EXPECT_TRUE(client.IsEnumerating());
    EXPECT_TRUE(client.IsServer()) << "enumerating is not joining";
    ASSERT_TRUE(PumpUntil({&host, &other, &client}, [&] { return !client.HostList().empty(); }));
    ASSERT_TRUE(client.EnumerateHosts("127.0.0.1", last.HostPort()));
    // The earlier hosts stay in the pump, so that their remaining answers, the duplicate among
    // them, are sent and taken in before the list is judged.
    ASSERT_TRUE(PumpUntil({&host, &other, &last, &client}, [&] {
        for (const HostEntry& h : client.HostList())
            if (h.sessionName == "Last") return true;
        return false;
    }));
    // A copy, so the swap below leaves the client's own list alone and the entry stays usable
    // through the later Join.
    std::vector<HostEntry> hosts = client.HostList();
    ASSERT_EQ(hosts.size(), 2u) << "one entry per instance; another application's host stays silent";
    // The list's order is not part of the test; the swap puts the first host at index 0 whichever
    // came first.
    if (hosts[0].sessionName == "Last") std::swap(hosts[0], hosts[1]);
    EXPECT_EQ(hosts[0].sessionName, "Tarrowmere Test");
    EXPECT_EQ(hosts[0].replyData, Bytes8("reply bytes"));
    EXPECT_EQ(hosts[0].address, Loopback(host.HostPort()));
    EXPECT_EQ(hosts[0].maxPlayers, 2);
    // The host's own local player is the one counted; with a maximum of 2 that leaves room for a
    // single client.
    EXPECT_EQ(hosts[0].currentPlayers, 1);
    EXPECT_FALSE(hosts[0].passwordRequired);

    // The listed host can be joined with the same client object.
    ASSERT_TRUE(client.Join("127.0.0.1", hosts[0].address.port));
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return client.LocalPlayerId() == 1; }));
}
