/*
 * Asks the X server whether a window manager has announced itself, and chains an error handler
 * ahead of the one already set; without TB_HAVE_X11 the answer is true and no handler is set.
 */
#include "platform/sdl/window_manager.h"

#ifdef TB_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace tb {

#ifdef TB_HAVE_X11
namespace {

XErrorHandler previousHandler = nullptr;

int onXError(::Display* x, XErrorEvent* e) {
  if (e->request_code == X_SendEvent && e->error_code == BadWindow) return 0;
  return previousHandler ? previousHandler(x, e) : 0;
}

}  // namespace
#endif

void passLostWakeups() {
#ifdef TB_HAVE_X11
  // Installed once only: a second XSetErrorHandler would hand back onXError as previousHandler,
  // and a forwarded error would recurse endlessly.
  static const bool installed = [] {
    previousHandler = XSetErrorHandler(onXError);
    return true;
  }();
  (void)installed;
#endif
}

bool windowManagerRuns(SDL_Window* window) {
#ifdef TB_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* x = info.info.x11.display;
  // With True no atom is created: None means no client has used the name.
  const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // A missing property also returns Success, with type None, so type and count decide.
  const bool found = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                        &after, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

}  // namespace tb
