// Whether a window manager looks after the windows, and an X error let pass (apart, for Xlib's
// names).
#pragma once
#include <SDL.h>

namespace tb {

// True unless the window is on an X server without a window manager (none names itself on the
// root window, as window managers do). There SDL's full screen asks a manager that is not
// there, believes the window screen-sized and draws for a size the window never gets.
bool windowManagerRuns(SDL_Window* window);

// Lets pass the one X error that SDL's own wake-up of its event wait can meet (an event sent to
// the window on SDL's second connection as the window goes away: BadWindow), which Xlib would
// otherwise turn into an exit with status 1 when that connection closes. Other errors go on to
// the handler before.
void passLostWakeups();

}  // namespace tb
