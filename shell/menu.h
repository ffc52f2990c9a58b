// The menu: a column of buttons in the scene, its three pages and the
// nine commands. The handlers take window pixels, so the menu runs and is
// tested without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Button {
    std::string label;
    float y;  // top edge on the menu plane
    float x;  // left edge
    float width;
    float height;  // extent downwards from y
    int32_t command;
    int32_t page;  // 0: drawn on every page, else the menu_page it is drawn on
};

// Stored as plain numbers in Button::command and menu_page; 1, 3 and 6
// belong to no button.
enum Command : int32_t {
    Back = 0,
    Generate = 2,
    Solve = 4,
    Options = 5,
    HomePage = 7,
    Exit = 8,
    About = 9,
    BlackWhite = 10,
    Color = 11,
};

constexpr int32_t no_button = 1000;

// Filled once at start-up; hover takes the first button that contains the
// pointer, a click tests them all in this order.
extern std::vector<Button> buttons;
extern int32_t game_mode;      // 0 menu, 1 puzzle view, 2 quit requested
extern int32_t menu_page;      // 5 Options, 9 About, anything else main page
extern int32_t hover_command;  // command under the pointer, or no_button
extern const char* const home_page_address;

void build_buttons();
bool button_contains(const Button& button, float sx, float sy);
void menu_mouse_move(int32_t x, int32_t y);
void menu_left_down(int32_t x, int32_t y);
void click_button(const Button& button, int32_t x, int32_t y);
// generate_puzzle for the player, at start and on Generate: a puzzle file
// that failed is told in a box, over the new puzzle.
void generate_new_puzzle();
