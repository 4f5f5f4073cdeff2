// The window host's events: keys, text, the mouse, the window's own (shown, resized, closed),
// and full screen.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/sdl/sdl_host_impl.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/window_manager.h"
#include "platform/view_geometry.h"

namespace tb {

// Every event of the window in one place; each kind goes to its own handler.
void SdlHost::Impl::pump() {
  // Must run before the events are polled: it compares the clock with lastPump, and the keys added
  // below are paced by the result. With lastPump at 1.000 and the clock at 1.200 the gap is 0.200,
  // over kHeldUp, so this read's keys go one a look. The first read, with lastPump still -1,
  // counts as held up too.
  reading();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  // Taken after the queue is drained, so time spent handling events does not count towards the
  // next gap.
  lastPump = now();
}

void SdlHost::Impl::handle(const SDL_Event& e) {
  switch (e.type) {
    // Only a flag: the program is stopped when takeKeys() next sees it and throws HostStop.
    case SDL_QUIT: closed = true; break;
    case SDL_WINDOWEVENT: onWindowEvent(e.window); break;
    case SDL_KEYDOWN:
      keyLog.line("down %.6f %u\n", now(), e.key.timestamp);
      onKey(e.key);
      break;
    case SDL_TEXTINPUT:
      keyLog.line("text %.6f %u\n", now(), e.text.timestamp);
      onText(e.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: onMouse(e); break;
    case SDL_RENDER_TARGETS_RESET:
      fullRedraw = true;
      planner.redraw();
      break;
    case SDL_RENDER_DEVICE_RESET:
      // A device reset loses the textures as well as their contents, so the view is reset before
      // the full redraw is asked for.
      view->reset();
      fullRedraw = true;
      planner.redraw();
      break;
    default: break;
  }
}

void SdlHost::Impl::onWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: closed = true; break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      // Stays set until present() has shown a whole picture; meanwhile still() is false even if
      // the program draws nothing new.
      fullRedraw = true;
      planner.redraw();
      break;
    default: break;
  }
}

void SdlHost::Impl::onKey(const SDL_KeyboardEvent& e) {
  SdlKey k = readSdlKey(e.keysym.sym, e.keysym.scancode, e.keysym.mod);
  const bool repeat = e.repeat != 0;
  switch (k.host) {
    case HostKey::FullScreen:
      // A held key repeats, and without this test the window would flip back and forth. Repeats of
      // keys with text do go on to the program.
      if (!repeat) toggleFullScreen();
      return;
    case HostKey::Shot:
      if (!repeat) saveShot();
      return;
    case HostKey::Mute:
      if (!repeat) audio.toggleMute();
      return;
    case HostKey::None: break;
  }
  if (!k.text.empty()) {
    keys.add(std::move(k.text));
    inputArrived = true;
  }
}

// The mouse in picture coordinates, through the same 4:3 area the picture is shown in.
void SdlHost::Impl::onMouse(const SDL_Event& e) {
  int windowW = 0, windowH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(window, &windowW, &windowH);
  view->outputSize(outW, outH);
  auto at = [&](int x, int y) { return pictureFromWindow(x, y, windowW, windowH, outW, outH); };
  MouseEvent m;
  PicturePoint p;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        m.button = MouseButton::Left;
      else if (e.button.button == SDL_BUTTON_RIGHT)
        m.button = MouseButton::Right;
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        m.button = MouseButton::Middle;
      else
        return;
      m.kind = e.type == SDL_MOUSEBUTTONDOWN ? MouseEvent::Kind::Press : MouseEvent::Kind::Release;
      m.clicks = e.button.clicks;  // the second press of a double click is 2
      p = at(e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      m.kind = MouseEvent::Kind::Motion;
      p = at(e.motion.x, e.motion.y);
      break;
    default: {
      // SDL negates a flipped wheel's values: y of -1 becomes 1 notch here. A purely sideways turn
      // has y 0 and is dropped.
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) return;
      m.kind = MouseEvent::Kind::Wheel;
      m.wheel = notches;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);  // where the wheel was turned, for the menus' numbers
      p = at(x, y);
      break;
    }
  }
  m.x = p.x;
  m.y = p.y;
  // Asked once the picture coordinates are set; an event turned down is neither queued nor marked
  // as input.
  if (pointer.accept(m)) {
    mice.push_back(m);
    inputArrived = true;
  }
}

void SdlHost::Impl::onText(const char* text) {
  // One text event can hold several keys; added singly, they can be paced singly by the backlog.
  for (std::string& k : sdlTextKeys(text)) {
    keys.add(std::move(k));
    inputArrived = true;
  }
}

void SdlHost::Impl::toggleFullScreen() {
  // Tested first, because SDL's full-screen flag is not set for a window that merely covers its
  // display.
  if (ownFullScreen) {
    // Back to the window's own place, size and frame.
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, beforeFullScreen.w, beforeFullScreen.h);
    SDL_SetWindowPosition(window, beforeFullScreen.x, beforeFullScreen.y);
    ownFullScreen = false;
  } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0 && !windowManagerRuns(window)) {
    // Nobody to ask: the window itself covers its display, without a frame.
    SDL_Rect bounds{};
    // A failed display index is negative and falls back to display 0. Without bounds the window is
    // left as it was.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0) return;
    // Place and size are saved before the frame goes and the window is moved, as the way back
    // depends on them.
    SDL_GetWindowPosition(window, &beforeFullScreen.x, &beforeFullScreen.y);
    SDL_GetWindowSize(window, &beforeFullScreen.w, &beforeFullScreen.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_RaiseWindow(window);
    ownFullScreen = true;
  } else {
    // Also reached without a window manager if SDL's own full screen is already on, so that it can
    // be left again.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  fullRedraw = true;
  planner.redraw();
}

}  // namespace tb
