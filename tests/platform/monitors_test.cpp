// The monitor the game fills: the primary one where the desktop names it,
// else the one under the pointer at start; and the same monitor again after
// the desktop changed them.
#include "platform/monitors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using platform::Monitor;
using platform::Pointer;

// A laptop panel with a smaller monitor to its right, tops aligned.
const std::vector<Monitor> side_by_side = {{{0, 0, 1920, 1080}, "eDP-1"}, {{1920, 0, 1280, 1024}, "DP-1"}};
// The same two with the smaller one to the left at a negative x, lower down.
const std::vector<Monitor> left_of = {{{0, 0, 1920, 1080}, "eDP-1"}, {{-1280, 56, 1280, 1024}, "DP-1"}};
// One monitor mirrored on another, and a disconnected output without area.
const std::vector<Monitor> mirrored = {
    {{0, 0, 0, 0}, "DP-2"}, {{0, 0, 1920, 1080}, "eDP-1"}, {{0, 0, 1280, 1024}, "DP-1"}};

struct Choice {
    std::string what;
    std::vector<Monitor> monitors;
    int32_t primary;
    Pointer pointer;
    int32_t chosen;
};

void PrintTo(const Choice& c, std::ostream* out) { *out << c.what; }

class ChooseMonitor : public ::testing::TestWithParam<Choice> {};

TEST_P(ChooseMonitor, PrimaryElseUnderThePointer) {
    const Choice& c = GetParam();
    EXPECT_EQ(platform::choose_monitor(c.monitors, c.primary, c.pointer), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, ChooseMonitor,
    ::testing::Values(Choice{"the primary wins over the pointer", side_by_side, 1, {true, 100, 100}, 1},
                      Choice{"the first as primary", side_by_side, 0, {true, 2000, 100}, 0},
                      Choice{"no primary: the pointer's", side_by_side, -1, {true, 2000, 100}, 1},
                      Choice{"the pointer on the last pixel of the first", side_by_side, -1, {true, 1919, 1079}, 0},
                      Choice{"the pointer on the first pixel of the second", side_by_side, -1, {true, 1920, 0}, 1},
                      // Below the shorter monitor, the pointer is nearer the taller one's
                      // edge only within its own columns.
                      Choice{"the pointer below the shorter one", side_by_side, -1, {true, 2500, 1050}, 1},
                      Choice{"the pointer left of everything", side_by_side, -1, {true, -50, 500}, 0},
                      Choice{"a monitor at negative x", left_of, -1, {true, -1, 60}, 1},
                      Choice{"above a monitor that starts lower", left_of, -1, {true, -600, 10}, 1},
                      Choice{"no primary and no pointer: the first", side_by_side, -1, {}, 0},
                      Choice{"a primary out of range", side_by_side, 2, {true, 2000, 10}, 1},
                      Choice{"a primary without area", mirrored, 0, {}, 1},
                      Choice{"mirrored: the first under the pointer", mirrored, -1, {true, 10, 10}, 1},
                      Choice{"mirrored, pointer only on the larger", mirrored, -1, {true, 1500, 1050}, 1},
                      Choice{"no monitors", {}, -1, {true, 0, 0}, -1},
                      Choice{"only a monitor without area", {{{0, 0, 0, 0}, "DP-2"}}, 0, {true, 0, 0}, -1}));

struct Change {
    std::string what;
    std::vector<Monitor> monitors;
    Monitor previous;
    int32_t primary;
    Pointer pointer;
    int32_t followed;
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.what; }

class FollowMonitor : public ::testing::TestWithParam<Change> {};

TEST_P(FollowMonitor, TheGamesMonitorAfterAChange) {
    const Change& c = GetParam();
    EXPECT_EQ(platform::follow_monitor(c.monitors, c.previous, c.primary, c.pointer), c.followed);
}

const Monitor was_left = {{0, 0, 1920, 1080}, "eDP-1"};
const Monitor was_right = {{1920, 0, 1280, 1024}, "DP-1"};

INSTANTIATE_TEST_SUITE_P(Monitors, FollowMonitor,
                         ::testing::Values(
                             // Neither the primary nor the pointer takes the game elsewhere while
                             // its monitor is still there.
                             Change{"its mode shrank",
                                    {{{0, 0, 1280, 720}, "eDP-1"}, {{1280, 0, 1280, 1024}, "DP-1"}},
                                    was_left,
                                    1,
                                    {true, 1500, 100},
                                    0},
                             Change{"its mode grew", {{{0, 0, 3840, 2160}, "eDP-1"}}, was_left, -1, {}, 0},
                             Change{"pushed right by its neighbour",
                                    {{{0, 0, 2560, 1440}, "eDP-1"}, {{2560, 0, 1280, 1024}, "DP-1"}},
                                    was_right,
                                    0,
                                    {true, 100, 100},
                                    1},
                             Change{"listed in another order",
                                    {{{1920, 0, 1280, 1024}, "DP-1"}, {{0, 0, 1920, 1080}, "eDP-1"}},
                                    was_left,
                                    -1,
                                    {},
                                    1},
                             // Without names (Xinerama heads), the corner that a change of mode keeps.
                             Change{"unnamed, its mode changed",
                                    {{{0, 0, 1920, 1080}, ""}, {{1920, 0, 3840, 2160}, ""}},
                                    {{1920, 0, 1280, 1024}, ""},
                                    0,
                                    {true, 10, 10},
                                    1},
                             // Names that several monitors share tell nothing.
                             Change{"a name shared by every monitor",
                                    {{{0, 0, 1920, 1080}, "none"}, {{1920, 0, 3840, 2160}, "none"}},
                                    {{1920, 0, 1280, 1024}, "none"},
                                    0,
                                    {true, 10, 10},
                                    1},
                             // Unplugged: chosen again as at start.
                             Change{"gone, the primary left", {was_left}, was_right, 0, {}, 0},
                             Change{"gone, the pointer on another",
                                    {was_left, {{-1280, 0, 1280, 1024}, "HDMI-1"}},
                                    was_right,
                                    -1,
                                    {true, -100, 10},
                                    1},
                             Change{"its name now on a monitor without area",
                                    {was_left, {{0, 0, 0, 0}, "DP-1"}},
                                    was_right,
                                    -1,
                                    {true, 1950, 10},
                                    0},
                             Change{"everything gone", {}, was_left, -1, {}, -1}));

}  // namespace
