// The command line is ignored.
#include "shell/main_loop.h"

int main() { return run_game(); }
