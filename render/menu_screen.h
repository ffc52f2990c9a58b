// The elements of the menu pages: button labels with their hover
// highlight, the Options page's marker, the About titles and the notice
// line at the foot of every page.
#pragma once

struct Button;

extern const char* const notice_text;

// Each of these leaves the model-view matrix as it found it.
void draw_button(const Button& button);
void draw_mode_marker();
void draw_about_titles();
void draw_notice();
