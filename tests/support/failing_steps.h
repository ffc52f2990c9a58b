// Makes one step of opening the window fail on purpose, as a system that
// refuses it would. Test builds that link this get it by standing in for
// the SDL and GL calls of each step; the game itself never does.
#pragma once

namespace failing_steps {

enum class Step { None, StartVideo, CreateWindow, NoDoubleBuffer, NoOffscreenFrame, CreateContext, MakeCurrent };

void fail(Step step);

}  // namespace failing_steps
