#include <cstdio>

#include "platform/command_line.h"

namespace platform {

// The names are the bytes the system keeps; a name that is not UTF-8 still
// opens, as it is.
std::vector<std::string> program_arguments(int argc, char** argv) {
    if (argc < 1) return {};
    return std::vector<std::string>(argv + 1, argv + argc);
}

void print_error_line(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

}  // namespace platform
