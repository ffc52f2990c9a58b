/*
 * Compares a grid with its clues by walking each row, then each column, as a strided slice and
 * using up one clue per run. The first line that disagrees ends the check.
 */
#include "solver/clue_check.h"

#include <cstddef>

namespace {

// Cell p is cells[first + p * step]: in a grid 5 wide, column 2 has first 2 and step 5, so cells
// 2, 7, 12.
bool line_satisfies_clues(const std::vector<Cell>& cells, int32_t first, int32_t n, int32_t step, const ClueList& clues,
                          bool colour) {
    auto clue = clues.begin();
    int32_t p = 0;
    for (;;) {
        while (p < n && cells[first + p * step].state != Filled) ++p;
        while (clue != clues.end() && clue->length == 0) ++clue;
        // Cells and clues must run out together: a clue left over fails here, a run without a clue
        // on the next line.
        if (p == n) return clue == clues.end();
        if (clue == clues.end()) return false;
        const int32_t run_color = cells[first + p * step].color;
        int32_t length = 0;
        for (; p < n; ++p) {
            const Cell& cell = cells[first + p * step];
            if (cell.state != Filled || (colour && cell.color != run_color)) break;
            ++length;
        }
        if (clue->length != length || (colour && clue->color != run_color)) return false;
        ++clue;
    }
}

}  // namespace

bool grid_satisfies_clues(const std::vector<Cell>& cells, int32_t width, int32_t height,
                          const std::vector<ClueList>& clue_lists, bool colour) {
    // Sizes are matched first because the loops below index without checks.
    if (width < 0 || height < 0 || cells.size() != static_cast<size_t>(width) * static_cast<size_t>(height) ||
        clue_lists.size() != static_cast<size_t>(width) + static_cast<size_t>(height))
        return false;
    for (int32_t r = 0; r < height; ++r)
        if (!line_satisfies_clues(cells, r * width, width, 1, clue_lists[r], colour)) return false;
    for (int32_t c = 0; c < width; ++c)
        if (!line_satisfies_clues(cells, c, height, width, clue_lists[height + c], colour)) return false;
    return true;
}
