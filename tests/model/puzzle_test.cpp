/*
 * Checks the start-up sizes, cells and layout numbers that init_puzzle leaves in globals, and the
 * sixteen packed colours from build_palette. Each test empties the puzzle or palette first, so
 * contents left by an earlier test cannot pass for new ones.
 */
#include "model/puzzle.h"

#include <gtest/gtest.h>

#include "model/layout.h"

TEST(Puzzle, StartUpStateIsAWideEmptyGridWithNoClues) {
    puzzle = Puzzle{};
    init_puzzle();
    EXPECT_EQ(puzzle.width, 26);
    EXPECT_EQ(puzzle.height, 10);
    ASSERT_EQ(puzzle.cells.size(), 260u);
    for (const Cell& c : puzzle.cells) {
        EXPECT_EQ(c.state, Undecided);
        EXPECT_EQ(c.color, 0);
        EXPECT_EQ(c.preview, 0);
    }
    EXPECT_TRUE(puzzle.clue_lists.empty());
    EXPECT_EQ(row_clue_cells, 3);
    EXPECT_EQ(col_clue_cells, 3);
    EXPECT_EQ(cell_size, 1.0f);
    EXPECT_EQ(clue_gap, 0.15f);
    EXPECT_EQ(menu_depth, -20.0f);
    EXPECT_EQ(puzzle_depth, -30.0f);
    // Half the board with its clues: 10 rows + 3 clue cells + 0.15 gap = 13.15, halved 6.575;
    // across, 26 + 3 + 0.15 = 29.15 gives 14.575.
    EXPECT_EQ(board_top, 6.575f);
    EXPECT_EQ(board_left, -14.575f);
}

TEST(Puzzle, PaletteStoresRedInTheLowestByte) {
    palette.clear();
    build_palette();
    ASSERT_EQ(palette.size(), 16u);
    struct Rgb {
        int r, g, b;
    };
    const Rgb expected[16] = {{51, 51, 51},  {255, 0, 0},     {0, 255, 0}, {0, 0, 255},    {255, 0, 255}, {255, 255, 0},
                              {0, 255, 255}, {255, 255, 255}, {128, 0, 0}, {0, 128, 0},    {0, 0, 128},   {128, 0, 128},
                              {128, 128, 0}, {0, 128, 128},   {0, 0, 0},   {238, 238, 238}};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(palette_red(palette[i]), expected[i].r) << "colour " << i;
        EXPECT_EQ(palette_green(palette[i]), expected[i].g) << "colour " << i;
        EXPECT_EQ(palette_blue(palette[i]), expected[i].b) << "colour " << i;
    }
    // Raw values pin the byte order itself: the accessors could agree with a builder that swapped
    // red and blue.
    EXPECT_EQ(palette[1], 0x0000FFu);
    EXPECT_EQ(palette[3], 0xFF0000u);
}
