#include "platform/keyboard.h"

namespace tb {

std::string scanOf(const std::string& key) { return key.size() >= 2 ? key.substr(1, 1) : ""; }

std::string upper(const std::string& text) {
  std::string result = text;
  for (char& ch : result)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return result;
}

Keyboard::Keyboard(Host& host) : host_(host) {}

std::string Keyboard::pollKey() {
  host_.pass();
  collect();
  if (buffer_.empty()) return "";
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  return key;
}

void Keyboard::flushKeys() {
  for (int i = 0; i < 30; ++i) pollKey();
}

void Keyboard::waitForKey() {
  while (pollKey().empty()) {
  }
}

void Keyboard::collect() {
  incoming_.clear();
  host_.takeKeys(incoming_);
  for (auto& key : incoming_) {
    // A full buffer drops further keys, as the BIOS did.
    if (buffer_.size() < kBufferSize) buffer_.push_back(std::move(key));
  }
  incoming_.clear();
}

void Keyboard::discardPending() {
  collect();
  buffer_.clear();
}

}  // namespace tb
