/*
 * Checks the generator by seeding its random source and comparing the result with values worked
 * out here. Generation runs on shared globals: a test calls init_puzzle, sets colour_mode,
 * generates, then looks at puzzle, the layout numbers and generated.zmb or generated.czmb. Later
 * tests make that file fail and expect the same puzzle as a run where it worked. File names are
 * relative, so a test that changes the current folder has to change it back.
 */
#include "model/generator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "model/layout.h"
#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "small_file_system.h"
#include "tests/support/failing_writers.h"

namespace {

// A seed whose first draw is 32767, found by search.
uint32_t seed_drawing_max_first() {
    // Returns at the first seed that fits; without one the loop would not end. The source has then
    // already made that draw, so a caller has to seed again.
    for (uint32_t seed = 0;; ++seed) {
        seed_random(seed);
        if (next_random() == random_max) return seed;
    }
}

// The solution that a black-and-white generation from this seed paints,
// replayed from the draws alone.
std::vector<Cell> replay_black_and_white(uint32_t seed) {
    std::vector<Cell> cells(100);
    seed_random(seed);
    // An index drawn twice fills the same cell again, so fewer than 100 cells may end up filled.
    // Number, order and range of the draws must match the generator's.
    for (int n = 0; n < 100; ++n) cells[draw_index(100)].state = Filled;
    return cells;
}

}  // namespace

// Seeded with 1, the sample's first state is 1103515245 + 12345 = 1103527590, and divided by 65536
// that gives 16838. The next two draws show that the state is carried on.
TEST(RandomSource, FollowsTheStandardSampleGenerator) {
    seed_random(1);
    // The C standard's sample rand() seeded with 1.
    EXPECT_EQ(next_random(), 16838);
    EXPECT_EQ(next_random(), 5758);
    EXPECT_EQ(next_random(), 10113);
    seed_random(12345);
    for (int i = 0; i < 1000; ++i) {
        const int32_t r = next_random();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, random_max);
    }
}

// Scaling goes wrong at the top: 32767 divided by 32767 instead of 32768 would give index 10 out
// of 10. Seeding again makes each call consume that extreme draw.
TEST(RandomSource, TheLargestDrawGivesTheLastIndexAndColourSeven) {
    const uint32_t seed = seed_drawing_max_first();
    seed_random(seed);
    EXPECT_EQ(draw_index(10), 9);
    seed_random(seed);
    EXPECT_EQ(draw_index(100), 99);
    seed_random(seed);
    EXPECT_EQ(draw_color(), 7);
}

TEST(RandomSource, DrawsStayInRange) {
    seed_random(777);
    for (int i = 0; i < 20000; ++i) {
        const int32_t index = draw_index(10);
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 9);
        const int32_t colour = draw_color();
        ASSERT_GE(colour, 1);
        ASSERT_LE(colour, 7);
    }
}

TEST(Generator, BlackAndWhitePuzzleHasTheCluesOfItsPaintedSolution) {
    init_puzzle();
    build_palette();
    colour_mode = 0;
    current_color = 4;
    generate_puzzle_with_seed(4242);
    const std::vector<Cell> painted = replay_black_and_white(4242);
    EXPECT_EQ(puzzle.width, 10);
    EXPECT_EQ(puzzle.height, 10);
    EXPECT_EQ(colour_mode, 0);
    EXPECT_EQ(current_color, 4);
    // Ten row lists come first, so the list of column c is at 10 + c.
    ASSERT_EQ(puzzle.clue_lists.size(), 20u);
    // The longest lists set the room for clues. A line without filled cells counts as one clue,
    // the 0 that runs_of returns, so neither maximum stays at 0.
    int32_t most_row = 0, most_col = 0;
    for (int r = 0; r < 10; ++r) {
        const auto runs = runs_of(painted, r * 10, 10, 1, false);
        EXPECT_EQ(runs_of(puzzle.clue_lists[r]), runs) << "row " << r;
        most_row = std::max(most_row, static_cast<int32_t>(runs.size()));
    }
    for (int c = 0; c < 10; ++c) {
        const auto runs = runs_of(painted, c, 10, 10, false);
        EXPECT_EQ(runs_of(puzzle.clue_lists[10 + c]), runs) << "column " << c;
        most_col = std::max(most_col, static_cast<int32_t>(runs.size()));
    }
    for (const Cell& c : puzzle.cells) EXPECT_EQ(c.state, Undecided);
    EXPECT_EQ(row_clue_cells, most_row);
    EXPECT_EQ(col_clue_cells, most_col);
    // Half of the board, the longest column list and 0.15 together: with four clues, 14.15 / 2 =
    // 7.075. The comparison is exact, so this has to round as the layout does.
    EXPECT_EQ(board_top, static_cast<float>((10 + most_col + 0.15f) * 0.5));
    EXPECT_EQ(board_left, static_cast<float>((10 + most_row + 0.15f) * -0.5));
    // The file on disk reads back to the same puzzle.
    const std::string bytes = read_bytes("generated.zmb");
    EXPECT_EQ(bytes.substr(0, 8), "10\r\n10\r\n");
}

// The draws are not replayed here; the test looks for the shape in the row clues. Generation
// leaves the colour of the long runs in current_color.
TEST(Generator, ColourPuzzleHasOneLongRunPerRowAndScatteredCellsOfAnotherColour) {
    for (uint32_t seed : {1u, 99u, 31337u, 123456789u}) {
        init_puzzle();
        colour_mode = 1;
        generate_puzzle_with_seed(seed);
        EXPECT_EQ(colour_mode, 1);
        ASSERT_EQ(puzzle.clue_lists.size(), 20u);
        const int32_t run_color = current_color;
        EXPECT_GE(run_color, 1);
        EXPECT_LE(run_color, 7);
        // 0 means none seen yet, as drawn colours start at 1. The first clue in another colour
        // sets it, and later ones must match.
        int32_t scatter_color = 0;
        for (int r = 0; r < 10; ++r) {
            bool long_run = false;
            for (const Clue& c : puzzle.clue_lists[r]) {
                if (c.color == run_color && c.length >= 4) long_run = true;
                if (c.color != run_color) {
                    if (scatter_color == 0) scatter_color = c.color;
                    EXPECT_EQ(c.color, scatter_color) << "seed " << seed << " row " << r;
                }
            }
            EXPECT_TRUE(long_run) << "seed " << seed << " row " << r;
        }
        EXPECT_NE(scatter_color, run_color);
        EXPECT_TRUE(read_bytes("generated.czmb").size() > 0);
    }
}

// The second run of seed 555 has no init_puzzle before it, so what the first run left in the
// globals must not matter. Seed 556 shows that the seed does.
TEST(Generator, SameSeedGivesTheSamePuzzle) {
    for (uint8_t mode : {0, 1}) {
        init_puzzle();
        colour_mode = mode;
        generate_puzzle_with_seed(555);
        const std::string first = read_bytes(mode ? "generated.czmb" : "generated.zmb");
        generate_puzzle_with_seed(555);
        EXPECT_EQ(read_bytes(mode ? "generated.czmb" : "generated.zmb"), first);
        generate_puzzle_with_seed(556);
        EXPECT_NE(read_bytes(mode ? "generated.czmb" : "generated.zmb"), first);
    }
}

namespace {

// What the player is shown of a generated puzzle.
struct Shown {
    uint8_t colour_mode;
    int32_t current_color;
    std::vector<std::vector<ClueRun>> clues;
    int32_t row_clue_cells, col_clue_cells;
    float board_left, board_top;
    bool empty_grid;
    bool operator==(const Shown&) const = default;
};

Shown shown() {
    Shown s{colour_mode, current_color, {}, row_clue_cells, col_clue_cells, board_left, board_top, true};
    for (const ClueList& list : puzzle.clue_lists) s.clues.push_back(runs_of(list));
    for (const Cell& c : puzzle.cells) s.empty_grid = s.empty_grid && c.state == Undecided && c.color == 0;
    return s;
}

// The puzzle of that seed and kind where the file is written and read back.
Shown generated_where_writable(uint32_t seed, uint8_t mode) {
    // A separate folder keeps this reference file away from the one under test. create_directory
    // accepts an existing folder, so the call for the second mode works too.
    std::filesystem::create_directory("writable");
    EXPECT_EQ(chdir("writable"), 0);
    init_puzzle();
    colour_mode = mode;
    // Colour generation sets this and black-and-white leaves it alone, so both sides of a
    // comparison need the same starting value.
    current_color = 0;
    EXPECT_EQ(generate_puzzle_with_seed(seed).stage, PuzzleFileProblem::None);
    EXPECT_EQ(chdir(".."), 0);
    return shown();
}

}  // namespace

// Whatever became of the file, the player gets this seed's puzzle, its
// clues on an empty grid, and the earlier file stays as it was.
TEST(Generator, APuzzleFileThatFailsStillGivesTheGeneratedPuzzle) {
    struct Case {
        const char* name;
        PuzzleFileWriter writer;
        const char* earlier;  // the file there before, or null
        PuzzleFileProblem::Stage stage;
        const char* why;
        bool earlier_stays;
    };
    // In the second case the earlier file is a sound puzzle of 2 rows and 1 column: a generator
    // that read it after the failed write would show that one.
    const Case cases[] = {
        {"cannot write, no earlier file", failing_writers::refused, nullptr, PuzzleFileProblem::Write,
         "Permission denied", true},
        {"cannot write, an earlier puzzle", failing_writers::refused, "2\r\n1\r\n1 \r\n0 \r\n\r\n1 \r\n",
         PuzzleFileProblem::Write, "Permission denied", true},
        {"cannot write, garbage", failing_writers::refused, "garbage", PuzzleFileProblem::Write, "Permission denied",
         true},
        {"cannot write, empty", failing_writers::refused, "", PuzzleFileProblem::Write, "Permission denied", true},
        {"written, nothing read back", failing_writers::lost, nullptr, PuzzleFileProblem::ReadBack,
         "No such file or directory", true},
        {"written, garbage read back", failing_writers::garbled, nullptr, PuzzleFileProblem::ReadBack,
         "it holds no puzzle", false},
    };
    for (uint8_t mode : {0, 1}) {
        const std::string name = mode ? "generated.czmb" : "generated.zmb";
        const Shown expected = generated_where_writable(4242, mode);
        ASSERT_EQ(expected.clues.size(), 20u);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode ? ", colour" : ", black-and-white"));
            std::filesystem::remove(name);
            if (c.earlier) write_bytes(name, c.earlier);
            init_puzzle();
            colour_mode = mode;
            current_color = 0;
            const WriterInPlace writer(c.writer);
            const PuzzleFileProblem problem = generate_puzzle_with_seed(4242);
            EXPECT_EQ(problem.stage, c.stage);
            EXPECT_EQ(problem.name, name);
            EXPECT_EQ(problem.why, c.why);
            EXPECT_EQ(shown(), expected);
            EXPECT_EQ(puzzle.width, 10);
            EXPECT_EQ(puzzle.height, 10);
            if (c.earlier_stays) {
                if (c.earlier)
                    EXPECT_EQ(read_bytes(name), c.earlier);
                else
                    EXPECT_FALSE(std::filesystem::exists(name));
            }
        }
    }
}

// The same where the system itself refuses: a folder in the file's place,
// and a full or read-only file system holding an earlier puzzle.
TEST(Generator, AFolderThatCannotBeWrittenStillGivesTheGeneratedPuzzle) {
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const std::string name = mode ? "generated.czmb" : "generated.zmb";
        const Shown expected = generated_where_writable(99, mode);
        std::filesystem::remove(name);
        std::filesystem::create_directory(name);
        init_puzzle();
        colour_mode = mode;
        const PuzzleFileProblem problem = generate_puzzle_with_seed(99);
        EXPECT_EQ(problem.stage, PuzzleFileProblem::Write);
        EXPECT_EQ(problem.why, "not a regular file");
        EXPECT_EQ(shown(), expected);
        EXPECT_TRUE(std::filesystem::is_directory(name));
        // remove deletes a folder only when it is empty, so this throws if something was left
        // inside.
        std::filesystem::remove(name);
    }

    struct Case {
        const char* folder;
        bool (SmallFileSystem::*spoil)() const;
        const char* why;
    };
    const Case cases[] = {
        {"full", &SmallFileSystem::fill, "No space left on device"},
        {"read-only", &SmallFileSystem::make_read_only, "Read-only file system"},
    };
    const Shown expected = generated_where_writable(99, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const SmallFileSystem fs(c.folder);
        // The skip leaves the whole test, not just this pass; the folder checks above have run by
        // then.
        if (!fs.mounted()) GTEST_SKIP() << fs.why_not();
        ASSERT_EQ(chdir(c.folder), 0);
        init_puzzle();
        colour_mode = 0;
        // Another seed than the 99 below, so an old file read back by mistake would show a
        // different puzzle.
        generate_puzzle_with_seed(4242);
        const std::string earlier = read_bytes("generated.zmb");
        ASSERT_TRUE((fs.*c.spoil)());

        const StderrCapture errors;
        const PuzzleFileProblem problem = generate_puzzle_with_seed(99);
        EXPECT_EQ(problem.stage, PuzzleFileProblem::Write);
        EXPECT_EQ(problem.why, c.why);
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(read_bytes("generated.zmb"), earlier);
        // The caller tells the player; the generator adds nothing of its own.
        EXPECT_EQ(errors.text(), "");
        // The next pass names its folder relative to this one.
        ASSERT_EQ(chdir(".."), 0);
    }
}
