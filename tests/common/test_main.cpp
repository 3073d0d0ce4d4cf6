// Main of every test executable: boxes are logged, never shown.
#include "platform/msgbox.h"
#include "platform/random.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    SetMessageBoxLogMode(true);
    KestSeedRandom(1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
