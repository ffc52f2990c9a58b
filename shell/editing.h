// Mouse editing in the puzzle view: left drags paint, right drags cross
// out, a click on a clue picks its colour, the Menu corner opens the menu.
#pragma once

#include <cstdint>

extern float press_x;  // scene point of the last left press
extern float press_y;
extern int32_t drag_col;  // cell of the last left press on the grid
extern int32_t drag_row;
extern uint8_t left_drag;    // set by a left press on the grid until release
extern float right_press_x;  // scene point of the last right press
extern float right_press_y;
extern int32_t right_drag_col;  // cell of the last right press on the grid
extern int32_t right_drag_row;
extern uint8_t menu_label_hover;  // pointer in the Menu corner: label grey

// x and y are window pixels.
void puzzle_left_down(int32_t x, int32_t y);
void puzzle_mouse_move(int32_t x, int32_t y);
void puzzle_left_up(int32_t x, int32_t y);
void puzzle_right_down(int32_t x, int32_t y);
void puzzle_right_up(int32_t x, int32_t y);
