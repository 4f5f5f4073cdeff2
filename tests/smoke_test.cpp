/*
 * Pins the pass rate that the host header declares: 2000 per second.
 */
#include <gtest/gtest.h>

#include "platform/host.h"

TEST(Smoke, PassesPerSecond) { EXPECT_EQ(tb::kPassesPerSecond, 2000); }
