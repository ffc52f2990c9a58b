// grid_satisfies_clues on small grids: every way a complete grid can break
// its clues, and the grids that meet them.
#include "solver/clue_check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// "2 1" in black-and-white, "2:1 1:3" (length:colour) in colour.
ClueList clues(const std::string& text) {
    // Words are separated by whitespace, so an empty text gives an empty list, which the table
    // uses for a line without clues.
    ClueList list;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        Clue clue;
        const size_t colon = word.find(':');
        // Without a colon, find returns npos and substr takes the whole word, so the colour keeps
        // the default of Clue. With "2:1" the colon is at 1: the length is read from "2" and the
        // colour from "1".
        clue.length = std::stoi(word.substr(0, colon));
        if (colon != std::string::npos) clue.color = std::stoi(word.substr(colon + 1));
        list.push_back(clue);
    }
    return list;
}

// Rows of cells: 'o' painted in colour 0, a digit painted in that colour,
// '+' crossed out, '.' undecided.
std::vector<Cell> grid(const std::vector<std::string>& rows) {
    std::vector<Cell> cells;
    // Cells are appended row after row, so the cell in row r and column c lands at r * width + c,
    // provided the rows are equally long.
    for (const std::string& row : rows)
        for (char c : row) {
            if (c == '+')
                cells.push_back({Empty, 0, 0});
            else if (c == '.')
                cells.push_back({Undecided, 0, 0});
            else
                cells.push_back({Filled, c == 'o' ? 0 : c - '0', 0});
        }
    return cells;
}

struct Case {
    const char* name;
    bool colour;
    std::vector<std::string> rows;
    std::vector<std::string> row_clues;
    std::vector<std::string> column_clues;
    bool satisfied;
};

// Each broken case goes wrong in one direction only. Two have rows that agree and columns that do
// not; in the others the columns agree and the row fails. A check of rows alone or columns alone
// would therefore let some of them pass.
const std::vector<Case> cases = {
    // Met.
    {"black-and-white solution", false, {"oo+", "+o+"}, {"2", "1"}, {"1", "2", "0"}, true},
    {"runs of two colours touch", true, {"12"}, {"1:1 1:2"}, {"1:1", "1:2"}, true},
    {"runs of one colour with a gap", true, {"1+1"}, {"1:1 1:1"}, {"1:1", "0:15", "1:1"}, true},
    {"line without clues and all crossed out", false, {"o+"}, {"1"}, {"1", ""}, true},
    {"black-and-white ignores cell colours", false, {"12"}, {"2"}, {"1", "1"}, true},
    // Broken.
    {"rows {2},{2} with columns {0},{0}", false, {"oo", "oo"}, {"2", "2"}, {"0", "0"}, false},
    {"3-cell row with clues 2 2", false, {"ooo"}, {"2 2"}, {"1", "1", "1"}, false},
    {"touching runs of one colour", true, {"11"}, {"1:1 1:1"}, {"1:1", "1:1"}, false},
    {"run of the wrong colour", true, {"22"}, {"2:1"}, {"1:2", "1:2"}, false},
    {"runs in the wrong order", false, {"oo+o"}, {"1 2"}, {"1", "1", "0", "1"}, false},
    {"run missing", false, {"o+++"}, {"1 1"}, {"1", "0", "0", "0"}, false},
    {"run too many", false, {"o+o"}, {"1"}, {"1", "0", "1"}, false},
    {"painted line whose clue is 0", false, {"o"}, {"0"}, {"1"}, false},
    {"rows met, a column broken", false, {"o+", "o+"}, {"1", "1"}, {"1", "1"}, false},
    {"undecided cell ends a run", false, {"o.o"}, {"3"}, {"1", "0", "1"}, false},
};

TEST(GridSatisfiesClues, Table) {
    for (const Case& c : cases) {
        const int32_t height = static_cast<int32_t>(c.rows.size());
        // The width comes from the first row, so a case needs at least one row.
        const int32_t width = static_cast<int32_t>(c.rows[0].size());
        std::vector<ClueList> lists;
        // Rows must go in before columns: list r belongs to row r and list height + c to column c.
        for (const std::string& text : c.row_clues) lists.push_back(clues(text));
        for (const std::string& text : c.column_clues) lists.push_back(clues(text));
        EXPECT_EQ(grid_satisfies_clues(grid(c.rows), width, height, lists, c.colour), c.satisfied) << c.name;
    }
}

// A 1 x 1 grid needs one cell and two clue lists. The first call lacks the column's list and the
// second has a cell too many. The last one repeats the first with both lists present, which shows
// that the missing list alone caused the refusal.
TEST(GridSatisfiesClues, SizesThatDisagreeAreNeverMet) {
    const std::vector<Cell> cells = grid({"o"});
    EXPECT_FALSE(grid_satisfies_clues(cells, 1, 1, {clues("1")}, false));
    EXPECT_FALSE(grid_satisfies_clues(grid({"o+"}), 1, 1, {clues("1"), clues("1")}, false));
    EXPECT_TRUE(grid_satisfies_clues(cells, 1, 1, {clues("1"), clues("1")}, false));
}

}  // namespace
