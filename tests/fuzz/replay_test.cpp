// Every checked-in fuzz input, the findings among them, once through its
// target: a fixed fault stays fixed in every build, with or without clang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.h"

namespace {

struct Target {
    const char* corpus;
    int (*run)(const uint8_t*, size_t);
};

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryCheckedInInputPasses) {
    const std::filesystem::path folder =
        std::filesystem::path(DUDOVADO_SOURCE_DIR) / "tests/fuzz/corpus" / GetParam().corpus;
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    ASSERT_FALSE(inputs.empty()) << folder;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        std::ifstream file(input, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // A failing check aborts the process, which fails the test.
        EXPECT_EQ(GetParam().run(bytes.data(), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay,
                         ::testing::Values(Target{"puzzle", fuzz_puzzle_file}, Target{"tga", fuzz_tga}),
                         [](const auto& info) { return std::string(info.param.corpus); });

}  // namespace
