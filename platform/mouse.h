// The mouse, an input the old programs never had: presses, releases, motion while a button is
// held and the wheel, in picture coordinates (0 to 319 across, 0 to 199 down).
#pragma once
#include "platform/display.h"

namespace tb {

enum class MouseButton { Left, Right };

struct MouseEvent {
  enum class Kind { Press, Release, Motion, Wheel };
  Kind kind = Kind::Press;
  MouseButton button = MouseButton::Left;  // pressed, released or held (Motion)
  int x = 0;                               // picture coordinates
  int y = 0;
  int wheel = 0;  // Wheel: notches, positive away from the user (up)
  bool operator==(const MouseEvent&) const = default;
};

// True when (x, y) lies on the picture, not in the black bars around it.
inline bool onPicture(int x, int y) { return x >= 0 && x < kFrameWidth && y >= 0 && y < kFrameHeight; }

// What a host reports of its pointer: a press outside the picture (in the black bars) is left
// out, and so are the motion and the release that belong to it; motion without a button held is
// left out; the motion and the release of a press that counted are kept, brought onto the
// picture's edge when the pointer has left it.
class PointerFilter {
 public:
  // Returns false for an event the programs do not see; brings e onto the picture otherwise.
  bool accept(MouseEvent& e) {
    bool& down = e.button == MouseButton::Left ? left_ : right_;
    switch (e.kind) {
      case MouseEvent::Kind::Press:
        down = onPicture(e.x, e.y);
        return down;
      case MouseEvent::Kind::Release:
        if (!down) return false;
        down = false;
        break;
      case MouseEvent::Kind::Motion:
        if (!left_ && !right_) return false;
        e.button = left_ ? MouseButton::Left : MouseButton::Right;
        break;
      case MouseEvent::Kind::Wheel: break;
    }
    e.x = e.x < 0 ? 0 : (e.x >= kFrameWidth ? kFrameWidth - 1 : e.x);
    e.y = e.y < 0 ? 0 : (e.y >= kFrameHeight ? kFrameHeight - 1 : e.y);
    return true;
  }

 private:
  bool left_ = false;
  bool right_ = false;
};

}  // namespace tb
