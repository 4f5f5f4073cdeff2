// The mouse, an input the old programs never had: presses, releases, motion while a button is
// held, motion with none (hover) and the wheel, in picture coordinates (0 to 319 across, 0 to
// 199 down).
#pragma once
#include "platform/display.h"

namespace tb {

enum class MouseButton { Left, Right, Middle };

struct MouseEvent {
  // Hover: the pointer moved with no button held; a screen that only clicks ignores it.
  enum class Kind { Press, Release, Motion, Wheel, Hover };
  Kind kind = Kind::Press;
  MouseButton button = MouseButton::Left;  // pressed, released or held (Motion)
  int x = 0;                               // picture coordinates
  int y = 0;
  int wheel = 0;   // Wheel: notches, positive away from the user (up)
  int clicks = 1;  // Press: 2 for the second press of a double click, 3 for a third ...
  bool operator==(const MouseEvent&) const = default;
};

// True when (x, y) lies on the picture, not in the black bars around it.
inline bool onPicture(int x, int y) { return x >= 0 && x < kFrameWidth && y >= 0 && y < kFrameHeight; }

// What a host reports of its pointer: a press outside the picture (in the black bars) is left
// out, and so are the motion and the release that belong to it; motion without a button held
// becomes a hover, kept on the picture and left out in the bars; the motion and the release of a press that counted are kept, brought onto the
// picture's edge when the pointer has left it. The wheel is kept wherever the pointer is. A
// double click whose first press was left out starts afresh on the picture (clicks 1).
class PointerFilter {
 public:
  // Returns false for an event the programs do not see; brings e onto the picture otherwise.
  bool accept(MouseEvent& e) {
    bool& down = e.button == MouseButton::Left ? left_ : (e.button == MouseButton::Right ? right_ : middle_);
    switch (e.kind) {
      case MouseEvent::Kind::Press:
        down = onPicture(e.x, e.y);
        if (e.clicks <= 1) runLeftOut_ = !down;
        if (down && runLeftOut_) {
          e.clicks = 1;
          runLeftOut_ = false;
        }
        return down;
      case MouseEvent::Kind::Release:
        if (!down) return false;
        down = false;
        break;
      case MouseEvent::Kind::Motion:
        if (!left_ && !right_ && !middle_) {
          e.kind = MouseEvent::Kind::Hover;
          e.button = MouseButton::Left;
          return onPicture(e.x, e.y);
        }
        e.button = left_ ? MouseButton::Left : (right_ ? MouseButton::Right : MouseButton::Middle);
        break;
      case MouseEvent::Kind::Wheel:
      case MouseEvent::Kind::Hover: break;
    }
    e.x = e.x < 0 ? 0 : (e.x >= kFrameWidth ? kFrameWidth - 1 : e.x);
    e.y = e.y < 0 ? 0 : (e.y >= kFrameHeight ? kFrameHeight - 1 : e.y);
    return true;
  }

 private:
  bool left_ = false;
  bool right_ = false;
  bool middle_ = false;
  bool runLeftOut_ = false;  // the first press of the clicks in a row fell in the bars
};

// Counts the presses of a double click for a host whose events do not (a browser's pointer
// events): a press of the same button within half a second of the one before, and within two
// picture pixels of it, is one more click of the same run.
class ClickCounter {
 public:
  // Sets e.clicks for a press at host time now (seconds).
  void count(MouseEvent& e, double now) {
    if (e.kind != MouseEvent::Kind::Press) return;
    const bool again = clicks_ > 0 && e.button == last_.button && now - at_ <= 0.5 && e.x - last_.x <= 2 &&
                       last_.x - e.x <= 2 && e.y - last_.y <= 2 && last_.y - e.y <= 2;
    clicks_ = again ? clicks_ + 1 : 1;
    e.clicks = clicks_;
    last_ = e;
    at_ = now;
  }

 private:
  MouseEvent last_;
  double at_ = 0;
  int clicks_ = 0;
};

}  // namespace tb
