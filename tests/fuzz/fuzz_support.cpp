#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/support/sanitizer.h"

#if DUDOVADO_ASAN
// A picture header may ask for 17 GB. Refusing allocations above 64 MB, as a
// machine without the memory would, keeps the loader's answer to that
// (its message) inside what the fuzzer and the tests can run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=64"; }
#endif

namespace fuzz {

const std::string& scratch_folder() {
    static const std::string folder = [] {
        char pattern[] = "fuzz-XXXXXX";
        if (mkdtemp(pattern) == nullptr) fail("no scratch folder");
        return std::string(pattern) + "/";
    }();
    return folder;
}

void in_scratch_folder(const std::function<void()>& f) {
    const std::filesystem::path here = std::filesystem::current_path();
    if (chdir(scratch_folder().c_str()) != 0) fail("cannot enter the scratch folder");
    f();
    std::filesystem::current_path(here);
}

void write_file(const std::string& name, const uint8_t* data, size_t size) {
    // A new file each time: ext4 flushes a truncated-and-rewritten file to
    // disk at its close, which would make the disk the fuzzer's pace.
    std::remove(name.c_str());
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) fail("cannot write the input file");
    if (size != 0 && std::fwrite(data, 1, size, file) != size) fail("short write of the input file");
    std::fclose(file);
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
