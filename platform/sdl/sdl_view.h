// The two ways the window host draws the picture: into the window's own surface through the
// sharp scaler, or with an SDL renderer; and the window, made with the way chosen for it.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/sdl/frame_composer.h"

namespace tb {

// Where the picture goes: the whole window, black around the 4:3 area.
class View {
 public:
  virtual ~View() = default;
  // The name of the way of drawing, for the benchmarks.
  virtual std::string name() const = 0;
  // Shows image; full: the whole window is to be drawn again (it was resized or uncovered);
  // changed, when known, the part of the picture that changed since the one shown before.
  virtual void show(const Image& image, bool full, const Region* changed) = 0;
  // The size of what is drawn on, in pixels (more than the window's points on a dense screen).
  virtual void outputSize(int& w, int& h) const = 0;
  // The drawing device was lost: what was kept on it must be made again.
  virtual void reset() {}
};

// The window, hidden until its way of drawing is chosen and then shown, and its view.
struct OpenedWindow {
  SDL_Window* window = nullptr;
  std::unique_ptr<View> view;
  double refresh = 0;  // seconds between two refreshes of its display; 0 when unknown
};

// Makes the window (960 x 720) titled title: a renderer where there is a graphics processor (or
// where SDL_RENDER_DRIVER names one), else the window's own surface. Throws std::runtime_error
// when neither can be made.
OpenedWindow openWindow(const std::string& title);

}  // namespace tb
