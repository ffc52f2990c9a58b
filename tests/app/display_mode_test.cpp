// On a display that really has an 800 x 600 mode beside its own, every way
// out of the game leaves the display in its own mode, also the ways that
// never reach the window procedure's close.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/system.h"
#include "shell/main_loop.h"
#include "tests/support/failing_steps.h"
#include "tests/support/fake_system.h"
#include "tests/support/platform_probe.h"

namespace {

// The mode as another client sees it, not as SDL remembers it.
std::string current_mode() {
    FILE* xrandr = popen("xrandr --current", "r");
    if (!xrandr) return "";
    char line[256] = "";
    std::string mode;
    if (std::fgets(line, sizeof line, xrandr)) {
        int width = 0;
        int height = 0;
        if (const char* current = std::strstr(line, "current ");
            current && std::sscanf(current, "current %d x %d", &width, &height) == 2)
            mode = std::to_string(width) + "x" + std::to_string(height);
    }
    pclose(xrandr);
    return mode;
}

class DisplayMode : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            if (geteuid() == 0) FAIL() << "no Xorg with the dummy driver";
            GTEST_SKIP() << "Xorg with the dummy driver needs root";
        }
        fake_system::on_message_box([](const std::string&, const std::string&, platform::BoxIcon) {});
        ASSERT_EQ(current_mode(), "1024x768");
    }
    void TearDown() override {
        fake_system::on_message_box({});
        failing_steps::fail(failing_steps::Step::None);
    }
};

TEST_F(DisplayMode, TheNormalCloseGivesTheModeBack) {
    platform::Window* window = start_game();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(current_mode(), "800x600");
    EXPECT_TRUE(probe::holds_display());
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    EXPECT_EQ(main_loop(window), 1);
    EXPECT_FALSE(probe::holds_display());
    EXPECT_EQ(current_mode(), "1024x768");
}

// A failed step posts the quit message before the switch; no close follows.
class FailedStep : public DisplayMode, public ::testing::WithParamInterface<failing_steps::Step> {};

TEST_P(FailedStep, GivesTheModeBack) {
    failing_steps::fail(GetParam());
    EXPECT_EQ(run_game(), 1);
    EXPECT_FALSE(probe::holds_display());
    EXPECT_EQ(current_mode(), "1024x768");
}

std::string step_name(const ::testing::TestParamInfo<failing_steps::Step>& info) {
    const char* names[] = {"ChoosePixelFormat", "SetPixelFormat", "CreateContext", "MakeCurrent"};
    return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(Steps, FailedStep,
                         ::testing::Values(failing_steps::Step::NoDoubleBuffer, failing_steps::Step::NoOffscreenFrame,
                                           failing_steps::Step::CreateContext, failing_steps::Step::MakeCurrent),
                         step_name);

// Leaving the process with the game running, as a return from main would.
TEST_F(DisplayMode, LeavingTheProcessGivesTheModeBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!start_game() || current_mode() != "800x600") std::exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(current_mode(), "1024x768");
}

}  // namespace
