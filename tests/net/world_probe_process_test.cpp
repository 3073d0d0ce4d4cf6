// Two processes share a world on 127.0.0.1, each on the bundled data: the
// host moves its character round a circle and stops it; the client sees it
// follow to within a hundredth, gets its own character with the camera on
// it, and its character goes from the host's world when it leaves. Both
// print their packets in hex.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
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

bool AnyLine(const std::vector<std::string>& lines, bool (*test)(const std::string&)) {
    for (const std::string& l : lines)
        if (test(l)) return true;
    return false;
}

} // namespace

TEST(WorldProbeProcesses, TheClientFollowsTheHostsCharacterAndGetsItsOwn) {
    const std::string in = std::string("cd '") + KEST_SOURCE_DIR + "' && ";
    FILE* host = popen((in + KEST_WORLD_PROBE " host").c_str(), "r");
    ASSERT_TRUE(host);
    char first[256] = {};
    int port = 0;
    if (std::fgets(first, sizeof first, host)) std::sscanf(first, "port %d", &port);
    ASSERT_GT(port, 0) << first;

    FILE* client = popen((in + KEST_WORLD_PROBE " join " + std::to_string(port)).c_str(), "r");
    ASSERT_TRUE(client);
    const std::vector<std::string> joined = ReadLines(client);
    EXPECT_EQ(pclose(client), 0);
    const std::vector<std::string> hosted = ReadLines(host);
    EXPECT_EQ(pclose(host), 0);

    EXPECT_EQ(After(joined, "welcome "), "1");
    EXPECT_EQ(After(joined, "camera follows "), "1") << "its camera is on its own character";
    EXPECT_GE(std::atoi(After(joined, "moves ").c_str()), 5) << "the host's character was seen moving";
    float hx = 0, hy = 0;
    ASSERT_EQ(std::sscanf(After(hosted, "stopped ").c_str(), "%f %f", &hx, &hy), 2);
    // Where the host said its character stopped, and where the replica's
    // body came to rest under the correction.
    for (const char* line : {"host character target ", "host character at "}) {
        float cx = 1e9f, cy = 1e9f;
        ASSERT_EQ(std::sscanf(After(joined, line).c_str(), "%f %f", &cx, &cy), 2) << line;
        EXPECT_NEAR(cx, hx, 0.01f) << line;
        EXPECT_NEAR(cy, hy, 0.01f) << line;
    }

    EXPECT_EQ(After(hosted, "joined "), "1");
    EXPECT_EQ(After(hosted, "left "), "1");
    EXPECT_EQ(After(hosted, "characters"), " 0") << "the host deleted the client's character";

    // The host sent Creates of character views (maker 0); the client's
    // heartbeats reached it: an update of 9 zero bytes.
    EXPECT_TRUE(AnyLine(hosted, [](const std::string& l) {
        return l.rfind("sent ch0 feff", 0) == 0 && l.size() >= 21 && l.substr(17, 4) == "0000";
    }));
    EXPECT_TRUE(AnyLine(hosted, [](const std::string& l) {
        return l.rfind("received ch0 ", 0) == 0 && l.size() == 13 + 22 && l.substr(17) == std::string(18, '0');
    }));
    EXPECT_TRUE(AnyLine(joined, [](const std::string& l) { return l.rfind("received ch0 feff", 0) == 0; }));
}
