/*
 * Pins the exact 24-bit states and the values that tb::Random yields, both from its initial state
 * and after seeding with a number of seconds.
 */
#include <gtest/gtest.h>

#include "platform/random.h"

namespace {

TEST(Random, FirstValueFromTheInitialState) {
  tb::Random rng;
  EXPECT_EQ(rng.state(), 0x50000u);
  // The value is the new state over 2^24: 0xB49EC3 / 0x1000000 = 0.7055475.
  EXPECT_NEAR(rng.random(), 0.7055475, 5e-8);
  EXPECT_EQ(rng.state(), 0xB49EC3u);
}

TEST(Random, SeedOfZeroThenFirstValue) {
  tb::Random rng;
  rng.seedRandom(0);
  EXPECT_NEAR(rng.random(), 0.7641413, 5e-8);
  EXPECT_EQ(rng.state(), 0xC39EC3u);
}

TEST(Random, SeedFromClockValues) {
  // Expected states worked out by hand from the doubles' high words.
  struct Case {
    float seconds;
    // The halves of the high word, xored, land above the low byte: 45296.49 has 0x40E61E0F, and
    // 40E6 ^ 1E0F = 5EE9 gives 0x5EE900.
    std::uint32_t seeded;
    std::uint32_t next;
  };
  // clang-format off
  const Case cases[] = {
      {45296.49f, 0x5EE900, 0x8AE3C3},  // 12:34:56.49
      {0.5f, 0x3FE000, 0x83FEC3},
      {86399.99f, 0x570A00, 0x6680C3},
  };
  // clang-format on
  for (const auto& c : cases) {
    tb::Random rng;
    rng.seedRandom(c.seconds);
    EXPECT_EQ(rng.state(), c.seeded) << c.seconds;
    rng.random();
    EXPECT_EQ(rng.state(), c.next) << c.seconds;
  }
}

TEST(Random, SeedKeepsTheLowByteAndRepeats) {
  tb::Random a;
  a.random();  // low byte now C3
  a.seedRandom(0);
  EXPECT_EQ(a.state(), 0xC3u);

  // Equal seeds repeat a sequence only from equal low bytes, as two fresh generators have.
  tb::Random b, c;
  b.seedRandom(45296.49f);
  c.seedRandom(45296.49f);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(b.random(), c.random());
}

TEST(Random, StaysBelowOne) {
  tb::Random rng;
  for (int i = 0; i < 1 << 16; ++i) {
    const float r = rng.random();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
}

}  // namespace
