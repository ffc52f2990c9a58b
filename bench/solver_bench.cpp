// One whole Solve as the Solve command runs it:
// generated 10 x 10 puzzles with fixed seeds, and random black-and-white
// puzzles of growing size, so that the growth of the cost is visible.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/generator.h"
#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "solver/search.h"
#include "solver/solver_state.h"

namespace {

struct Sample {
    Puzzle puzzle;
    uint8_t colour_mode;
};

constexpr int generated_seeds = 16;

std::vector<Sample> generated(uint8_t colour) {
    std::vector<Sample> samples;
    for (uint32_t seed = 1; seed <= generated_seeds; ++seed) {
        colour_mode = colour;
        generate_puzzle_with_seed(seed);
        samples.push_back({puzzle, colour_mode});
    }
    return samples;
}

// A random painting, through the puzzle file as the generator does it. At
// this density the rules decide nearly every cell, so the whole of the
// logic's work is measured, not a stall after the first lines.
std::vector<Sample> random_black_and_white(int32_t side) {
    std::vector<Sample> samples;
    std::mt19937 random(static_cast<uint32_t>(side));
    for (int i = 0; i < 4; ++i) {
        colour_mode = 0;
        puzzle.width = side;
        puzzle.height = side;
        reset_grid();
        for (Cell& cell : puzzle.cells) cell.state = random() % 100 < 80 ? Filled : Undecided;
        write_puzzle_file("bench.zmb");
        read_puzzle_file("bench.zmb");
        samples.push_back({puzzle, colour_mode});
    }
    return samples;
}

// The puzzle is reinstalled before every solve, outside the measured time,
// since a solve leaves settled clues behind for the next one.
void run_solves(benchmark::State& state, const std::vector<Sample>& samples) {
    size_t next = 0;
    int64_t solved_count = 0;
    for (auto _ : state) {
        const Sample& sample = samples[next];
        next = (next + 1) % samples.size();
        puzzle = sample.puzzle;
        colour_mode = sample.colour_mode;
        tasks = TaskList{};
        const auto start = std::chrono::steady_clock::now();
        const SearchResult result = solve_puzzle(CopyResult::Yes);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        solved_count += result == Solved;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["solved"] =
        benchmark::Counter(static_cast<double>(solved_count), benchmark::Counter::kAvgIterations);
    state.counters["cells"] = static_cast<double>(samples.front().puzzle.cells.size());
}

void BM_Solve_10x10_BlackAndWhite(benchmark::State& state) {
    static const std::vector<Sample> samples = generated(0);
    run_solves(state, samples);
}

void BM_Solve_10x10_Colour(benchmark::State& state) {
    static const std::vector<Sample> samples = generated(1);
    run_solves(state, samples);
}

void BM_Solve_Random_BlackAndWhite(benchmark::State& state) {
    const std::vector<Sample> samples = random_black_and_white(static_cast<int32_t>(state.range(0)));
    run_solves(state, samples);
}

}  // namespace

BENCHMARK(BM_Solve_10x10_BlackAndWhite)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Solve_10x10_Colour)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Solve_Random_BlackAndWhite)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// The generator and the reader work in the current folder; keep their
// files out of the caller's.
int main(int argc, char** argv) {
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("dudovado-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    init_puzzle();
    build_palette();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::filesystem::current_path(work.parent_path());
    std::filesystem::remove_all(work);
    return 0;
}
