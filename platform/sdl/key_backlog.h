// The key strings the window host has read and the program has not taken yet. A machine busy
// elsewhere can hold the host's thread up for a second while the person types on: the keys then
// come in one read, all at once, though typed while the program would have taken them one by
// one. Those go to the program one a look, so that a burst the machine made never overflows the
// program's keyboard buffer. Keys read in good time go all at once (typed ahead while the
// program did not look, they overflow the buffer as they always did).
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tb {

class KeyBacklog {
 public:
  // Reads of the window this far apart mean the thread was held up: the host reads it every
  // few milliseconds while the program runs. A key that ends a resting sleep (up to 0.5 s) counts
  // as held up too, which only hands a burst over one key a pass: no key is lost or late by it.
  static constexpr double kHeldUp = 0.15;

  // The window's events are read at time t, the read before having been at lastRead; the keys
  // added until the next read came in this one.
  void reading(double t, double lastRead) { heldUp_ = t - lastRead >= kHeldUp; }
  void add(std::string key) {
    keys_.push_back(std::move(key));
    // Everything waiting goes one a look, the keys before these in their order too.
    if (heldUp_) paced_ = keys_.size();
  }
  // Moves the keys the program takes at this look to out: all of them, or the oldest alone
  // while keys that came in a held-up read wait.
  void take(std::vector<std::string>& out) {
    if (keys_.empty()) return;
    if (paced_ == 0) {
      for (auto& k : keys_) out.push_back(std::move(k));
      keys_.clear();
      return;
    }
    out.push_back(std::move(keys_.front()));
    keys_.erase(keys_.begin());
    --paced_;
  }
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }

 private:
  std::vector<std::string> keys_;
  std::size_t paced_ = 0;  // keys at the front that go one a look
  bool heldUp_ = false;
};

}  // namespace tb
