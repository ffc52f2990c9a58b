/*
 * Shows a modal message box drawn with plain Xlib on a connection separate from the game's.
 * show_x11_message_box opens that connection, swaps the error handler, picks a font and colours,
 * and keeps all of it in a Box. The order matters: lay_out needs the font's metrics, and the
 * window is created with the size lay_out computed. run then blocks in an event loop, calling draw
 * on exposure, until the box is dismissed or destroyed. The connection and the replaced handler
 * are kept in file-level variables because an X error handler takes no user data, so one box at a
 * time can be up.
 */
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>

#include "platform/x11.h"

namespace platform {

namespace {

constexpr int margin = 16;
constexpr int icon_size = 32;
constexpr int button_width = 80;
constexpr int button_height = 26;
constexpr int min_width = 240;

// The box has a connection of its own; errors on it (a focus request the
// window manager got in first, say) are no concern of the game's.
Display* box_display = nullptr;
XErrorHandler game_handler = nullptr;

// Xlib has one error handler per process, so errors from other connections arrive here too while
// the box is up. Those are passed on to the handler that was installed before; the box's own are
// dropped.
int box_error(Display* display, XErrorEvent* error) {
    if (display == box_display || !game_handler) return 0;
    return game_handler(display, error);
}

// The pixel is the closest colour the screen can give, not the exact one named. The fallback
// covers an unknown name or a full colormap.
unsigned long named_colour(Display* display, const char* name, unsigned long fallback) {
    XColor screen{};
    XColor exact{};
    if (XAllocNamedColor(display, DefaultColormap(display, DefaultScreen(display)), name, &screen, &exact))
        return screen.pixel;
    return fallback;
}

struct Box {
    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    // Also decides how the font is released at the end.
    bool font_loaded = false;  // else the server's default font, only queried
    unsigned long face = 0, ink = 0, red = 0, white = 0, shadow = 0;
    int width = 0, height = 0;
    int text_x = 0, text_y = 0;
    int button_x = 0, button_y = 0;
    bool error_icon = false;

    // The right and bottom edges are exclusive: with button_x at 80 the button takes x from 80 to
    // 159.
    bool on_button(int x, int y) const {
        return x >= button_x && x < button_x + button_width && y >= button_y && y < button_y + button_height;
    }
};

// Repaints the whole box from its background up, so it needs no record of which part was exposed.
void draw(const Box& box, const std::string& text) {
    Display* d = box.display;
    const ::Window w = box.window;
    GC gc = box.gc;
    XSetForeground(d, gc, box.face);
    XFillRectangle(d, w, gc, 0, 0, static_cast<unsigned>(box.width), static_cast<unsigned>(box.height));
    if (box.error_icon) {
        XSetForeground(d, gc, box.red);
        // X measures angles in 64ths of a degree, so this is a full circle.
        XFillArc(d, w, gc, margin, margin, icon_size, icon_size, 0, 360 * 64);
        XSetForeground(d, gc, box.white);
        XSetLineAttributes(d, gc, 3, LineSolid, CapRound, JoinRound);
        const int a = margin + 10;
        const int b = margin + icon_size - 10;
        XDrawLine(d, w, gc, a, a, b, b);
        XDrawLine(d, w, gc, a, b, b, a);
        XSetLineAttributes(d, gc, 0, LineSolid, CapButt, JoinMiter);
    }
    XSetForeground(d, gc, box.ink);
    XDrawString(d, w, gc, box.text_x, box.text_y, text.data(), static_cast<int>(text.size()));

    XSetForeground(d, gc, box.white);
    XFillRectangle(d, w, gc, box.button_x, box.button_y, button_width, button_height);
    XSetForeground(d, gc, box.shadow);
    // XDrawRectangle covers one pixel more than the width and height it is given, so the 1 taken
    // off keeps the outline within the button.
    XDrawRectangle(d, w, gc, box.button_x, box.button_y, button_width - 1, button_height - 1);
    XSetForeground(d, gc, box.ink);
    const char label[] = "OK";
    const int label_width = XTextWidth(box.font, label, 2);
    const int label_height = box.font->ascent + box.font->descent;
    // Text is placed by its baseline, hence the ascent added to the top of the centred line.
    XDrawString(d, w, gc, box.button_x + (button_width - label_width) / 2,
                box.button_y + (button_height - label_height) / 2 + box.font->ascent, label, 2);
}

// Sizes the box around its text and centres it on the screen.
void lay_out(Box& box, const std::string& text) {
    // With the icon and a font of ascent 11 and descent 2, the content is 32 high, text_x is 64,
    // text_y is 16 + 9 + 11 = 36 and the height is 106. Text 100 wide would need 180, so min_width
    // makes the box 240 wide and button_x 80.
    const int line_height = box.font->ascent + box.font->descent;
    const int text_width = XTextWidth(box.font, text.data(), static_cast<int>(text.size()));
    const int content_height = std::max(line_height, box.error_icon ? icon_size : 0);
    box.text_x = margin + (box.error_icon ? icon_size + margin : 0);
    box.text_y = margin + (content_height - line_height) / 2 + box.font->ascent;
    box.width = std::max({box.text_x + text_width + margin, button_width + 2 * margin, min_width});
    box.height = margin + content_height + margin + button_height + margin;
    box.button_x = (box.width - button_width) / 2;
    box.button_y = margin + content_height + margin;
}

void name_window(Box& box, const std::string& caption) {
    Display* d = box.display;
    XStoreName(d, box.window, caption.c_str());
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, box.window, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption.data()), static_cast<int>(caption.size()));
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    // Xlib reads format 32 data as an array of long, even where long has 64 bits; an Atom is an
    // unsigned long, so its address can be passed directly.
    XChangeProperty(d, box.window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dialog), 1);
    char name[] = "dudovado";
    char class_name[] = "Dudovado";
    XClassHint class_hint{name, class_name};
    XSetClassHint(d, box.window, &class_hint);
    // A fixed size where the window manager placed nothing else.
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        // Equal minimum and maximum ask the window manager not to offer resizing.
        hints->min_width = hints->max_width = box.width;
        hints->min_height = hints->max_height = box.height;
        XSetWMNormalHints(d, box.window, hints);
        XFree(hints);
    }
}

// True when dismissed, false when another client destroyed the box.
bool run(Box& box, const std::string& text) {
    Display* d = box.display;
    Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // With this protocol set, a window manager's close arrives as a ClientMessage instead of
    // cutting off the client.
    XSetWMProtocols(d, box.window, &delete_window, 1);
    // Selected before mapping, so that the first MapNotify and Expose are not missed.
    XSelectInput(
        d, box.window,
        ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
    // A held key then repeats only its press, so a release is a real one.
    XkbSetDetectableAutoRepeat(d, True, nullptr);
    XMapRaised(d, box.window);
    bool pressed = false;
    KeySym key_pressed = NoSymbol;
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        switch (event.type) {
        case Expose:
            // The count tells how many Expose events of the same batch still follow; one full
            // redraw at the last is enough.
            if (event.xexpose.count == 0) draw(box, text);
            break;
        case MapNotify:
            // Without a window manager nothing else gives the box the keyboard.
            XSetInputFocus(d, box.window, RevertToPointerRoot, CurrentTime);
            break;
        // The box goes on the release of a key pressed in it: the release
        // of the key that started the game does not dismiss it, and no
        // release is left over for the window behind.
        case KeyPress: {
            // Index 0 is the key without modifiers, so press and release give the same symbol even
            // if Shift changes in between.
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space) key_pressed = key;
            break;
        }
        case KeyRelease:
            if (key_pressed != NoSymbol && XLookupKeysym(&event.xkey, 0) == key_pressed) return true;
            break;
        case ButtonPress:
            if (event.xbutton.button == Button1) pressed = box.on_button(event.xbutton.x, event.xbutton.y);
            break;
        case ButtonRelease:
            // Press and release must both fall on the button; dragging off it before letting go
            // cancels the click.
            if (event.xbutton.button == Button1 && pressed && box.on_button(event.xbutton.x, event.xbutton.y))
                return true;
            pressed = false;
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == delete_window) return true;
            break;
        case DestroyNotify:
            // False tells the caller that the window is gone and must not be destroyed again.
            if (event.xdestroywindow.window == box.window) return false;
            break;
        default:
            break;
        }
    }
}

}  // namespace

bool show_x11_message_box(const std::string& text, const std::string& caption, bool error_icon) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    box_display = d;
    game_handler = XSetErrorHandler(box_error);

    Box box;
    box.display = d;
    box.error_icon = error_icon;
    const int screen = DefaultScreen(d);
    // "fixed" is built into every X server; the fonts that other boxes ask
    // for are often missing (Xvfb, a bare Xwayland).
    box.font = XLoadQueryFont(d, "fixed");
    box.font_loaded = box.font != nullptr;
    if (!box.font) box.font = XQueryFont(d, XGContextFromGC(DefaultGC(d, screen)));
    if (box.font) {
        box.face = named_colour(d, "gray85", WhitePixel(d, screen));
        box.ink = BlackPixel(d, screen);
        box.white = WhitePixel(d, screen);
        box.red = named_colour(d, "red3", BlackPixel(d, screen));
        box.shadow = named_colour(d, "gray45", BlackPixel(d, screen));
        lay_out(box, text);
        // A box larger than the screen starts at the edge instead of at a negative position.
        const int x = std::max(0, (DisplayWidth(d, screen) - box.width) / 2);
        const int y = std::max(0, (DisplayHeight(d, screen) - box.height) / 2);
        box.window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, static_cast<unsigned>(box.width),
                                         static_cast<unsigned>(box.height), 0, box.ink, box.face);
        box.gc = XCreateGC(d, box.window, 0, nullptr);
        XSetFont(d, box.gc, box.font->fid);
        name_window(box, caption);
        const bool dismissed = run(box, text);
        XFreeGC(d, box.gc);
        if (dismissed) XDestroyWindow(d, box.window);
        // A loaded font is unloaded along with its description; for the server's default font
        // there is only the description to free.
        if (box.font_loaded)
            XFreeFont(d, box.font);
        else
            XFreeFontInfo(nullptr, box.font, 1);
    }
    // Closing comes before the handler and box_display are put back, because errors still pending
    // on this connection are delivered while it closes.
    XCloseDisplay(d);
    XSetErrorHandler(game_handler);
    box_display = nullptr;
    // The font is already freed, so the pointer is only compared here. A box destroyed by another
    // client still counts as shown.
    return box.font != nullptr;
}

}  // namespace platform
