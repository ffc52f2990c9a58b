// What both fuzz targets share: a scratch folder per process, since
// parallel fuzzing workers would otherwise write over each other's files,
// and a file written from the input bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The two targets, one input each. libFuzzer calls them through
// LLVMFuzzerTestOneInput; the replay test calls them on the checked-in
// inputs.
int fuzz_puzzle_file(const uint8_t* data, size_t size);
int fuzz_tga(const uint8_t* data, size_t size);

namespace fuzz {

// A fresh folder below the current one, made on the first call; the path
// ends in '/'. The process never moves into it: libFuzzer names its corpus
// and findings relative to the folder it started in.
const std::string& scratch_folder();
// Runs f with the scratch folder as the current one, for code that writes
// into the current folder.
void in_scratch_folder(const std::function<void()>& f);
void write_file(const std::string& name, const uint8_t* data, size_t size);
// Ends the process loudly: the fuzzer records the input as a finding.
[[noreturn]] void fail(const char* what);

}  // namespace fuzz
