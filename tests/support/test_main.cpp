// Every test case runs as a process of its own, and the game writes its
// files into the current directory. Each process therefore works in a
// fresh folder, so that cases running side by side never share files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

    char pattern[] = "case-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
        std::perror("test scratch folder");
        return 1;
    }
    const int result = RUN_ALL_TESTS();
    if (result == 0 && chdir("..") == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(pattern, ignored);
    }
    return result;
}
