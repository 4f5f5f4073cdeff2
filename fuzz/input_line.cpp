// The input line's conversions: the bytes typed as keys into inputText (on the graphics screen)
// and inputNumber (on the text screen) of a headless Platform, then read by parseNumberPrefix.
// The first byte picks where the line starts; each further byte is a key, and a NUL byte with
// the byte after it is an extended key (arrows, Home, End, Ins, Del ...). Two Enters end the
// keys, so a bad last line is followed by an empty one, which always converts. No fatal error
// may come out of the input line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/support.h"
#include "platform/headless_host.h"
#include "platform/input_line.h"
#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/platform.h"

namespace {

// Hands out the keys one per poll, so that none is lost to a full keyboard buffer, and
// reports a fault when the program still polls long after the last key.
class FeedHost : public tb::HeadlessHost {
 public:
  explicit FeedHost(const std::vector<std::string>& keys) : keys_(keys) {}
  void takeKeys(std::vector<std::string>& out) override {
    HeadlessHost::takeKeys(out);
    if (next_ < keys_.size()) out.push_back(keys_[next_++]);
  }
  void pass() override {
    HeadlessHost::pass();
    if (next_ == keys_.size() && ++idle_ > kIdlePasses)
      tbfuzz::fault("the input line still waits after its last Enter");
  }

 private:
  static constexpr int kIdlePasses = 1000;
  const std::vector<std::string>& keys_;
  std::size_t next_ = 0;
  int idle_ = 0;
};

std::vector<std::string> keysOf(std::string_view bytes) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0' && i + 1 < bytes.size())
      keys.push_back(tb::key::extended(bytes[++i]));
    else
      keys.emplace_back(1, bytes[i]);
  }
  keys.push_back(tb::key::enter);
  keys.push_back(tb::key::enter);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int place = size > 0 ? data[0] : 0;
  const float row = static_cast<float>(1 + place % 25);
  const float column = static_cast<float>(1 + place / 25 * 3);
  const std::vector<std::string> keys = keysOf(bytes.substr(size > 0 ? 1 : 0));

  {
    FeedHost host(keys);
    tb::Platform platform(host);
    platform.screen.setGraphicsScreen();
    platform.screen.setTextColour(23);
    platform.screen.locate(row, column);
    const std::string text = platform.input.inputText();
    if (text.size() > tb::InputLine::kMaxLength) tbfuzz::fault("inputText: a text longer than a line");
  }
  {
    FeedHost host(keys);
    tb::Platform platform(host);
    platform.screen.locate(row, column);
    const float number = platform.input.inputNumber();
    if (!std::isfinite(number)) tbfuzz::fault("inputNumber: " + std::to_string(number));
  }

  std::size_t used = 0;
  const float value = tb::parseNumberPrefix(bytes, &used);
  if (used > bytes.size()) tbfuzz::fault("parseNumberPrefix: took more characters than there are");
  if (!std::isfinite(value) || (used == 0 && value != 0)) tbfuzz::fault("parseNumberPrefix: " + std::to_string(value));
  return 0;
}
