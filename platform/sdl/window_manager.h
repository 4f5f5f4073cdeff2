// Whether a window manager looks after the windows (apart, for Xlib's names).
#pragma once
#include <SDL.h>

namespace tb {

// True unless the window is on an X server without a window manager (none names itself on the
// root window, as window managers do). There SDL's full screen asks a manager that is not
// there, believes the window screen-sized and draws for a size the window never gets.
bool windowManagerRuns(SDL_Window* window);

}  // namespace tb
