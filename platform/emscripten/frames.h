// How the browser calls the game: once per frame of the page, from the
// game's entry point, and not at all while the game has nothing to do.
#pragma once

namespace platform {

// After a pass that left the picture current: where no message is
// waiting, the browser's frame calls stop until the page hears of
// something for the game (input, a change of the viewport, the page shown
// again), and then go on.
void sleep_until_news();

}  // namespace platform
