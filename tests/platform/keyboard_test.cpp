#include <gtest/gtest.h>

#include "platform/ascii.h"
#include "platform/headless_host.h"
#include "platform/keyboard.h"

namespace {

using tb::HeadlessHost;
using tb::Keyboard;

TEST(KeyHelpers, ScanAndUpper) {
  // The arrows are character 0 and the scan codes H, P, K and M, as on a PC.
  EXPECT_EQ(tb::key::up, std::string("\0H", 2));
  EXPECT_EQ(tb::key::down, std::string("\0P", 2));
  EXPECT_EQ(tb::key::left, std::string("\0K", 2));
  EXPECT_EQ(tb::key::right, std::string("\0M", 2));
  EXPECT_EQ(tb::key::function(1), std::string("\0;", 2));
  EXPECT_EQ(tb::key::function(10), std::string("\0D", 2));
  // A typed H or M is no arrow.
  EXPECT_FALSE(tb::arrowStep("H"));
  EXPECT_FALSE(tb::arrowStep("M"));
  EXPECT_EQ(tb::arrowStep(tb::key::up).dy, -1);
  EXPECT_EQ(tb::arrowStep(tb::key::right).dx, 1);
  EXPECT_EQ(tb::upper("q"), "Q");
  EXPECT_EQ(tb::upper("aZ9 {x}"), "AZ9 {X}");
  // Only ASCII letters change: a byte of code page 437 stays as it is.
  EXPECT_EQ(tb::upper("\x84"
                      "a"),
            "\x84"
            "A");
  EXPECT_EQ(tb::lower("TBLAST \x8E"), "tblast \x8E");
}

TEST(Keyboard, PollReturnsTheOldestKeyAndNeverWaits) {
  HeadlessHost host;
  Keyboard keyboard(host);
  host.typeAt(0, "a");
  host.typeAt(0, tb::key::up);
  host.typeAt(0, "\r");
  EXPECT_EQ(keyboard.pollKey(), "a");
  const std::string up = keyboard.pollKey();
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], '\0');
  EXPECT_EQ(up[1], 'H');
  EXPECT_EQ(keyboard.pollKey(), "\r");
  EXPECT_EQ(keyboard.pollKey(), "");
  EXPECT_EQ(host.passes(), 4u);  // one pass per poll
}

TEST(Keyboard, BufferHoldsFifteenKeys) {
  HeadlessHost host;
  Keyboard keyboard(host);
  for (int i = 0; i < 20; ++i) host.typeAt(0, std::string(1, static_cast<char>('a' + i)));
  std::string read;
  for (std::string k; !(k = keyboard.pollKey()).empty();) read += k;
  EXPECT_EQ(read, "abcdefghijklmno");
}

TEST(Keyboard, FlushSwallowsKeysTypedBeforeAndDuringIt) {
  HeadlessHost host;
  Keyboard keyboard(host);
  host.typeAt(0, "a");
  host.typeAt(0.01, "b");  // inside the 30 passes (0.015 s) of the flush
  host.typeAt(0.02, "c");  // after it
  keyboard.flushKeys();
  EXPECT_EQ(host.passes(), 30u);
  std::string k;
  while ((k = keyboard.pollKey()).empty()) {}
  EXPECT_EQ(k, "c");
}

TEST(Keyboard, WaitForKeyConsumesTheKey) {
  HeadlessHost host;
  Keyboard keyboard(host);
  host.typeAt(1.0, "x");
  host.typeAt(1.0, "y");
  keyboard.waitForKey();
  EXPECT_NEAR(host.now(), 1.0, 1e-9);
  EXPECT_EQ(keyboard.pollKey(), "y");
}

TEST(Keyboard, DiscardPendingEmptiesBufferAndHost) {
  HeadlessHost host;
  Keyboard keyboard(host);
  host.typeAt(0, "a");
  keyboard.pollKey();  // nothing read yet is lost by polling: a is read here
  host.typeAt(0, "b");
  host.typeAt(0.0005, "c");
  host.sleepUntil(0.001);
  keyboard.discardPending();
  EXPECT_EQ(keyboard.pollKey(), "");
}

}  // namespace
