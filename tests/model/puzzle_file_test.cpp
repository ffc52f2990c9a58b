/*
 * Checks the writer and reader of puzzle files by exact bytes, parsed clues and what is left on
 * disk after a failure. Writing turns the painted cells of the global puzzle into clue lines;
 * reading restores the clues and leaves the grid undecided. The kind of file comes from
 * colour_mode when writing but from the name when reading. Some tests list the whole current
 * folder, so they have to start in an empty one. Replacements of the global operator new and
 * delete measure the reader's memory.
 */
#include "model/puzzle_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "file_helpers.h"
#include "model/generator.h"
#include "model/layout.h"
#include "model/puzzle.h"
#include "small_file_system.h"

namespace {

// Sets the current puzzle to one line of cells, as a row of a 1-row puzzle.
void set_single_row(const std::vector<Cell>& row) {
    // No clue lists are set: the writer works out the clues from the cells.
    puzzle.height = 1;
    puzzle.width = static_cast<int32_t>(row.size());
    puzzle.cells = row;
}

Cell filled(int32_t color = 0) { return {Filled, color, 0}; }
// An undecided cell and a crossed one both end a run; the cases below use both.
const Cell undecided{Undecided, 0, 0};
const Cell crossed{Empty, 0, 0};

// The text of the first row's clue line, without its line end.
std::string first_row_line() {
    // The name stays black-and-white in both modes, as the writer goes by colour_mode.
    write_puzzle_file("line.zmb");
    const std::string bytes = read_bytes("line.zmb");
    // Skips the height and width lines. For a row of five cells the first line end is at 1, the
    // second search starts at 3 and finds 4, so the row starts at 6.
    const size_t start = bytes.find("\r\n", bytes.find("\r\n") + 2) + 2;
    return bytes.substr(start, bytes.find("\r\n", start) - start);
}

// Cell states and colour_mode are not part of the text. Tests check a changed cell separately, and
// the reader sets colour_mode from the name even when it refuses the file.
std::string state_of_current_puzzle() {
    std::string s = std::to_string(puzzle.width) + "x" + std::to_string(puzzle.height) + " cells " +
                    std::to_string(puzzle.cells.size()) + " lists " + std::to_string(puzzle.clue_lists.size()) +
                    " layout " + std::to_string(row_clue_cells) + "," + std::to_string(col_clue_cells) + "," +
                    std::to_string(board_left) + "," + std::to_string(board_top) + ":";
    for (const ClueList& list : puzzle.clue_lists) {
        for (const Clue& c : list) s += std::to_string(c.length) + "/" + std::to_string(c.color) + " ";
        // Closes each list, so one without clues still shows. The lists of good.zmb give 1/0 |1/0
        // |0/0 |.
        s += "|";
    }
    return s;
}

}  // namespace

TEST(PuzzleFileWriter, WritesTheExampleByteForByte) {
    init_puzzle();
    colour_mode = 0;
    puzzle.height = 2;
    puzzle.width = 3;
    puzzle.cells = {filled(), filled(), crossed, crossed, crossed, crossed};
    write_bytes("example.zmb", std::string(100, 'x'));  // longer than what replaces it
    ASSERT_TRUE(write_puzzle_file("example.zmb"));
    // Height 2 stands before width 3. The rows give 2 and 0, an empty line divides, and the
    // columns give 1, 1 and 0.
    EXPECT_EQ(read_bytes("example.zmb"), "2\r\n3\r\n2 \r\n0 \r\n\r\n1 \r\n1 \r\n0 \r\n");
}

TEST(PuzzleFileWriter, ClueLinesOfBothKinds) {
    struct Case {
        const char* name;
        uint8_t colour;
        std::vector<Cell> row;
        std::string line;
    };
    // A colour clue is a length, then a colour. In the fifth case two cells of colour 1 give 2 1,
    // the touching cell of colour 2 gives 1 2, and the one beyond the gap gives 1 2 again. An
    // empty colour row has no space at its end, unlike the other lines.
    const std::vector<Case> cases = {
        {"bw gaps of every kind", 0, {filled(), crossed, filled(), undecided, filled()}, "1 1 1 "},
        {"bw full row", 0, std::vector<Cell>(10, filled()), "10 "},
        {"bw empty row", 0, std::vector<Cell>(4, crossed), "0 "},
        {"colour runs touch", 1, {filled(1), filled(2), filled(2)}, "1 1 2 2 "},
        {"colour gap and change", 1, {filled(1), filled(1), filled(2), undecided, filled(2)}, "2 1 1 2 1 2 "},
        {"colour empty row", 1, std::vector<Cell>(3, undecided), "0 15"},
    };
    for (const Case& c : cases) {
        init_puzzle();
        colour_mode = c.colour;
        set_single_row(c.row);
        EXPECT_EQ(first_row_line(), c.line) << c.name;
    }
}

TEST(PuzzleFileWriter, FailsWithoutTouchingAnythingWhenTheFileCannotBeOpened) {
    init_puzzle();
    {
        const StderrCapture errors;
        EXPECT_FALSE(write_puzzle_file("no-such-folder/generated.zmb"));
        EXPECT_EQ(errors.text(),
                  "dudovado: cannot write the puzzle file no-such-folder/generated.zmb: No such file or directory\n");
    }
    EXPECT_FALSE(std::filesystem::exists("no-such-folder"));

    // The folder the game runs in, removed under it.
    std::filesystem::create_directory("gone");
    ASSERT_EQ(chdir("gone"), 0);
    // Linux lets a process stay in a removed folder, but creating a file there fails as for a
    // missing path.
    ASSERT_EQ(rmdir("../gone"), 0);
    const StderrCapture errors;
    EXPECT_FALSE(write_puzzle_file("generated.zmb"));
    EXPECT_EQ(errors.text(), "dudovado: cannot write the puzzle file generated.zmb: No such file or directory\n");
    ASSERT_EQ(chdir(".."), 0);
    EXPECT_FALSE(std::filesystem::exists("gone"));
}

TEST(PuzzleFileWriter, AFailedWriteLeavesTheOldFileAsItWasAndSaysWhy) {
    struct Case {
        const char* folder;
        bool (SmallFileSystem::*spoil)() const;
        const char* reason;
        // The sorted names expected in the folder after the failed write; fill comes from the
        // set-up that uses up the space.
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"full", &SmallFileSystem::fill, "No space left on device", {"fill", "generated.zmb"}},
        {"read-only", &SmallFileSystem::make_read_only, "Read-only file system", {"generated.zmb"}},
    };
    for (const Case& c : cases) {
        const SmallFileSystem fs(c.folder);
        if (!fs.mounted()) GTEST_SKIP() << fs.why_not();
        const std::string file = std::string(c.folder) + "/generated.zmb";
        init_puzzle();
        colour_mode = 0;
        set_single_row({filled(), crossed, filled()});
        ASSERT_TRUE(write_puzzle_file(file)) << c.folder;
        const std::string earlier = read_bytes(file);
        // A different row, 3 in place of 1 1, so new bytes in the old file would be seen.
        set_single_row({filled(), filled(), filled()});
        ASSERT_TRUE((fs.*c.spoil)()) << c.folder;

        const StderrCapture errors;
        EXPECT_FALSE(write_puzzle_file(file)) << c.folder;
        EXPECT_EQ(read_bytes(file), earlier) << c.folder;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(c.folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.left) << c.folder << ": a temporary file was left";
        EXPECT_EQ(errors.text(), "dudovado: cannot write the puzzle file " + file + ": " + c.reason + "\n");
    }
}

TEST(PuzzleFileWriter, ReplacesTheOldFileInOneStepAndKeepsItsMode) {
    init_puzzle();
    colour_mode = 0;
    set_single_row({filled(), crossed, filled()});
    write_bytes("generated.zmb", "the earlier file");
    // Differs from the 0644 that a new file gets under the common umask 022, so a mode that was
    // not carried over shows up.
    ASSERT_EQ(chmod("generated.zmb", 0640), 0);
    // Still open from before: a file truncated and written again in place
    // would show the new bytes here, or none.
    const int earlier = open("generated.zmb", O_RDONLY);
    ASSERT_GE(earlier, 0);
    ASSERT_TRUE(write_puzzle_file("generated.zmb"));
    char bytes[64];
    // A rename over the name leaves the old file intact for a descriptor that is already open.
    const ssize_t got = pread(earlier, bytes, sizeof bytes, 0);
    close(earlier);
    // pread returns -1 on failure; the max keeps that from becoming a huge length.
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(std::max<ssize_t>(got, 0))), "the earlier file");
    EXPECT_EQ(read_bytes("generated.zmb"), "1\r\n3\r\n1 1 \r\n\r\n1 \r\n0 \r\n1 \r\n");
    struct stat status;
    ASSERT_EQ(stat("generated.zmb", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);

    // A new file gets what the umask leaves of 0666, as any created file.
    const mode_t mask = umask(027);
    ASSERT_TRUE(write_puzzle_file("fresh.zmb"));
    // The mask belongs to the whole process, so it is put back right after the write. 0666 without
    // the bits of 027 is the 0640 expected below.
    umask(mask);
    ASSERT_EQ(stat("fresh.zmb", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh.zmb", "generated.zmb"}));
}

TEST(PuzzleFileWriter, WritesThroughLinksWhichKeepPointingWhereTheyPointed) {
    std::filesystem::create_directory("links");
    std::filesystem::create_directory("elsewhere");
    const std::string absolute = std::filesystem::absolute("elsewhere/absolute.zmb").string();
    write_bytes("elsewhere/relative.zmb", "old");
    write_bytes(absolute, "old");
    write_bytes("elsewhere/chained.zmb", "old");
    struct Case {
        const char* link;
        // The text stored in the link. A relative one is resolved from the folder of the link,
        // hence the step up out of links.
        std::string points_to;
        const char* lands_in;
    };
    // The chained link leads through links/middle.zmb, and the dangling one names a file that the
    // write has to create.
    const Case cases[] = {
        {"links/relative.zmb", "../elsewhere/relative.zmb", "elsewhere/relative.zmb"},
        {"links/absolute.zmb", absolute, "elsewhere/absolute.zmb"},
        {"links/chained.zmb", "middle.zmb", "elsewhere/chained.zmb"},
        {"links/dangling.zmb", "../elsewhere/dangling.zmb", "elsewhere/dangling.zmb"},
    };
    std::filesystem::create_symlink("../elsewhere/chained.zmb", "links/middle.zmb");
    for (const Case& c : cases) std::filesystem::create_symlink(c.points_to, c.link);
    init_puzzle();
    colour_mode = 0;
    set_single_row({filled(), filled()});
    const std::string text = "1\r\n2\r\n2 \r\n\r\n1 \r\n1 \r\n";
    for (const Case& c : cases) {
        ASSERT_TRUE(write_puzzle_file(c.link)) << c.link;
        // A new file renamed over the link itself would leave a regular file here and the old text
        // in the target.
        EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << c.link;
        EXPECT_EQ(std::filesystem::read_symlink(c.link).string(), c.points_to) << c.link;
        EXPECT_EQ(read_bytes(c.lands_in), text) << c.link;
    }
    EXPECT_TRUE(std::filesystem::is_symlink("links/middle.zmb"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator("elsewhere")) {
        EXPECT_TRUE(entry.is_regular_file()) << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 4u) << "a temporary file was left";
}

TEST(PuzzleFileReader, ReadsTheExample) {
    init_puzzle();
    write_bytes("example.zmb", "2\r\n3\r\n2 \r\n0 \r\n\r\n1 \r\n1 \r\n0 \r\n");
    ASSERT_TRUE(read_puzzle_file("example.zmb"));
    EXPECT_EQ(colour_mode, 0);
    EXPECT_EQ(puzzle.height, 2);
    EXPECT_EQ(puzzle.width, 3);
    ASSERT_EQ(puzzle.cells.size(), 6u);
    for (const Cell& c : puzzle.cells) EXPECT_EQ(c.state, Undecided);
    ASSERT_EQ(puzzle.clue_lists.size(), 5u);
    // Two row lists, then three column lists. A line with nothing filled has a single clue of
    // length 0, not an empty list.
    const std::vector<std::vector<ClueRun>> expected = {{{2, 0}}, {{0, 0}}, {{1, 0}}, {{1, 0}}, {{0, 0}}};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(runs_of(puzzle.clue_lists[i]), expected[i]) << i;
    for (int line = 0; line < 5; ++line)
        for (const Clue& c : puzzle.clue_lists[line]) {
            // A clue starts with its whole line open to it: 0 to width - 1 = 2 in the two rows, 0
            // to height - 1 = 1 in the three columns.
            EXPECT_EQ(c.left, 0);
            EXPECT_EQ(c.right, line < 2 ? 2 : 1);
            EXPECT_EQ(c.settled, 0);
        }
    EXPECT_EQ(row_clue_cells, 1);
    EXPECT_EQ(col_clue_cells, 1);
    EXPECT_EQ(grid_left, 1.0f * cell_size + board_left + clue_gap);
    EXPECT_EQ(board_top, static_cast<float>((2 + 1 + 0.15f) * 0.5));
}

TEST(PuzzleFileReader, KindComesFromTheNameEvenWhenTheFileIsMissing) {
    struct Case {
        const char* name;
        uint8_t colour;
    };
    // A name with .cz in either case means colour, and x.cZxy shows that mb need not follow. The
    // other names, the empty one included, are black-and-white.
    const Case cases[] = {{"missing.czmb", 1}, {"MISSING.CZMB", 1}, {"x.cZxy", 1},
                          {"test.zmb", 0},     {"zmb", 0},          {"", 0}};
    for (const Case& c : cases) {
        init_puzzle();
        // Starts from the opposite kind, so the expected value has to come from the call.
        colour_mode = c.colour ? 0 : 1;
        EXPECT_FALSE(read_puzzle_file(c.name)) << c.name;
        EXPECT_EQ(colour_mode, c.colour) << c.name;
        EXPECT_EQ(puzzle.width, 26) << c.name;
    }
}

TEST(PuzzleFileReader, AcceptsWhatHandMadeFilesContain) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<ClueRun>> lists;
    };
    // In the first case the end of the file ends the last list. In the second the height of 2
    // makes the first blank line a row and the later one the divider. In the third only the digit
    // of -3 counts, so the clue is 3; a minus sign in the header or before a colour is refused
    // instead, as the rejection cases below show.
    const std::vector<Case> cases = {
        {"lf line ends and no last line end", "1\n2\n2 \n\n1\n1", {{{2, 0}}, {{1, 0}}, {{1, 0}}}},
        {"blank row line is a line without clues", "2\r\n1\r\n\r\n1 \r\n\r\n1 \r\n", {{}, {{1, 0}}, {{1, 0}}}},
        {"signs, tabs, lone CRs and letters are ignored",
         "1\r\n3\r\n-3\tx\r \r\n\r\n1 \r\n1\r\n1\r\n",
         {{{3, 0}}, {{1, 0}}, {{1, 0}}, {{1, 0}}}},
        {"trailing blank lines are dropped", "1\r\n1\r\n1 \r\n\r\n1 \r\n\r\n\r\n", {{{1, 0}}, {{1, 0}}}},
    };
    for (const Case& c : cases) {
        init_puzzle();
        write_bytes("hand.zmb", c.text);
        ASSERT_TRUE(read_puzzle_file("hand.zmb")) << c.name;
        ASSERT_EQ(puzzle.clue_lists.size(), c.lists.size()) << c.name;
        for (size_t i = 0; i < c.lists.size(); ++i) EXPECT_EQ(runs_of(puzzle.clue_lists[i]), c.lists[i]) << c.name;
    }
}

TEST(PuzzleFileReader, ColourFileReadsTheColourAfterEachLengthEvenAcrossALineEnd) {
    init_puzzle();
    // The second column's colour stands on the next line: formatted input
    // skips the line end, so the clue is 1 of colour 2 and the line ends after it.
    write_bytes("c.czmb", "1\r\n3\r\n1 1 2 2 \r\n\r\n1 1 \r\n1\r\n2 \r\n0 15\r\n");
    ASSERT_TRUE(read_puzzle_file("c.czmb"));
    EXPECT_EQ(colour_mode, 1);
    ASSERT_EQ(puzzle.clue_lists.size(), 4u);
    EXPECT_EQ(runs_of(puzzle.clue_lists[0]), (std::vector<ClueRun>{{1, 1}, {2, 2}}));
    EXPECT_EQ(runs_of(puzzle.clue_lists[1]), (std::vector<ClueRun>{{1, 1}}));
    EXPECT_EQ(runs_of(puzzle.clue_lists[2]), (std::vector<ClueRun>{{1, 2}}));
    EXPECT_EQ(runs_of(puzzle.clue_lists[3]), (std::vector<ClueRun>{{0, 15}}));
    EXPECT_EQ(row_clue_cells, 2);
    // The clue split over two lines counts once, so no column list is longer than one.
    EXPECT_EQ(col_clue_cells, 1);
}

TEST(PuzzleFileReader, RejectsUnsoundFilesAndKeepsTheCurrentPuzzle) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
    };
    // A clue of 3 is refused in a row of 2 cells, and palette_size itself is the first colour past
    // the end. Lines beyond height + width are refused when they hold clues, while blank ones at
    // the end are dropped.
    const std::vector<Case> cases = {
        {"empty file", "bad.zmb", ""},
        {"header only", "bad.zmb", "2\r\n3\r\n"},
        {"unreadable height", "bad.zmb", "x\r\n3\r\n"},
        {"zero width", "bad.zmb", "1\r\n0\r\n1 \r\n\r\n"},
        {"negative height", "bad.zmb", "-1\r\n1\r\n1 \r\n\r\n1 \r\n"},
        {"huge size", "bad.zmb", "100000\r\n100000\r\n"},
        {"size out of range", "bad.zmb", "99999999999\r\n1\r\n"},
        {"too few lines", "bad.zmb", "2\r\n2\r\n1 \r\n1 \r\n\r\n1 \r\n"},
        {"extra line with clues", "bad.zmb", "1\r\n1\r\n1 \r\n\r\n1 \r\n1 \r\n"},
        {"clue longer than its line", "bad.zmb", "1\r\n2\r\n3 \r\n\r\n1 \r\n1 \r\n"},
        {"clue number out of range", "bad.zmb", "1\r\n1\r\n99999999999 \r\n\r\n1 \r\n"},
        {"colour missing at the end", "bad.czmb", "1\r\n1\r\n1 1 \r\n\r\n1"},
        {"colour outside the palette", "bad.czmb", "1\r\n1\r\n1 " + std::to_string(palette_size) + " \r\n\r\n1 1 \r\n"},
        {"negative colour", "bad.czmb", "1\r\n1\r\n1 -1 \r\n\r\n1 1 \r\n"},
    };
    for (const Case& c : cases) {
        init_puzzle();
        write_bytes("good.zmb", "1\r\n2\r\n1 \r\n\r\n1 \r\n0 \r\n");
        ASSERT_TRUE(read_puzzle_file("good.zmb"));
        // Stands for the player's progress, which a refused file must not wipe out. The state text
        // does not show it, so it is checked on its own.
        puzzle.cells[1].state = Filled;
        const std::string before = state_of_current_puzzle();
        write_bytes(c.file, c.text);
        EXPECT_FALSE(read_puzzle_file(c.file)) << c.name;
        EXPECT_EQ(state_of_current_puzzle(), before) << c.name;
        EXPECT_EQ(puzzle.cells[1].state, Filled) << c.name;
    }
}

TEST(PuzzleFileRoundTrip, RandomPaintedGridsReadBackAsTheirRuns) {
    std::mt19937 rng(20261218);
    for (int round = 0; round < 40; ++round) {
        init_puzzle();
        const bool colour = round % 2 == 1;
        colour_mode = colour ? 1 : 0;
        puzzle.width = 1 + static_cast<int32_t>(rng() % 15);
        puzzle.height = 1 + static_cast<int32_t>(rng() % 15);
        reset_grid();
        for (Cell& c : puzzle.cells) {
            c.state = static_cast<int32_t>(rng() % 3);
            // With just three colours equal neighbours are common, so longer runs come up as well.
            c.color = colour ? 1 + static_cast<int32_t>(rng() % 3) : 0;
        }
        // Copied before the read, which replaces the grid with undecided cells.
        const std::vector<Cell> painted = puzzle.cells;
        const int32_t w = puzzle.width, h = puzzle.height;
        const std::string name = colour ? "round.czmb" : "round.zmb";
        ASSERT_TRUE(write_puzzle_file(name));
        ASSERT_TRUE(read_puzzle_file(name));
        ASSERT_EQ(puzzle.clue_lists.size(), static_cast<size_t>(w + h));
        int32_t most_row = 0, most_col = 0;
        for (int32_t r = 0; r < h; ++r) {
            // Rows step by 1 and columns by w. With w = 3, row 2 is cells 6, 7 and 8, and column 1
            // is cells 1, 4, 7 and so on.
            const auto runs = runs_of(painted, r * w, w, 1, colour);
            EXPECT_EQ(runs_of(puzzle.clue_lists[r]), runs) << "round " << round << " row " << r;
            most_row = std::max(most_row, static_cast<int32_t>(runs.size()));
        }
        for (int32_t c = 0; c < w; ++c) {
            const auto runs = runs_of(painted, c, h, w, colour);
            EXPECT_EQ(runs_of(puzzle.clue_lists[h + c]), runs) << "round " << round << " column " << c;
            most_col = std::max(most_col, static_cast<int32_t>(runs.size()));
        }
        EXPECT_EQ(row_clue_cells, most_row);
        EXPECT_EQ(col_clue_cells, most_col);
        for (const Cell& c : puzzle.cells) EXPECT_EQ(c.state, Undecided);
    }
}

namespace {

// Live bytes taken through operator new while counting, and their peak:
// enough to tell a reader that holds the file from one that streams it.
bool counting = false;
// Can go below zero: a block allocated before counting began and freed during it is subtracted
// without having been added.
int64_t live_bytes = 0;
int64_t peak_bytes = 0;

// Ends the test process if a file operation waits, instead of hanging.
class Deadline {
public:
    // After 20 seconds SIGALRM ends the process by its default action. Held as a local, the object
    // cancels the alarm on an early return too.
    Deadline() { alarm(20); }
    ~Deadline() { alarm(0); }
};

// The small sound puzzle that the refusals below must leave in place, with
// a cell changed as the player might have.
std::string load_good_puzzle() {
    // Reading good.zmb sets colour_mode to 0, so a caller that wants another value has to set it
    // after this call.
    init_puzzle();
    write_bytes("good.zmb", "1\r\n2\r\n1 \r\n\r\n1 \r\n0 \r\n");
    EXPECT_TRUE(read_puzzle_file("good.zmb"));
    puzzle.cells[1].state = Filled;
    return state_of_current_puzzle();
}

}  // namespace

// Takes the place of operator new in the whole test program; the flag limits the counting to the
// measured call. malloc may return null for size 0, which operator new must not, so at least 1
// byte is requested.
void* operator new(size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    if (counting) {
        // The usable size may exceed the request, but delete can ask for it again, so both sides
        // agree without a stored size.
        live_bytes += static_cast<int64_t>(malloc_usable_size(p));
        peak_bytes = std::max(peak_bytes, live_bytes);
    }
    return p;
}

void operator delete(void* p) noexcept {
    // The size has to be read before free gives the block back.
    if (p != nullptr && counting) live_bytes -= static_cast<int64_t>(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }

TEST(PuzzleFileReader, AnythingButARegularFileIsRefusedAsIfMissing) {
    const Deadline deadline;
    // Nobody writes to this FIFO, so a plain open for reading would wait.
    ASSERT_EQ(mkfifo("pipe.zmb", 0600), 0);
    ASSERT_EQ(mkfifo("fed.czmb", 0600), 0);
    // A writer that never closes: a reader that read the FIFO would wait
    // for its end for ever.
    const int writer = open("fed.czmb", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // Puts a sound colour puzzle into the FIFO, so a reader that accepted FIFOs would have
    // something to parse.
    const std::string sound = "1\r\n1\r\n1 1 \r\n\r\n1 1 \r\n";
    ASSERT_EQ(write(writer, sound.data(), sound.size()), static_cast<ssize_t>(sound.size()));
    std::filesystem::create_directory("folder.zmb");
    // The name looks like a colour puzzle; only following the link shows an endless device.
    std::filesystem::create_symlink("/dev/zero", "zero.czmb");
    struct Case {
        const char* name;
        uint8_t colour;
    };
    const Case cases[] = {
        {"pipe.zmb", 0}, {"fed.czmb", 1}, {"folder.zmb", 0}, {"zero.czmb", 1}, {"/dev/zero", 0}, {"/dev/null", 0},
    };
    for (const Case& c : cases) {
        const std::string before = load_good_puzzle();
        colour_mode = c.colour ? 0 : 1;
        EXPECT_FALSE(read_puzzle_file(c.name)) << c.name;
        EXPECT_EQ(colour_mode, c.colour) << c.name;
        EXPECT_EQ(state_of_current_puzzle(), before) << c.name;
        EXPECT_FALSE(can_open_puzzle_file(c.name)) << c.name;
    }
    close(writer);
}

TEST(PuzzleFileReader, ReadsUpToTheByteLimitWithoutHoldingTheFile) {
    const std::string sound = "1\r\n2\r\n2 \r\n\r\n1 \r\n1 \r\n";
    // White space after the last list is read and dropped, up to the limit.
    std::string text = sound + std::string(static_cast<size_t>(max_puzzle_file_bytes) - sound.size(), ' ');
    write_bytes("at_limit.zmb", text);
    // One byte past the limit is the sole difference from the accepted file.
    text += ' ';
    write_bytes("over_limit.zmb", text);
    text.clear();
    text.shrink_to_fit();

    const std::string before = load_good_puzzle();
    EXPECT_FALSE(read_puzzle_file("over_limit.zmb"));
    EXPECT_EQ(state_of_current_puzzle(), before);

    live_bytes = peak_bytes = 0;
    // Counting covers the read alone. The result is kept in a variable, as the test framework's
    // checks may allocate too.
    counting = true;
    const bool read = read_puzzle_file("at_limit.zmb");
    counting = false;
    ASSERT_TRUE(read);
    // The file has more than 10 million bytes, as the next test shows, so holding it whole would
    // go far past 64 KiB. Memory taken directly with malloc is not counted.
    EXPECT_LT(peak_bytes, 64 * 1024);
    ASSERT_EQ(puzzle.clue_lists.size(), 3u);
    EXPECT_EQ(runs_of(puzzle.clue_lists[0]), (std::vector<ClueRun>{{2, 0}}));
    EXPECT_EQ(runs_of(puzzle.clue_lists[2]), (std::vector<ClueRun>{{1, 0}}));
}

TEST(PuzzleFileReader, LongestFileTheWriterMakesFitsUnderTheLimit) {
    // Every row and column alternates two two-digit colours: 1000 clues of
    // five characters in each of the 2000 lines.
    init_puzzle();
    colour_mode = 1;
    puzzle.width = max_puzzle_side;
    puzzle.height = max_puzzle_side;
    reset_grid();
    // A step along a row or column changes r + c by 1 and so the colour, which makes each cell a
    // run of its own.
    for (int32_t r = 0; r < puzzle.height; ++r)
        for (int32_t c = 0; c < puzzle.width; ++c) puzzle.cells[cell_index(r, c)] = filled(10 + (r + c) % 2);
    ASSERT_TRUE(write_puzzle_file("largest.czmb"));
    const auto size = static_cast<int64_t>(std::filesystem::file_size("largest.czmb"));
    // 2000 lines of 1000 * 5 + 2 bytes make 10004000; two header lines of 6 bytes and the empty
    // line of 2 add 14.
    EXPECT_EQ(size, 10004014);
    EXPECT_LT(size, max_puzzle_file_bytes);
    ASSERT_TRUE(read_puzzle_file("largest.czmb"));
    ASSERT_EQ(puzzle.clue_lists.size(), 2000u);
    EXPECT_EQ(puzzle.clue_lists[1999].size(), 1000u);
    EXPECT_EQ(puzzle.clue_lists[1999].back().color, 10);

    // The same at the size the game generates. The launcher's write test
    // (data/dudovado.in) writes 4096 bytes: room for a new file of this
    // size beside the old one.
    puzzle.width = generate_width;
    puzzle.height = generate_height;
    reset_grid();
    for (int32_t r = 0; r < puzzle.height; ++r)
        for (int32_t c = 0; c < puzzle.width; ++c) puzzle.cells[cell_index(r, c)] = filled(10 + (r + c) % 2);
    ASSERT_TRUE(write_puzzle_file("largest.czmb"));
    // 20 lines of 10 * 5 + 2 bytes make 1040; the header's 8 bytes and the empty line's 2 add 10.
    EXPECT_EQ(std::filesystem::file_size("largest.czmb"), 1050u);
}

TEST(PuzzleFileReader, CrLfAcrossAReadBlockIsStillOneLineEnd) {
    // Leading white space moves the CR LF after the width across every
    // power-of-two block boundary up to 64 KiB. Were it seen as a CR and a
    // LF, the CR would be the character discarded after the width and the
    // LF would end an empty first row.
    const std::string sound = "1\r\n2\r\n2 \r\n\r\n1 \r\n1 \r\n";
    // The five shifts move the CR from three bytes before the boundary to one byte after it.
    for (size_t block = 16; block <= 65536; block *= 2)
        for (size_t shift = 0; shift < 5; ++shift) {
            // The CR after the width is the fifth byte after the padding.
            const size_t pad = block - 7 + shift;
            // For block 16 and shift 2 the padding is 11 bytes, so the CR is at offset 15 and the
            // LF at 16, one on each side of the boundary.
            write_bytes("shifted.zmb", std::string(pad, ' ') + sound);
            init_puzzle();
            ASSERT_TRUE(read_puzzle_file("shifted.zmb")) << pad;
            ASSERT_EQ(puzzle.clue_lists.size(), 3u) << pad;
            EXPECT_EQ(runs_of(puzzle.clue_lists[0]), (std::vector<ClueRun>{{2, 0}})) << pad;
        }
}

TEST(PuzzleFileWriter, AnythingButARegularFileIsRefusedUntouched) {
    const Deadline deadline;
    // Without a reader a plain open for writing would wait here. The second FIFO gets a reader, so
    // a write to it would go through.
    ASSERT_EQ(mkfifo("unread.zmb", 0600), 0);
    ASSERT_EQ(mkfifo("read.zmb", 0600), 0);
    const int reader = open("read.zmb", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::filesystem::create_directory("folder.zmb");
    std::filesystem::create_symlink("unread.zmb", "to-fifo.zmb");
    init_puzzle();
    for (const char* name : {"unread.zmb", "read.zmb", "folder.zmb", "/dev/null", "to-fifo.zmb"}) {
        const StderrCapture errors;
        EXPECT_FALSE(write_puzzle_file(name)) << name;
        EXPECT_EQ(errors.text(),
                  "dudovado: cannot write the puzzle file " + std::string(name) + ": not a regular file\n");
    }
    char byte;
    // Without a writer read returns 0, and with an idle writer still connected -1; a byte that got
    // through would give 1.
    EXPECT_LE(read(reader, &byte, 1), 0) << "bytes reached the FIFO";
    close(reader);
    // A file renamed over this name would have replaced the FIFO without a byte passing through
    // it.
    EXPECT_TRUE(std::filesystem::is_fifo("unread.zmb"));
    EXPECT_TRUE(std::filesystem::is_directory("folder.zmb"));
    EXPECT_TRUE(std::filesystem::is_symlink("to-fifo.zmb"));
    size_t names = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++names;
    EXPECT_EQ(names, 4u) << "a temporary file was left";
}

TEST(PuzzleFileWriter, AFifoAsGeneratedFileIsTreatedAsAnUnwritableOne) {
    // Neither written nor read, and not waited on: the generated puzzle is
    // shown from its own text, as for a folder of that name.
    const Deadline deadline;
    ASSERT_EQ(mkfifo("generated.zmb", 0600), 0);
    init_puzzle();
    colour_mode = 0;
    const PuzzleFileProblem problem = generate_puzzle_with_seed(4242);
    EXPECT_EQ(problem.stage, PuzzleFileProblem::Write);
    EXPECT_EQ(problem.why, "not a regular file");
    EXPECT_EQ(puzzle.width, 10);
    EXPECT_EQ(puzzle.height, 10);
    ASSERT_EQ(puzzle.clue_lists.size(), 20u);
    // A line with nothing filled still has the clue 0, so an empty list would mean that its clues
    // are missing.
    for (const ClueList& list : puzzle.clue_lists) EXPECT_FALSE(list.empty());
    for (const Cell& c : puzzle.cells) EXPECT_EQ(c.state, Undecided);
    EXPECT_TRUE(std::filesystem::is_fifo("generated.zmb"));
}
