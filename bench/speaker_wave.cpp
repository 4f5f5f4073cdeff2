// speaker_wave RATE: the window's speaker as samples, for comparing other renderings with it
// (bench/web_bench.py compares the browser's). Reads tones as lines "START END HERTZ" (seconds,
// a requested frequency) from standard input and writes the samples at RATE per second, from
// time 0 to 0.1 s after the last tone, as 32-bit floats to standard output.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/speaker.h"

int main(int argc, char** argv) {
  const int rate = argc == 2 ? std::atoi(argv[1]) : 0;
  if (rate < 8000 || rate > 384000) {
    std::fprintf(stderr, "usage: speaker_wave RATE < tones > samples.f32\n");
    return 2;
  }
  std::vector<tb::SpeakerEntry> entries;
  double start = 0, end = 0, last = 0;
  int freq = 0;
  while (std::scanf("%lf %lf %d", &start, &end, &freq) == 3) {
    entries.push_back({start, end, freq});
    if (end > last) last = end;
  }
  std::vector<float> out(static_cast<std::size_t>((last + 0.1) * rate));
  tb::SpeakerSynth synth(rate);
  synth.render(entries, 0, out.data(), static_cast<int>(out.size()));
  std::fwrite(out.data(), sizeof(float), out.size(), stdout);
  return 0;
}
