/*
 * Routes the platform layer's message box and address calls to handlers a test installs. The
 * handlers are globals, so one stays in force until it is replaced.
 */
#include "tests/support/fake_system.h"

#include <cstdio>
#include <utility>

namespace fake_system {

namespace {

BoxHandler box_handler;
AddressHandler address_handler;

}  // namespace

void on_message_box(BoxHandler handler) { box_handler = std::move(handler); }

void on_open_address(AddressHandler handler) { address_handler = std::move(handler); }

}  // namespace fake_system

namespace platform {

void show_message_box(const std::string& text, const std::string& caption, BoxIcon icon) {
    if (fake_system::box_handler) return fake_system::box_handler(text, caption, icon);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool open_address(const std::string& address) {
    // The handler is tested first because calling an empty std::function throws.
    return fake_system::address_handler && fake_system::address_handler(address);
}

}  // namespace platform
