#include "render/menu_screen.h"

#include <GL/gl.h>

#include "model/layout.h"
#include "model/puzzle.h"
#include "render/font.h"
#include "shell/menu.h"

// Centred on x = 0.5, it has to stay within the 22 units the view spans
// at the menu plane.
const char* const notice_text = "Left paints, right crosses out, Esc quits";

void draw_button(const Button& button) {
    text_align = Left;
    if (button.page != 0 && button.page != menu_page) return;
    if (hover_command == button.command)
        glColor3f(0.6f, 0.6f, 0.6f);
    else
        glColor3f(0.0f, 0.0f, 0.0f);
    glPushMatrix();
    glTranslatef(button.x, button.y, menu_depth);
    print_text(button.label.c_str());
    glPopMatrix();
}

void draw_mode_marker() {
    glPushMatrix();
    text_align = Left;
    glColor3ub(palette_red(palette[1]), palette_green(palette[1]), palette_blue(palette[1]));
    // One unit left of the label of the selected kind.
    if (colour_mode == 1)
        glTranslatef(-3.0f, 5.0f, menu_depth);
    else
        glTranslatef(-3.0f, 6.0f, menu_depth);
    print_text("\xBB");  // the guillemet of Windows-1252
    glPopMatrix();
}

void draw_about_titles() {
    // At depth 10, twice the size of the labels.
    static constexpr struct {
        const char* text;
        float y;
    } titles[] = {{"The Zemb", 2.0f}, {"Dudovado Dozuruv", 0.5f}};
    text_align = Centred;
    glColor3f(0.0f, 0.0f, 0.0f);
    glPushMatrix();
    glLoadIdentity();
    for (const auto& title : titles) {
        glPushMatrix();
        glTranslatef(0.0f, title.y, -10.0f);
        print_text(title.text);
        glPopMatrix();
    }
    glPopMatrix();
}

void draw_notice() {
    text_align = Centred;
    glColor3f(0.0f, 0.0f, 0.0f);
    glPushMatrix();
    glLoadIdentity();
    glPushMatrix();
    glTranslatef(0.0f, -6.5f, menu_depth);
    print_text(notice_text);
    glPopMatrix();
    glPopMatrix();
}
