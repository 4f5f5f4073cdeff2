#include "platform/random.h"

#include <cstring>

namespace tb {

namespace {
constexpr std::uint32_t kMultiplier = 0xFD43FD;
constexpr std::uint32_t kIncrement = 0xC39EC3;
constexpr std::uint32_t kMask = 0xFFFFFF;
}  // namespace

void Random::seedRandom(float x) {
  // The seed is mixed from the double's two high 16-bit words, so only the sign, exponent
  // and leading mantissa bits of the clock value matter; the low byte of the state survives.
  double wide = x;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &wide, sizeof bits);
  const auto high = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
  const auto next = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
  state_ = (state_ & 0xFF) | ((high ^ next) << 8);
}

float Random::random() {
  // Wraps in 32 bits first; only the low 24 bits are kept, so the wrap does not matter.
  state_ = (state_ * kMultiplier + kIncrement) & kMask;
  // A 24-bit value over 2^24 is exact in single precision.
  return static_cast<float>(state_) / 16777216.0f;
}

}  // namespace tb
