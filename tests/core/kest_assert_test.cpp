#include "core/kest_assert.h"

#include "platform/msgbox.h"

#include <gtest/gtest.h>

// A failed check says what failed and where through the message sink, even
// while a gathering holds the boxes that only inform, and ends the program.
// Without the checks (a release build) the condition is not even evaluated.
TEST(KestAssert, AFailedCheckIsReportedAndEndsTheProgram) {
    int evaluated = 0;
    const auto holds = [&evaluated](int value) {
        ++evaluated;
        return value == 1;
    };
    KEST_ASSERT(holds(1));
    if (!KEST_ASSERTS_ENABLED) {
        KEST_ASSERT(holds(2));
        EXPECT_EQ(evaluated, 0);
        return;
    }
    EXPECT_EQ(evaluated, 1);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            MessageGathering gathering;
            KEST_ASSERT(holds(2));
        },
        "MessageBox \\[Kest Assert\\] Assertion failed: holds\\(2\\)\\\\n.*kest_assert_test\\.cpp:[0-9]+ in ");
}
