#include "render/menu_screen.h"

#include "model/layout.h"
#include "model/puzzle.h"
#include "render/font.h"
#include "render/gl_layer.h"
#include "shell/menu.h"

// Centred on x = 0.5, it has to stay within the 22 units the view spans
// at the menu plane.
const char* const notice_text = "Left paints, right crosses out, Esc quits";

void draw_button(const Button& button) {
    text_align = Left;
    if (button.page != 0 && button.page != menu_page) return;
    if (hover_command == button.command)
        gfx::set_colour(0.6f, 0.6f, 0.6f);
    else
        gfx::set_colour(0.0f, 0.0f, 0.0f);
    gfx::push_matrix();
    gfx::translate(button.x, button.y, menu_depth);
    print_text(button.label.c_str());
    gfx::pop_matrix();
}

void draw_mode_marker() {
    gfx::push_matrix();
    text_align = Left;
    gfx::set_colour_bytes(palette_red(palette[1]), palette_green(palette[1]), palette_blue(palette[1]));
    // One unit left of the label of the selected kind.
    if (colour_mode == 1)
        gfx::translate(-3.0f, 5.0f, menu_depth);
    else
        gfx::translate(-3.0f, 6.0f, menu_depth);
    print_text("\xBB");  // the guillemet of Windows-1252
    gfx::pop_matrix();
}

void draw_about_titles() {
    // At depth 10, twice the size of the labels.
    static constexpr struct {
        const char* text;
        float y;
    } titles[] = {{"The Zemb", 2.0f}, {"Dudovado Dozuruv", 0.5f}};
    text_align = Centred;
    gfx::set_colour(0.0f, 0.0f, 0.0f);
    gfx::push_matrix();
    gfx::load_identity();
    for (const auto& title : titles) {
        gfx::push_matrix();
        gfx::translate(0.0f, title.y, -10.0f);
        print_text(title.text);
        gfx::pop_matrix();
    }
    gfx::pop_matrix();
}

void draw_notice() {
    text_align = Centred;
    gfx::set_colour(0.0f, 0.0f, 0.0f);
    gfx::push_matrix();
    gfx::load_identity();
    gfx::push_matrix();
    gfx::translate(0.0f, -6.5f, menu_depth);
    print_text(notice_text);
    gfx::pop_matrix();
    gfx::pop_matrix();
}
