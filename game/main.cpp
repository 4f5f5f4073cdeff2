// tblast in a window; its farewell on the text screen stays on the terminal afterwards, as on DOS.
#include "game/game.h"
#include "platform/sdl/window_main.h"

int main() { return tb::runInWindow("tblast", tb::runTblast, true); }
