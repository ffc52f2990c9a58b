#include "shell/menu.h"

#include <string>

#include "model/generator.h"
#include "model/layout.h"
#include "model/puzzle.h"
#include "platform/system.h"
#include "solver/search.h"

std::vector<Button> buttons;
int32_t game_mode = 1;
int32_t menu_page = 9;
int32_t hover_command = no_button;

// Set at build time from the CMake cache string DUDOVADO_HOME_PAGE.
const char* const home_page_address = DUDOVADO_HOME_PAGE;

void build_buttons() {
    buttons.push_back({"Back", 6, -10, 4, 1, Back, 0});
    buttons.push_back({"Generate", 5, -10, 4, 1, Generate, 0});
    buttons.push_back({"Solve", 4, -10, 4, 1, Solve, 0});
    buttons.push_back({"Options", 3, -10, 4, 1, Options, 0});
    buttons.push_back({"Home Page", 2, -10, 4, 1, HomePage, 0});
    buttons.push_back({"About", 1, -10, 4, 1, About, 0});
    buttons.push_back({"Exit", 0, -10, 4, 1, Exit, 0});
    buttons.push_back({"Black-White", 6, -2, 4, 1, BlackWhite, 5});
    buttons.push_back({"Color", 5, -2, 4, 1, Color, 5});
}

bool button_contains(const Button& button, float sx, float sy) {
    return button.x < sx && sx < button.x + button.width && button.y - button.height < sy && sy < button.y;
}

// Hover and click ignore the page a button is drawn on: the Options page's
// buttons react at their place on every page.
void menu_mouse_move(int32_t x, int32_t y) {
    ScenePoint p = window_to_scene(x, y, menu_depth);
    for (const Button& button : buttons) {
        if (button_contains(button, p.x, p.y)) {
            hover_command = button.command;
            return;
        }
    }
    hover_command = no_button;
}

// Every button is tested, even after one has acted.
void menu_left_down(int32_t x, int32_t y) {
    for (const Button& button : buttons) {
        click_button(button, x, y);
    }
}

// The puzzle is there and playable; the player learns why the folder has
// no file of it, which standard error alone would tell only a terminal.
void generate_new_puzzle() {
    const PuzzleFileProblem problem = generate_puzzle();
    if (problem.stage == PuzzleFileProblem::None) return;
    const std::string text =
        problem.stage == PuzzleFileProblem::Write
            ? "The new puzzle could not be written to " + problem.name + ": " + problem.why + "."
            : "The new puzzle written to " + problem.name + " could not be read back: " + problem.why + ".";
    // Two lines: as one, the box grows wider than an 800 x 600 screen.
    platform::show_message_box(text + "\nIt is shown all the same.", "Generate", platform::BoxIcon::Error);
}

void click_button(const Button& button, int32_t x, int32_t y) {
    ScenePoint p = window_to_scene(x, y, menu_depth);
    if (!button_contains(button, p.x, p.y)) {
        return;
    }
    menu_page = button.command;
    switch (button.command) {
    case Back:
        if (puzzle_ready) {
            game_mode = 1;
        }
        break;
    case Generate:
        generate_new_puzzle();
        game_mode = 1;
        puzzle_ready = 1;
        break;
    case Solve:
        if (puzzle_ready) {
            solve_puzzle(CopyResult::Yes);
            game_mode = 1;
        }
        break;
    case HomePage:
        // A player whose click seems to do nothing would click again; a
        // machine without a browser is told so (the box also goes to
        // standard error).
        if (!platform::open_address(home_page_address)) {
            platform::show_message_box(std::string("No browser could open ") + home_page_address + ".", "Home Page",
                                       platform::BoxIcon::Error);
        }
        break;
    case Exit:
        game_mode = 2;
        break;
    // Choosing a kind always clears puzzle_ready, so Back and Solve wait
    // for a puzzle of that kind to be generated.
    case BlackWhite:
        menu_page = 5;
        colour_mode = 0;
        current_color = 0;
        puzzle_ready = 0;
        break;
    case Color:
        menu_page = 5;
        colour_mode = 1;
        puzzle_ready = 0;
        break;
    default:
        break;
    }
}
