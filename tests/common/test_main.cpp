// Main of every test executable: boxes are logged, never shown, and every
// case starts from the random source a fresh program starts from, whichever
// cases ran before it in the same process.
#include "platform/msgbox.h"
#include "platform/random.h"

#include <gtest/gtest.h>

namespace {

class FreshRandomSource : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { KestSeedRandom(1); }
};

} // namespace

int main(int argc, char** argv) {
    SetMessageBoxLogMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRandomSource);
    return RUN_ALL_TESTS();
}
