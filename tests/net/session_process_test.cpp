// Two processes: one hosts on 127.0.0.1 and prints its port, the other joins
// and sends; the host sees the join, the messages in order and the leave,
// then closes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

TEST(SessionProcesses, TheHostSeesTheJoinTheMessagesInOrderAndTheLeave) {
    FILE* host = popen(KEST_SESSION_PROBE " host", "r");
    ASSERT_TRUE(host);
    std::vector<std::string> lines;
    char line[256];
    int port = 0;
    if (std::fgets(line, sizeof line, host)) std::sscanf(line, "port %d", &port);
    ASSERT_GT(port, 0) << "the host prints the port the system chose";

    const std::string join = std::string(KEST_SESSION_PROBE " join ") + std::to_string(port) + " 50";
    EXPECT_EQ(std::system(join.c_str()), 0);
    while (std::fgets(line, sizeof line, host)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    EXPECT_EQ(pclose(host), 0) << "the host ends after the leave";

    std::vector<std::string> expected = {"joined 1"};
    for (int i = 0; i < 50; ++i) expected.push_back("message " + std::to_string(i));
    expected.push_back("left 1");
    expected.push_back("left 0"); // the host's own player, as the host closes
    EXPECT_EQ(lines, expected);
}
