// The music language: the bytes as playMusic strings on the headless host, one string per run
// of bytes between NUL bytes, on one Sound whose state carries over from string to string.
// "Illegal function call" is the one fatal error a string may end in; the virtual time spent
// must stay within what the notes can last.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support.h"
#include "platform/fatal.h"
#include "platform/headless_host.h"
#include "platform/sound.h"

namespace {

// The longest entry one byte can add: a whole note with many dots at tempo 32 is a little
// under 2 × 240 / 32 = 15 seconds.
constexpr double kSecondsPerByte = 15.0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tb::HeadlessHost host;
  tb::Sound sound(host);
  try {
    for (std::size_t start = 0; start <= bytes.size();) {
      const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
      sound.playMusic(bytes.substr(start, end - start));
      start = end + 1;
    }
  } catch (const tb::FatalError& e) {
    if (e.text != tb::message::illegalFunctionCall) tbfuzz::fault("playMusic: unexpected \"" + e.text + "\"");
  }
  const double bound = kSecondsPerByte * static_cast<double>(size) + 1.0;
  if (!(host.now() <= bound)) tbfuzz::fault("playMusic: the virtual clock ran to " + std::to_string(host.now()));
  for (const tb::ToneRecord& t : host.sounds()) {
    if (!(t.duration > 0 && t.start >= 0 && t.start + t.duration <= bound))
      tbfuzz::fault("playMusic: a tone outside its time: " + std::to_string(t.start) + " + " +
                    std::to_string(t.duration));
    if (t.freq < 0 || t.freq > 32767) tbfuzz::fault("playMusic: a tone of " + std::to_string(t.freq) + " Hz");
  }
  return 0;
}
