// Two processes share a world on 127.0.0.1, each on the bundled data, and
// keep step by the messages they hear, not the wall clock: the host takes
// its character round a circle and stops it, and the client's copy comes to
// rest there within a second of the last correction without passing it by
// more than a unit; the client's own character is made on the host and its
// camera follows it; a character dealt a deadly blow on the host dies and
// leaves the client's world; an obstacle the host moves stands at the new
// place on the client; the client's character goes from the host's world
// when it leaves. Both print their packets in hex. All of it holds as well
// through a relay that loses a tenth of the datagrams each way.
#include "tests/common/source_dir.h"
#include "tests/net/lossy_relay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> ReadLines(FILE* from) {
    std::vector<std::string> lines;
    char line[4096];
    while (std::fgets(line, sizeof line, from)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    return lines;
}

// The first line starting with prefix, without it; "" when none.
std::string After(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
    return "";
}

std::vector<std::string> AllAfter(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    return out;
}

bool AnyLine(const std::vector<std::string>& lines, bool (*test)(const std::string&)) {
    for (const std::string& l : lines)
        if (test(l)) return true;
    return false;
}

struct Point {
    float x = 1e9f, y = 1e9f;
};

Point PointOf(const std::string& text) {
    Point p;
    if (std::sscanf(text.c_str(), "%f %f", &p.x, &p.y) != 2) return Point{};
    return p;
}

float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A probe's lines but its packets, for a failure's message.
std::string Story(const std::vector<std::string>& lines) {
    std::string story;
    for (const std::string& l : lines)
        if (l.rfind("sent ", 0) != 0 && l.rfind("received ", 0) != 0) story += "\n  " + l;
    return story;
}

struct ProbeRun {
    std::vector<std::string> hosted, joined;
    int hostExit = -1, joinExit = -1;
};

// The two probes, the joining one through a relay that loses that share of
// the datagrams each way when loss is above 0. Both outputs are read as
// they come, so neither probe ever waits on a full pipe.
ProbeRun RunProbes(double loss) {
    ProbeRun run;
    const std::string in = std::string("cd '") + SourceDir() + "' && ";
    FILE* host = popen((in + KEST_WORLD_PROBE " host").c_str(), "r");
    if (!host) return run;
    char first[256] = {};
    int port = 0;
    if (std::fgets(first, sizeof first, host)) std::sscanf(first, "port %d", &port);
    if (port <= 0) {
        ADD_FAILURE() << first;
        pclose(host);
        return run;
    }
    std::unique_ptr<CLossyRelay> relay;
    int joinPort = port;
    if (loss > 0.0) {
        NetAddress hostAddress;
        EXPECT_TRUE(PlatformResolveNetAddress("127.0.0.1", static_cast<std::uint16_t>(port), hostAddress));
        relay = std::make_unique<CLossyRelay>(hostAddress, LinkSettings{loss, 0, 0}, 7);
        EXPECT_TRUE(relay->Ok());
        joinPort = relay->Port();
    }
    FILE* client = popen((in + KEST_WORLD_PROBE " join " + std::to_string(joinPort)).c_str(), "r");
    if (!client) {
        pclose(host);
        return run;
    }
    std::atomic<int> finished{0};
    std::thread readHost([&] {
        run.hosted = ReadLines(host);
        run.hostExit = pclose(host);
        ++finished;
    });
    std::thread readClient([&] {
        run.joined = ReadLines(client);
        run.joinExit = pclose(client);
        ++finished;
    });
    // The relay holds nothing back (no delay): its clock only orders what it sends.
    for (std::uint32_t ms = 0; finished < 2; ++ms) {
        if (relay) relay->Step(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    readHost.join();
    readClient.join();
    if (relay)
        std::printf("[ lossy probes ] the relay forwarded %llu datagrams and dropped %llu\n",
                    static_cast<unsigned long long>(relay->forwarded), static_cast<unsigned long long>(relay->dropped));
    return run;
}

} // namespace

// Straight over 127.0.0.1, and through a relay that loses a tenth of the
// datagrams each way.
TEST(WorldProbeProcesses, TheClientsCopiesFollowTheHostAndComeToRest) {
    for (const double loss : {0.0, 0.1}) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        const ProbeRun run = RunProbes(loss);
        const std::vector<std::string>& hosted = run.hosted;
        const std::vector<std::string>& joined = run.joined;
        EXPECT_EQ(run.joinExit, 0);
        EXPECT_EQ(run.hostExit, 0);
        SCOPED_TRACE("host:" + Story(hosted) + "\nclient:" + Story(joined));
        std::printf("[ probes ] loss %.2f: moves %s, settled after %s, overshoot %s\n", loss,
                    After(joined, "moves ").c_str(), After(joined, "settled after ").c_str(),
                    After(joined, "overshoot ").c_str());

        // The client's own character, made on the host, with the camera on it.
        EXPECT_EQ(After(hosted, "joined "), "1");
        EXPECT_EQ(After(hosted, "made "), "1");
        EXPECT_EQ(After(joined, "welcome "), "1");
        EXPECT_EQ(After(joined, "camera follows "), "1");

        // The host's character: the client saw it move, and its copy came to
        // rest where the host stopped it, within a second (50 frames) of the
        // last correction and without passing the place by more than a unit.
        EXPECT_GE(std::atoi(After(joined, "moves ").c_str()), 10) << "the host's character was seen moving";
        const Point stopped = PointOf(After(hosted, "stopped "));
        EXPECT_LT(Distance(PointOf(After(joined, "host character target ")), stopped), 0.01f);
        EXPECT_LT(Distance(PointOf(After(joined, "host character at ")), stopped), 0.01f);
        EXPECT_LT(std::atof(After(joined, "host character speed ").c_str()), 0.01f);
        const std::string settled = After(joined, "settled after ");
        EXPECT_FALSE(settled.empty());
        EXPECT_LE(std::atoi(settled.c_str()), 50) << settled;
        const std::string overshoot = After(joined, "overshoot ");
        EXPECT_FALSE(overshoot.empty());
        EXPECT_LE(std::atof(overshoot.c_str()), 1.0) << overshoot;

        // The character of owner 7 came over, died on the host and left both
        // worlds; the client's character left the host's with its player.
        EXPECT_EQ(After(hosted, "struck "), "7");
        EXPECT_EQ(After(joined, "seen"), " 0 1 7");
        EXPECT_EQ(After(joined, "characters"), " 0 1");
        EXPECT_EQ(After(hosted, "left "), "1");
        EXPECT_EQ(After(hosted, "characters"), " 0") << "the host deleted the client's character";

        // The level's two obstacles came over; the one the host moved stands at
        // its new place.
        const std::vector<std::string> obstacles = AllAfter(joined, "obstacle ");
        EXPECT_EQ(obstacles.size(), 2u);
        const Point moved = PointOf(After(hosted, "obstacle moved "));
        bool there = false;
        for (const std::string& o : obstacles) there = there || Distance(PointOf(o), moved) < 0.01f;
        EXPECT_TRUE(there) << After(hosted, "obstacle moved ");

        // The host sent Creates of character views (maker 0) and of obstacle
        // views (maker 2) and a Delete; the client's heartbeats reached it: an
        // update of 9 zero bytes.
        EXPECT_TRUE(AnyLine(hosted, [](const std::string& l) {
            return l.rfind("sent ch0 feff", 0) == 0 && l.size() >= 21 && l.substr(17, 4) == "0000";
        }));
        EXPECT_TRUE(AnyLine(hosted, [](const std::string& l) {
            return l.rfind("sent ch0 feff", 0) == 0 && l.size() >= 21 && l.substr(17, 4) == "0200";
        }));
        EXPECT_TRUE(AnyLine(hosted, [](const std::string& l) { return l.rfind("sent ch0 ffff", 0) == 0; }));
        EXPECT_TRUE(AnyLine(hosted, [](const std::string& l) {
            return l.rfind("received ch0 ", 0) == 0 && l.size() == 13 + 22 && l.substr(17) == std::string(18, '0');
        }));
        EXPECT_TRUE(AnyLine(joined, [](const std::string& l) { return l.rfind("received ch0 feff", 0) == 0; }));
        EXPECT_TRUE(AnyLine(joined, [](const std::string& l) { return l.rfind("received ch0 ffff", 0) == 0; }));
    }
}
