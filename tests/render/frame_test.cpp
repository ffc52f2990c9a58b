// Whole frames drawn into the test window's 16-bit-depth frame and read
// back pixel by pixel: the menu pages, the puzzle view, the font, and the
// background texture's tint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "model/layout.h"
#include "model/puzzle.h"
#include "platform/system.h"
#include "render/font.h"
#include "render/menu_screen.h"
#include "render/scene.h"
#include "render/tga.h"
#include "shell/editing.h"
#include "shell/menu.h"
#include "tests/support/fake_system.h"
#include "tests/support/platform_probe.h"

namespace {

struct Rgb {
    int r;
    int g;
    int b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

bool near(Rgb a, Rgb b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

bool dark(Rgb c) { return c.r < 60 && c.g < 60 && c.b < 60; }

Rgb palette_colour(int entry) {
    return {palette_red(palette[entry]), palette_green(palette[entry]), palette_blue(palette[entry])};
}

// Window pixels per scene unit at a depth, for the 45-degree view of 600 rows.
double pixels_per_unit(double depth) { return 300.0 / (depth * std::tan(22.5 * M_PI / 180.0)); }
int column_of(double sx, double depth) { return static_cast<int>(std::lround(400.0 + sx * pixels_per_unit(depth))); }
int row_of(double sy, double depth) { return static_cast<int>(std::lround(300.0 - sy * pixels_per_unit(depth))); }

// The mouse handlers map pixels with their own 1/720 rule.
int mouse_x(double sx) { return static_cast<int>(std::lround(400.0 + sx * 24.0)); }
int mouse_y(double sy) { return static_cast<int>(std::lround(300.0 - sy * 24.0)); }

void write_file(const char* name, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake_system::on_message_box(
            [this](const std::string& text, const std::string&, platform::BoxIcon) { boxes.push_back(text); });
        // The scratch folder is shared by the cases; a picture is only there
        // when the case writes one.
        std::remove("backgr.tga");
        buttons.clear();
        palette.clear();
        background_image = Image{};
        init_puzzle();
        build_buttons();
        build_palette();
        make_puzzle();
        game_mode = 1;
        menu_page = 2;
        hover_command = no_button;
        menu_label_hover = 0;
        colour_mode = 0;
        current_color = 0;
    }

    void TearDown() override {
        probe::close_test_window();
        fake_system::on_message_box({});
    }

    // After any backgr.tga a test wants has been written.
    void start() {
        ASSERT_TRUE(probe::open_test_window());
        init_scene(800, 600);
        resize_scene(800, 600);
    }

    // 10 x 10; rows hold at most 3 clues and columns at most 4.
    static void make_puzzle() {
        puzzle.width = 10;
        puzzle.height = 10;
        reset_grid();
        puzzle.clue_lists.assign(20, ClueList{Clue{1, 0}});
        puzzle.clue_lists[0] = {Clue{2, 2}, Clue{1, 1}, Clue{3, 3}};
        puzzle.clue_lists[1] = {Clue{7, 0}};
        puzzle.clue_lists[10] = {Clue{1, 0}, Clue{1, 0}, Clue{1, 0}, Clue{1, 0}};
        row_clue_cells = 3;
        col_clue_cells = 4;
        compute_layout();
    }

    void draw() {
        draw_scene();
        frame = probe::read_pixels(0, 0, 800, 600);
        ASSERT_EQ(frame.size(), 800u * 600u * 3u);
    }

    Rgb at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 3;
        return {frame[i], frame[i + 1], frame[i + 2]};
    }

    // Pixels of the scene rectangle (left, top) .. (right, bottom) at a depth
    // that satisfy the test.
    int count(double left, double top, double right, double bottom, double depth,
              const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int y = row_of(top, depth); y <= row_of(bottom, depth); ++y)
            for (int x = column_of(left, depth); x <= column_of(right, depth); ++x)
                if (test(at(x, y))) ++n;
        return n;
    }

    // Colour at the middle of grid cell (r, c).
    Rgb cell(int r, int c) const { return at(column_of(grid_left + c + 0.5, 30), row_of(grid_top - r - 0.5, 30)); }

    // Whether a line of the colour crosses the vertical pixel column at the
    // scene point (sx, sy), within two pixels above or below.
    bool horizontal_line(double sx, double sy, Rgb colour) const {
        const int x = column_of(sx, 30), y = row_of(sy, 30);
        for (int dy = -2; dy <= 2; ++dy)
            if (near(at(x, y + dy), colour, 0)) return true;
        return false;
    }

    bool vertical_line(double sx, double sy, Rgb colour) const {
        const int x = column_of(sx, 30), y = row_of(sy, 30);
        for (int dx = -2; dx <= 2; ++dx)
            if (near(at(x + dx, y), colour, 0)) return true;
        return false;
    }

    void left_click(int r, int c) {
        puzzle_left_down(mouse_x(grid_left + c + 0.5), mouse_y(grid_top - r - 0.5));
        puzzle_left_up(mouse_x(grid_left + c + 0.5), mouse_y(grid_top - r - 0.5));
    }

    void right_click(int r, int c) {
        puzzle_right_down(mouse_x(grid_left + c + 0.5), mouse_y(grid_top - r - 0.5));
        puzzle_right_up(mouse_x(grid_left + c + 0.5), mouse_y(grid_top - r - 0.5));
    }

    std::vector<std::string> boxes;
    std::vector<uint8_t> frame;
};

const Rgb white{255, 255, 255};
const Rgb blue{0, 0, 255};
const Rgb magenta{255, 0, 255};
const Rgb grey_hover{153, 153, 153};

// 0.7 of 255 is 178.5; Mesa converts the single-precision 0.7 to 178,
// other drivers give 179.
bool crossed_out(Rgb c) { return c == Rgb{179, 179, 179} || c == Rgb{178, 178, 178}; }

TEST_F(FrameTest, WithoutImageTheBackgroundAloneIsPlainWhite) {
    start();
    EXPECT_EQ(probe::depth_bits(), 16);
    game_mode = 2;
    draw();
    int other = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (at(x, y) != white) ++other;
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(background_image.texture_id, 0u);
}

TEST_F(FrameTest, GridLinesBorderBlueEveryFifthMagenta) {
    start();
    draw();
    const double middle = 2.5;  // half way along a row or column, off the fifth lines
    EXPECT_TRUE(horizontal_line(grid_left + middle, grid_top, blue));
    EXPECT_TRUE(horizontal_line(grid_left + middle, grid_top - 4, blue));
    EXPECT_TRUE(horizontal_line(grid_left + middle, grid_top - 5, magenta));
    EXPECT_TRUE(horizontal_line(grid_left + middle, grid_top - 10, blue));
    EXPECT_FALSE(horizontal_line(grid_left + middle, grid_top - 5, blue));
    EXPECT_TRUE(vertical_line(grid_left, grid_top - middle, blue));
    EXPECT_TRUE(vertical_line(grid_left + 5, grid_top - middle, magenta));
    EXPECT_TRUE(vertical_line(grid_left + 6, grid_top - middle, blue));
    EXPECT_TRUE(vertical_line(grid_left + 10, grid_top - middle, blue));
}

// The lines lie 0.01 behind the tiles, inside the same 16-bit depth step,
// so drawn first they stay visible between the tiles.
TEST_F(FrameTest, BlueLinesShowBetweenClueTiles) {
    start();
    draw();
    int rows_seen = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 1; j < row_clue_cells; ++j)
            if (vertical_line(board_left + j, grid_top - i - 0.5, blue)) ++rows_seen;
    int columns_seen = 0;
    for (int j = 0; j < 10; ++j)
        for (int k = 1; k < col_clue_cells; ++k)
            if (horizontal_line(grid_left + j + 0.5, board_top - k, blue)) ++columns_seen;
    EXPECT_EQ(rows_seen, 10 * (row_clue_cells - 1));
    EXPECT_EQ(columns_seen, 10 * (col_clue_cells - 1));
}

TEST_F(FrameTest, CellsShowTheStateTheHandlersGaveThem) {
    start();
    left_click(2, 3);
    right_click(4, 6);
    right_click(6, 6);
    right_click(6, 6);  // a second right click undoes the first
    draw();
    EXPECT_EQ(cell(0, 0), (Rgb{238, 238, 238}));
    EXPECT_EQ(cell(2, 3), (Rgb{51, 51, 51}));
    EXPECT_TRUE(crossed_out(cell(4, 6))) << cell(4, 6);
    EXPECT_EQ(cell(6, 6), (Rgb{238, 238, 238}));
}

TEST_F(FrameTest, DragPreviewAndSwatchShowTheCurrentColour) {
    current_color = 1;
    start();
    puzzle.cells[cell_index(7, 1)].state = Filled;
    puzzle_left_down(mouse_x(grid_left + 1.5), mouse_y(grid_top - 7.5));
    puzzle_mouse_move(mouse_x(grid_left + 2.5), mouse_y(grid_top - 8.5));
    draw();
    const Rgb red = palette_colour(1);
    EXPECT_EQ(cell(7, 1), red);
    EXPECT_EQ(cell(8, 2), red);
    EXPECT_EQ(cell(7, 3), (Rgb{238, 238, 238}));
    EXPECT_EQ(at(column_of(grid_left - 1.0, 30), row_of(grid_top + 1.0, 30)), red);
}

TEST_F(FrameTest, ClueNumbersLieOnTheirTiles) {
    start();
    draw();
    // Row 1 holds the single clue 7: the tile next to the grid has a black
    // number, the two further out are empty.
    const double top = grid_top - 1;
    EXPECT_GT(count(board_left + 2.1, top - 0.1, board_left + 2.9, top - 0.9, 30, dark), 10);
    EXPECT_EQ(count(board_left + 0.1, top - 0.1, board_left + 1.9, top - 0.9, 30, dark), 0);
    for (int n = 0; n < 2; ++n)
        EXPECT_EQ(count(board_left + n + 0.1, top - 0.1, board_left + n + 0.9, top - 0.9, 30,
                        [](Rgb c) {
                            return c != Rgb{238, 238, 238};
                        }),
                  0);
    // " 7" is centred as two characters, so the digit lies right of the middle.
    double sum = 0;
    int n = 0;
    for (int y = row_of(top - 0.1, 30); y <= row_of(top - 0.9, 30); ++y)
        for (int x = column_of(board_left + 2.05, 30); x <= column_of(board_left + 2.95, 30); ++x)
            if (dark(at(x, y))) sum += x, ++n;
    ASSERT_GT(n, 0);
    EXPECT_GT(sum / n, column_of(board_left + 2.55, 30));
    // Column 0 shows its four clues, one per tile.
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(count(grid_left + 0.1, board_top - k - 0.1, grid_left + 0.9, board_top - k - 0.9, 30, dark), 5) << k;
}

TEST_F(FrameTest, ColourCluesOnTilesOfTheirColour) {
    colour_mode = 1;
    start();
    draw();
    // Row 0: 2 green, 1 red, 3 blue, the last next to the grid.
    const double top = grid_top;
    const auto tile = [&](int n) { return at(column_of(board_left + n + 0.08, 30), row_of(top - 0.08, 30)); };
    EXPECT_EQ(tile(0), palette_colour(2));
    EXPECT_EQ(tile(1), palette_colour(1));
    EXPECT_EQ(tile(2), palette_colour(3));
    // On the blue tile the number is light grey; on the others black.
    const auto light = [](Rgb c) { return near(c, Rgb{230, 230, 230}, 3); };
    EXPECT_GT(count(board_left + 2.1, top - 0.1, board_left + 2.9, top - 0.9, 30, light), 10);
    EXPECT_EQ(count(board_left + 2.1, top - 0.1, board_left + 2.9, top - 0.9, 30, dark), 0);
    EXPECT_GT(count(board_left + 0.1, top - 0.1, board_left + 0.9, top - 0.9, 30, dark), 10);
}

TEST_F(FrameTest, MenuLabelOfThePuzzleViewGreysWhileHovered) {
    start();
    // "Menu" at (-10.5, 8) on the menu plane.
    draw();
    EXPECT_GT(count(-10.5, 7.9, -8.5, 7.0, 20, dark), 20);
    menu_label_hover = 1;
    draw();
    EXPECT_EQ(count(-10.5, 7.9, -8.5, 7.0, 20, dark), 0);
    EXPECT_GT(count(-10.5, 7.9, -8.5, 7.0, 20, [](Rgb c) { return near(c, grey_hover); }), 20);
}

TEST_F(FrameTest, MenuLabelsDarkAndTheHoveredOneGrey) {
    start();
    game_mode = 0;
    hover_command = Generate;
    draw();
    const auto grey = [](Rgb c) { return near(c, grey_hover); };
    // Labels start at x = -10 with top edges at y = 6 (Back) .. 0 (Exit).
    for (int top = 6; top >= 0; --top) {
        const bool hovered = top == 5;
        EXPECT_EQ(count(-10, top - 0.1, -8, top - 0.9, 20, dark) > 20, !hovered) << top;
        EXPECT_EQ(count(-10, top - 0.1, -8, top - 0.9, 20, grey) > 20, hovered) << top;
    }
    // The Options page's labels are not on the main page.
    EXPECT_EQ(count(-2, 5.9, 2, 4.1, 20, [](Rgb c) { return c != white; }), 0);
    EXPECT_TRUE(boxes.empty());
}

// Each label ends where its own text does: its ink reaches to within a
// fraction of a character of the sum of its glyphs' advances.
TEST_F(FrameTest, EachButtonShowsItsLabel) {
    start();
    game_mode = 0;
    const struct {
        const char* label;
        double top;
        int page;
    } rows[] = {{"Back", 6, 2},  {"Generate", 5, 2}, {"Solve", 4, 2},       {"Options", 3, 2}, {"Home Page", 2, 2},
                {"About", 1, 2}, {"Exit", 0, 2},     {"Black-White", 6, 5}, {"Color", 5, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        menu_page = row.page;
        draw();
        const double left = row.page == 5 ? -2.0 : -10.0;
        double width = 0;
        for (const char* c = row.label; *c; ++c) width += glyph_metrics[static_cast<unsigned char>(*c)].advance;
        int rightmost = -1;
        for (int y = row_of(row.top - 0.1, 20); y <= row_of(row.top - 0.9, 20); ++y)
            for (int x = column_of(left, 20); x < 800; ++x)
                if (dark(at(x, y))) rightmost = std::max(rightmost, x);
        ASSERT_GE(rightmost, 0);
        EXPECT_NEAR(rightmost, column_of(left + width, 20), 0.25 * pixels_per_unit(20));
    }
}

TEST_F(FrameTest, MarkerStandsBesideTheSelectedKind) {
    start();
    game_mode = 0;
    menu_page = Options;
    const Rgb red = palette_colour(1);
    const auto is_red = [&](Rgb c) { return near(c, red, 0); };
    draw();
    EXPECT_GT(count(-2, 5.9, 1, 5.1, 20, dark), 20);  // "Black-White"
    EXPECT_GT(count(-2, 4.9, 1, 4.1, 20, dark), 20);  // "Color"
    EXPECT_GT(count(-3, 5.9, -2.1, 5.1, 20, is_red), 10);
    EXPECT_EQ(count(-3, 4.9, -2.1, 4.1, 20, is_red), 0);
    colour_mode = 1;
    draw();
    EXPECT_EQ(count(-3, 5.9, -2.1, 5.1, 20, is_red), 0);
    EXPECT_GT(count(-3, 4.9, -2.1, 4.1, 20, is_red), 10);
}

TEST_F(FrameTest, AboutPageShowsTheTitlesAndEveryPageTheNotice) {
    start();
    game_mode = 0;
    menu_page = About;
    draw();
    // Titles at depth 10 with top edges 2 and 0.5, centred on x = 0.5.
    EXPECT_GT(count(-2, 1.9, 3, 1.2, 10, dark), 100);
    EXPECT_GT(count(-3, 0.4, 4, -0.3, 10, dark), 100);
    EXPECT_GT(count(-8, -6.6, 9, -7.3, 20, dark), 100);
    menu_page = Generate;
    draw();
    EXPECT_EQ(count(-2, 1.9, 3, 1.2, 10, dark), 0);
    EXPECT_GT(count(-8, -6.6, 9, -7.3, 20, dark), 100);
}

TEST_F(FrameTest, FontHasAdvancesForItsCodesAndNoneFor255) {
    start();
    EXPECT_GT(glyph_metrics[static_cast<unsigned char>('A')].advance, 0.3f);
    EXPECT_LT(glyph_metrics[static_cast<unsigned char>('A')].advance, 1.2f);
    EXPECT_GT(glyph_metrics[static_cast<unsigned char>(' ')].advance, 0.1f);
    EXPECT_GT(glyph_metrics[187].advance, 0.2f);
    EXPECT_EQ(glyph_metrics[255].advance, 0.0f);
    EXPECT_GT(glyph_metrics[static_cast<unsigned char>('W')].advance,
              glyph_metrics[static_cast<unsigned char>('i')].advance);
    // Centred on x = 0.5, the notice must fit the view at the menu plane.
    float width = 0;
    for (const char* c = notice_text; *c; ++c) width += glyph_metrics[static_cast<unsigned char>(*c)].advance;
    const double half_view = 20 * std::tan(22.5 * M_PI / 180.0) * 4 / 3;
    EXPECT_LT(width, 2 * (half_view - 0.5));
}

static size_t differing_bytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// A glyph's list is compiled within the frame that first prints it; that
// frame must already be the one every later frame repeats.
TEST_F(FrameTest, FirstFrameThatPrintsAGlyphEqualsItsRepeat) {
    start();
    const struct {
        const char* what;
        int32_t mode;
        int32_t page;
    } screens[] = {{"puzzle view", 1, 2}, {"menu", 0, 2}, {"Options", 0, Options}, {"About", 0, About}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.what);
        game_mode = screen.mode;
        menu_page = screen.page;
        draw();
        const std::vector<uint8_t> first = frame;
        draw();
        EXPECT_EQ(differing_bytes(first, frame), 0u);
    }
}

// A new rendering context gets the font built again, with every list to be
// compiled anew in it.
TEST_F(FrameTest, SecondContextDrawsTheSameText) {
    game_mode = 0;
    menu_page = About;
    start();
    draw();
    const std::vector<uint8_t> first = frame;
    EXPECT_GT(count(-8, -6.6, 9, -7.3, 20, dark), 100);  // the notice
    probe::close_test_window();
    start();
    draw();
    EXPECT_EQ(differing_bytes(first, frame), 0u);
}

// Every element is multiplied by the mean of the picture's corners: here
// red 0.5, green (1 + 0 + 1 + 0) / 4 = 0.5 and blue 0.25.
TEST_F(FrameTest, TextureWithTintedCornersTintsEveryElement) {
    const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    std::vector<uint8_t> file = header;
    for (uint8_t green : {255, 0, 0, 255}) file.insert(file.end(), {64, green, 128});
    write_file("backgr.tga", file);
    current_color = 1;
    start();
    ASSERT_NE(background_image.texture_id, 0u);
    EXPECT_EQ(background_image.pixels, nullptr);
    left_click(2, 3);
    puzzle.cells[cell_index(3, 3)].state = Filled;
    right_click(4, 6);
    menu_label_hover = 1;
    draw();
    const auto tinted = [](Rgb c) { return Rgb{(c.r + 1) / 2, (c.g + 1) / 2, (c.b + 2) / 4}; };
    EXPECT_TRUE(near(cell(0, 0), tinted({238, 238, 238}))) << cell(0, 0);
    EXPECT_TRUE(near(cell(2, 3), tinted(palette_colour(1)))) << cell(2, 3);
    EXPECT_TRUE(near(cell(3, 3), tinted(palette_colour(0)))) << cell(3, 3);
    EXPECT_TRUE(near(cell(4, 6), tinted({179, 179, 179}))) << cell(4, 6);
    const auto line_near = [&](double sx, double sy, Rgb colour) {
        const int x = column_of(sx, 30), y = row_of(sy, 30);
        for (int dy = -2; dy <= 2; ++dy)
            if (near(at(x, y + dy), colour)) return true;
        return false;
    };
    EXPECT_TRUE(line_near(grid_left + 2.5, grid_top - 4, tinted(blue)));
    EXPECT_TRUE(line_near(grid_left + 2.5, grid_top - 5, tinted(magenta)));
    EXPECT_GT(count(-10.5, 7.9, -8.5, 7.0, 20, [&](Rgb c) { return near(c, tinted(grey_hover)); }), 20);

    game_mode = 0;
    menu_page = Options;
    hover_command = Solve;
    draw();
    EXPECT_GT(count(-10, 3.9, -8, 3.1, 20, [&](Rgb c) { return near(c, tinted(grey_hover)); }), 20);
    EXPECT_GT(count(-3, 5.9, -2.1, 5.1, 20, [&](Rgb c) { return near(c, tinted(palette_colour(1))); }), 10);
    EXPECT_EQ(count(-3, 5.9, -2.1, 5.1, 20, [&](Rgb c) { return near(c, palette_colour(1), 10); }), 0);
    EXPECT_TRUE(boxes.empty());
}

// Rows of 3 x 3 bytes are not a multiple of 4: read with GL's default row
// alignment, the second row would start at its black middle pixel.
TEST_F(FrameTest, PictureOfOddWidthUploadsItsRowsPacked) {
    std::vector<uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0};
    for (int row = 0; row < 2; ++row)
        for (uint8_t value : {255, 0, 255}) file.insert(file.end(), {value, value, value});
    write_file("backgr.tga", file);
    start();
    ASSERT_NE(background_image.texture_id, 0u);
    draw();
    EXPECT_EQ(cell(0, 0), (Rgb{238, 238, 238}));
}

// The picture the run command places beside the game: light, and white in
// its corners, so every colour on screen stays exact.
TEST_F(FrameTest, ShippedBackgroundLeavesColoursExact) {
    ASSERT_EQ(std::system(DUDOVADO_BINARY_DIR "/tools/make-background backgr.tga"), 0);
    Image image;
    ASSERT_TRUE(load_tga(image, "backgr.tga"));
    ASSERT_EQ(image.bits_per_pixel, 24u);
    const uint32_t w = image.width, h = image.height;
    const uint8_t* p = image.pixels.get();
    for (uint64_t corner : {uint64_t{0}, uint64_t{w - 1}, uint64_t{w} * (h - 1), uint64_t{w} * h - 1})
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p[corner * 3 + k], 255) << corner;
    int lowest = 255, highest = 0;
    for (uint64_t i = 0; i < uint64_t{w} * h * 3; ++i)
        lowest = std::min<int>(lowest, p[i]), highest = std::max<int>(highest, p[i]);
    EXPECT_GE(lowest, 200);
    EXPECT_LT(lowest, highest);

    start();
    ASSERT_NE(background_image.texture_id, 0u);
    left_click(2, 3);
    right_click(4, 6);
    draw();
    EXPECT_EQ(cell(0, 0), (Rgb{238, 238, 238}));
    EXPECT_EQ(cell(2, 3), (Rgb{51, 51, 51}));
    EXPECT_TRUE(crossed_out(cell(4, 6))) << cell(4, 6);
    EXPECT_TRUE(horizontal_line(grid_left + 2.5, grid_top - 5, magenta));
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
