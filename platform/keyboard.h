// The keyboard: polling for key strings (and the mouse events that come between them) and the
// key helpers.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/key_offer.h"
#include "platform/keys.h"
#include "platform/mouse.h"

namespace tb {

// One thing read from the buffer: a key string, or a mouse event in its place.
struct InputEvent {
  std::string key;  // "" for a mouse event, or when nothing was waiting
  std::optional<MouseEvent> mouse;
  // A key, or a mouse button pressed: what ends a wait for "a key".
  bool endsWait() const { return !key.empty() || (mouse && mouse->kind == MouseEvent::Kind::Press); }
};

class Keyboard {
 public:
  explicit Keyboard(Host& host);

  // One pass of a polling loop: the oldest key string, or "" (never waits). Mouse events
  // ahead of the key are dropped: a screen that reads keys alone ignores the mouse.
  std::string pollKey();
  // One pass of a polling loop for a screen that takes the mouse too: the oldest key string
  // or mouse event, or nothing.
  InputEvent pollInput();
  // 30 polls whose keys and mouse events are discarded, so nothing typed or clicked ahead
  // ends a wait.
  void flushKeys();
  // Polls until a key arrives or a mouse button is pressed; that key or press is discarded.
  // What was clicked before the wait began does not end it (beginScreen).
  void waitForKey();
  // Moves keys typed on the host into the buffer (15 keys, as the BIOS held; more are dropped),
  // and its mouse events (kMouseBufferSize of them; motion joins the motion before it).
  void collect();
  // Empties the buffer and the host's pending keys and mouse events.
  void discardPending();
  // A new screen has drawn and starts to read: the mouse events that came before it are
  // dropped, and so are the motion and release of a button pressed before it and the later
  // presses of a double click begun before it, so that a click acts only where it was pressed.
  // Keys stay, as typed ahead.
  void beginScreen();
  // Says which keys the screen takes from now on; the host hears of each change.
  void offer(KeyOffer offer);
  KeyOffer offered() const { return offered_; }

  static constexpr std::size_t kBufferSize = 15;
  static constexpr std::size_t kMouseBufferSize = 64;

 private:
  // Notes the buttons of e; false for an event of a press that belongs to an earlier screen.
  bool belongsHere(const MouseEvent& e);
  Host& host_;
  std::deque<InputEvent> buffer_;  // keys and mouse events, oldest first
  std::size_t keysBuffered_ = 0;
  std::vector<std::string> incoming_;
  std::vector<MouseEvent> incomingMouse_;
  // Mouse buttons (left, right, middle) held, and those of them pressed before the screen.
  bool held_[3] = {};
  bool stale_[3] = {};
  unsigned screen_ = 0;     // counts beginScreen
  unsigned runScreen_ = 0;  // the screen where the last single press came
  KeyOffer offered_ = KeyOffer::None;
};

// Offers keys while a wait for a key, or a typed line, goes on; nothing once it is over, until
// the screen offers its own keys again.
class KeyOfferScope {
 public:
  KeyOfferScope(Keyboard& keyboard, KeyOffer offer) : keyboard_(keyboard) { keyboard_.offer(offer); }
  ~KeyOfferScope() { keyboard_.offer(KeyOffer::None); }
  KeyOfferScope(const KeyOfferScope&) = delete;
  KeyOfferScope& operator=(const KeyOfferScope&) = delete;

 private:
  Keyboard& keyboard_;
};

}  // namespace tb
