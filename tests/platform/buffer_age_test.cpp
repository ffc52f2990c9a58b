// What a window buffer of a given age lacks, checked against swap chains
// simulated pixel by pixel: whatever the number of buffers and whatever
// age the driver reports, every buffer presented must show the frame.
#include "platform/buffer_age.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using platform::PresentHistory;
using platform::ScreenRect;

constexpr ScreenRect whole{0, 0, 16, 12};

struct AgeCase {
    const char* what;
    std::vector<ScreenRect> presented;  // oldest first
    int32_t age;
    bool partial;
    ScreenRect copy;
};

TEST(BufferAge, CopiesThePartAndWhatTheBufferMissed) {
    const ScreenRect part{4, 4, 2, 2};
    const AgeCase cases[] = {
        {"contents unknown", {whole}, 0, false, {}},
        {"the last frame", {whole, {0, 0, 1, 1}}, 1, true, part},
        {"two frames back", {whole, {10, 8, 3, 2}}, 2, true, {4, 4, 9, 6}},
        {"three back, one part inside another", {whole, {3, 3, 4, 4}, {4, 5, 1, 1}}, 3, true, {3, 3, 4, 4}},
        {"from before a whole present", {{0, 0, 1, 1}, whole}, 2, true, whole},
        {"older than any present known", {whole}, 3, false, {}},
        {"older than the history keeps", {whole, part, part, part, part}, 6, false, {}},
        {"as old as the history keeps", {whole, part, part, part, {0, 0, 1, 1}}, 5, true, {0, 0, 6, 6}},
    };
    for (const AgeCase& c : cases) {
        SCOPED_TRACE(c.what);
        PresentHistory history;
        for (const ScreenRect& p : c.presented) platform::record_present(history, p);
        ScreenRect copy{-1, -1, -1, -1};
        ASSERT_EQ(platform::stale_part(history, c.age, part, copy), c.partial);
        if (c.partial) {
            EXPECT_EQ(copy, c.copy);
        }
    }
}

TEST(BufferAge, ForgottenPresentsLeaveOnlyTheWholeFrame) {
    PresentHistory history;
    platform::record_present(history, whole);
    platform::forget_presents(history);
    ScreenRect copy;
    EXPECT_FALSE(platform::stale_part(history, 2, {1, 1, 1, 1}, copy));
}

// A chain of buffers that the driver hands out in turn, each pixel holding
// the number of the frame it was last copied from.
struct Chain {
    std::vector<std::vector<int>> buffers;
    std::vector<int> age;  // 0 until a buffer has been presented
    size_t next = 0;
};

void copy_into(std::vector<int>& buffer, const std::vector<int>& frame, const ScreenRect& r) {
    for (int32_t y = r.y; y < r.y + r.height; ++y)
        for (int32_t x = r.x; x < r.x + r.width; ++x) buffer[y * whole.width + x] = frame[y * whole.width + x];
}

TEST(BufferAge, EveryPresentedBufferShowsTheFrame) {
    std::mt19937 random(7);
    for (size_t count : {1u, 2u, 3u, 5u}) {
        for (bool forgetful : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " buffers" << (forgetful ? ", ages sometimes unknown" : ""));
            Chain chain;
            chain.buffers.assign(count, std::vector<int>(whole.width * whole.height, -1));
            chain.age.assign(count, 0);
            std::vector<int> frame(whole.width * whole.height, 0);
            PresentHistory history;
            for (int number = 1; number <= 200; ++number) {
                // A part of the frame is drawn again, or the whole of it.
                ScreenRect part = whole;
                if (number > 1 && random() % 8 != 0) {
                    part.x = static_cast<int32_t>(random() % whole.width);
                    part.y = static_cast<int32_t>(random() % whole.height);
                    part.width = 1 + static_cast<int32_t>(random() % (whole.width - part.x));
                    part.height = 1 + static_cast<int32_t>(random() % (whole.height - part.y));
                }
                for (int32_t y = part.y; y < part.y + part.height; ++y)
                    for (int32_t x = part.x; x < part.x + part.width; ++x) frame[y * whole.width + x] = number;

                const size_t b = chain.next;
                const int32_t age = forgetful && random() % 5 == 0 ? 0 : chain.age[b];
                ScreenRect copy;
                if (!platform::stale_part(history, age, part, copy)) copy = whole;
                copy_into(chain.buffers[b], frame, copy);
                ASSERT_EQ(chain.buffers[b], frame) << "frame " << number;
                platform::record_present(history, part);
                for (size_t i = 0; i < count; ++i)
                    if (chain.age[i] > 0) ++chain.age[i];
                chain.age[b] = 1;
                chain.next = (b + 1) % count;
            }
        }
    }
}

}  // namespace
