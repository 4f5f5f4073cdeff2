#include "platform/keyboard.h"

#include <optional>
#include <utility>

namespace tb {

Keyboard::Keyboard(Host& host) : host_(host) {}

std::string Keyboard::pollKey() {
  host_.pass();
  collect();
  while (!buffer_.empty() && buffer_.front().mouse) buffer_.pop_front();
  if (buffer_.empty()) return "";
  std::string key = std::move(buffer_.front().key);
  buffer_.pop_front();
  --keysBuffered_;
  return key;
}

InputEvent Keyboard::pollInput() {
  host_.pass();
  collect();
  if (buffer_.empty()) return {};
  InputEvent event = std::move(buffer_.front());
  buffer_.pop_front();
  if (!event.mouse) --keysBuffered_;
  return event;
}

void Keyboard::flushKeys() {
  for (int i = 0; i < 30; ++i) pollKey();
  // The clicks after the last key of the buffer.
  while (!buffer_.empty() && buffer_.front().mouse) buffer_.pop_front();
}

void Keyboard::offer(KeyOffer offer) {
  if (offer == offered_) return;
  offered_ = offer;
  host_.offerKeys(offer);
}

void Keyboard::waitForKey() {
  beginScreen();
  KeyOfferScope scope(*this, KeyOffer::AnyKey);
  while (!pollInput().endsWait()) {}
}

void Keyboard::collect() {
  incoming_.clear();
  host_.takeKeys(incoming_);
  for (auto& key : incoming_) {
    // A full buffer drops further keys, as the BIOS did.
    if (keysBuffered_ >= kBufferSize) continue;
    buffer_.push_back(InputEvent{std::move(key), std::nullopt});
    ++keysBuffered_;
  }
  incoming_.clear();
  incomingMouse_.clear();
  host_.takeMouse(incomingMouse_);
  for (const MouseEvent& e : incomingMouse_) {
    if (!belongsHere(e)) continue;
    // A drag reports the pointer far more often than a program looks: only where it got to
    // since the last look counts.
    const bool moved = e.kind == MouseEvent::Kind::Motion || e.kind == MouseEvent::Kind::Hover;
    if (moved && !buffer_.empty() && buffer_.back().mouse && buffer_.back().mouse->kind == e.kind) {
      buffer_.back().mouse = e;
      continue;
    }
    if (buffer_.size() - keysBuffered_ >= kMouseBufferSize) continue;
    buffer_.push_back(InputEvent{"", e});
  }
  incomingMouse_.clear();
}

bool Keyboard::belongsHere(const MouseEvent& e) {
  if (e.kind == MouseEvent::Kind::Wheel) return true;
  const auto b = static_cast<std::size_t>(e.button);
  switch (e.kind) {
    case MouseEvent::Kind::Press:
      held_[b] = true;
      // The second press of a double click belongs where the first one was pressed.
      stale_[b] = e.clicks > 1 && runScreen_ != screen_;
      if (e.clicks <= 1) runScreen_ = screen_;
      return !stale_[b];
    case MouseEvent::Kind::Release: {
      const bool here = held_[b] && !stale_[b];
      held_[b] = stale_[b] = false;
      return here;
    }
    case MouseEvent::Kind::Motion:
      for (std::size_t i = 0; i < 3; ++i)
        if (held_[i] && !stale_[i]) return true;
      return false;
    case MouseEvent::Kind::Wheel:
    case MouseEvent::Kind::Hover: break;
  }
  return true;
}

void Keyboard::beginScreen() {
  collect();
  std::erase_if(buffer_, [](const InputEvent& e) { return e.mouse.has_value(); });
  for (std::size_t i = 0; i < 3; ++i) stale_[i] = held_[i];
  ++screen_;
}

void Keyboard::discardPending() {
  collect();
  buffer_.clear();
  keysBuffered_ = 0;
}

}  // namespace tb
