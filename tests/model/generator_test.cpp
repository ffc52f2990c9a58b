/*
 * Checks the random draws and the puzzles generated from them, using fixed seeds so that results
 * repeat. After a normal generation the grid no longer shows the painted solution, so the
 * black-and-white test paints it again from the same draws and compares its runs with the clue
 * lists. The puzzle, its layout and the colour mode are globals: the generator tests call
 * init_puzzle and choose a mode before generating. The puzzle file is written to the current
 * folder, and the last two tests make that writing fail.
 */
#include "model/generator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "file_helpers.h"
#include "model/layout.h"
#include "model/puzzle.h"
#include "model/puzzle_file.h"
#include "small_file_system.h"

namespace {

// A seed whose first draw is 32767, found by search.
uint32_t seed_drawing_max_first() {
    // Tries seeds upwards from 0. The generator has already moved past the wanted draw on return,
    // so callers must seed again with the result.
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
    // A repeated index fills the same cell again, so 100 draws normally leave part of the grid
    // empty. The draws must match the generator's in number, order and range, or the replay shows
    // another picture.
    for (int n = 0; n < 100; ++n) cells[draw_index(100)].state = Filled;
    return cells;
}

}  // namespace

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

// Guards the upper edge of the scaling: dividing by random_max itself would turn 32767 into index
// 10 of 10, one past the end. Each draw is preceded by seeding, so that all three meet the largest
// value.
TEST(RandomSource, TheLargestDrawGivesTheLastIndexAndColourSeven) {
    const uint32_t seed = seed_drawing_max_first();
    seed_random(seed);
    EXPECT_EQ(draw_index(10), 9);
    seed_random(seed);
    EXPECT_EQ(draw_index(100), 99);
    seed_random(seed);
    EXPECT_EQ(draw_color(), 7);
}

// Colour 0 must not come up: a drawn colour lies between 1 and 7, while an index starts at 0.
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
    // An arbitrary choice, set so that the check below can tell that black-and-white generation
    // leaves the player's colour alone.
    current_color = 4;
    generate_puzzle_with_seed(4242);
    const std::vector<Cell> painted = replay_black_and_white(4242);
    EXPECT_EQ(puzzle.width, 10);
    EXPECT_EQ(puzzle.height, 10);
    EXPECT_EQ(colour_mode, 0);
    EXPECT_EQ(current_color, 4);
    ASSERT_EQ(puzzle.clue_lists.size(), 20u);
    int32_t most_row = 0, most_col = 0;
    for (int r = 0; r < 10; ++r) {
        // Row r starts at cell r * 10 and advances by 1; column c, further down, starts at cell c
        // and advances by 10. The column lists follow the ten row lists.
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
    // The board is centred on the origin, clue area included: with at most 4 clues in a column the
    // top is (10 + 4 + 0.15) / 2 = 7.075. Exact equality needs the same mix of float and double as
    // the layout code.
    EXPECT_EQ(board_top, static_cast<float>((10 + most_col + 0.15f) * 0.5));
    EXPECT_EQ(board_left, static_cast<float>((10 + most_row + 0.15f) * -0.5));
    // The file on disk reads back to the same puzzle.
    const std::string bytes = read_bytes("generated.zmb");
    EXPECT_EQ(bytes.substr(0, 8), "10\r\n10\r\n");
}

TEST(Generator, ColourPuzzleHasOneLongRunPerRowAndScatteredCellsOfAnotherColour) {
    for (uint32_t seed : {1u, 99u, 31337u, 123456789u}) {
        init_puzzle();
        colour_mode = 1;
        generate_puzzle_with_seed(seed);
        EXPECT_EQ(colour_mode, 1);
        ASSERT_EQ(puzzle.clue_lists.size(), 20u);
        // Colour generation leaves the colour of its long runs in current_color, which is how the
        // test learns it.
        const int32_t run_color = current_color;
        EXPECT_GE(run_color, 1);
        EXPECT_LE(run_color, 7);
        int32_t scatter_color = 0;
        for (int r = 0; r < 10; ++r) {
            bool long_run = false;
            for (const Clue& c : puzzle.clue_lists[r]) {
                if (c.color == run_color && c.length >= 4) long_run = true;
                if (c.color != run_color) {
                    // 0 means none seen yet. The first other colour is remembered across rows, so
                    // all scattered cells of the puzzle must share it.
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

TEST(Generator, SameSeedGivesTheSamePuzzle) {
    for (uint8_t mode : {0, 1}) {
        init_puzzle();
        colour_mode = mode;
        generate_puzzle_with_seed(555);
        // Copied now, because the next generation writes to the same name. Seed 556 then shows
        // that the file really depends on the seed.
        const std::string first = read_bytes(mode ? "generated.czmb" : "generated.zmb");
        generate_puzzle_with_seed(555);
        EXPECT_EQ(read_bytes(mode ? "generated.czmb" : "generated.zmb"), first);
        generate_puzzle_with_seed(556);
        EXPECT_NE(read_bytes(mode ? "generated.czmb" : "generated.zmb"), first);
    }
}

TEST(Generator, WithoutAPuzzleFileTheGridKeepsItsSolutionAndEveryLineAList) {
    // A folder in the file's place: it can be neither written nor read.
    std::filesystem::create_directory("generated.zmb");
    init_puzzle();
    colour_mode = 0;
    generate_puzzle_with_seed(4242);
    EXPECT_EQ(puzzle.width, 10);
    EXPECT_EQ(puzzle.height, 10);
    ASSERT_EQ(puzzle.clue_lists.size(), 20u);
    // The clues come from reading the file back, so without it the lists exist but stay empty, and
    // the grid keeps the painted cells.
    for (const ClueList& list : puzzle.clue_lists) EXPECT_TRUE(list.empty());
    const std::vector<Cell> painted = replay_black_and_white(4242);
    for (size_t i = 0; i < painted.size(); ++i) EXPECT_EQ(puzzle.cells[i].state, painted[i].state) << i;
    // Frees the name again, so that a later generation in this folder can write its file.
    std::filesystem::remove("generated.zmb");
}

TEST(Generator, OnAFullFileSystemTheEarlierPuzzleComesBackNotTheAnswer) {
    const SmallFileSystem fs("full");
    if (!fs.mounted()) GTEST_SKIP() << fs.why_not();
    ASSERT_EQ(chdir("full"), 0);
    init_puzzle();
    colour_mode = 0;
    generate_puzzle_with_seed(4242);
    // Kept as plain runs, since the second generation replaces the clue lists. The disk is filled
    // only after the first puzzle has been written whole.
    std::vector<std::vector<ClueRun>> earlier;
    for (const ClueList& list : puzzle.clue_lists) earlier.push_back(runs_of(list));
    const std::string bytes = read_bytes("generated.zmb");
    ASSERT_TRUE(fs.fill());

    const StderrCapture errors;
    // Seed 99 cannot be saved, so the file of seed 4242 must survive untouched and be the one read
    // back, with an undecided grid.
    generate_puzzle_with_seed(99);
    EXPECT_EQ(read_bytes("generated.zmb"), bytes);
    ASSERT_EQ(puzzle.clue_lists.size(), earlier.size());
    for (size_t i = 0; i < earlier.size(); ++i) EXPECT_EQ(runs_of(puzzle.clue_lists[i]), earlier[i]) << "line " << i;
    for (const Cell& c : puzzle.cells) EXPECT_EQ(c.state, Undecided);
    EXPECT_EQ(errors.text(), "dudovado: cannot write the puzzle file generated.zmb: No space left on device\n");
    // The current folder belongs to the whole process, so later tests would otherwise run on the
    // full file system.
    ASSERT_EQ(chdir(".."), 0);
}
