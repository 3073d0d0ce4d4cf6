// The bytes a thing's Save writes, for the record tests: a thing saved,
// loaded into another and saved again must give the same bytes. A failed
// Save fails the test that asked.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

template <typename T>
std::string SavedBytes(T& thing) {
    std::ostringstream out;
    EXPECT_TRUE(thing.Save(out));
    return out.str();
}
