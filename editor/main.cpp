// pixsmith in a window.
#include "editor/pixsmith.h"
#include "platform/sdl/window_main.h"

int main() { return tb::runInWindow("pixsmith", tb::runPixsmith, false); }
