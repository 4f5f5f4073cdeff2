// The pseudo-random generator: a 24-bit linear congruential state, bit for bit.
#pragma once
#include <cstdint>

namespace tb {

class Random {
 public:
  // Replaces bits 8 to 23 of the state by the xor of the two high words of x as a double.
  void seedRandom(float x);
  // Advances the state and returns it over 2^24, in [0, 1).
  float random();
  std::uint32_t state() const { return state_; }

  static constexpr std::uint32_t kInitialState = 5u << 16;

 private:
  std::uint32_t state_ = kInitialState;
};

}  // namespace tb
