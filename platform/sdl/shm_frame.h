// The window's pixels in memory shared with the X server (MIT-SHM), on a connection of the
// host's own: a frame is sent without waiting for the server to answer (SDL's surface waits for
// a round trip on every frame); the wait, when there is one, comes only before the memory is
// drawn on again, and the server has mostly finished by then.
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tb {

class ShmFrame {
 public:
  // The frame of window, or nullptr where there is none to be had (not X, no shared memory, a
  // visual whose pixels are not 0xRRGGBB in 32 bits; SDL's DirectColor windows keep the colours
  // as they are, as its own surface relies on): the window's own surface is used then.
  static std::unique_ptr<ShmFrame> open(SDL_Window* window);
  virtual ~ShmFrame() = default;
  // The pixels of a w x h frame (0xRRGGBB, pitch pixels a row), made anew when the size
  // changes (*fresh set then: nothing of the last frame is in it); nullptr when it cannot be.
  virtual std::uint32_t* pixels(int w, int h, std::size_t& pitch, bool* fresh) = 0;
  // Sends the rectangle of the frame to the window.
  virtual void send(int x, int y, int w, int h) = 0;
};

}  // namespace tb
