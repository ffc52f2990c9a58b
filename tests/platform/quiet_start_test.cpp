// Video's start with libdecor's notice of no plugin held back from
// standard error, and everything else said meanwhile passed on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/backend.h"

namespace {

bool start_with_notices() {
    std::fprintf(stderr, "Couldn't open plugin directory: /usr/lib/x86_64-linux-gnu/libdecor/plugins-1\n");
    std::fprintf(stderr, "a line of the driver's own\n");
    std::fprintf(stderr, "No plugins found, falling back on no decorations\n");
    std::fprintf(stderr, "No plugins here, but a line of its own all the same\n");
    return true;
}

bool fail_quietly() { return false; }

TEST(QuietStart, HoldsBackOnlyTheNoticesAndKeepsTheResult) {
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::start_quietly(start_with_notices));
    EXPECT_FALSE(platform::start_quietly(fail_quietly));
    std::fprintf(stderr, "after\n");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "a line of the driver's own\nNo plugins here, but a line of its own all the same\nafter\n");
}

}  // namespace
