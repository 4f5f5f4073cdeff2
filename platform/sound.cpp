#include "platform/sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/ascii.h"
#include "platform/fatal.h"

namespace tb {

namespace {

constexpr double kUnitSeconds = 1.0 / 400;
constexpr long kMaxUnits = 65535;
// A call arriving this soon after the last entry ended joins it without a gap, so that a
// host that oversleeps a little does not make a run of short tones drift.
constexpr double kJoinSlack = 0.005;
// A wait that the host ended late (a loaded machine, a frame shown within it), and the time the
// machine ran others while the program drew, are not the program's own: the program's time runs
// on without them, and its entries still join the last one, so the tones keep their places and
// the program catches up instead of slipping. Up to the few tens of milliseconds that the
// real-time hosts render the speaker behind their clock, the late entries still sound whole;
// beyond, the part already played is lost but the tones after it stay on time. A longer stall
// (a suspended machine) starts the next entry afresh.
constexpr double kCatchUp = 0.1;

[[noreturn]] void illegalTone() { fatalError(message::illegalFunctionCall, where::tone); }
[[noreturn]] void illegalMusic() { fatalError(message::illegalFunctionCall, where::playMusic); }

// Octave o, semitone 0 (C) to 11 (B): the whole-hertz octave-6 value halved (6 - o) times,
// rounded with halves up.
int noteFrequency(int octave, int semitone) {
  static const std::array<double, 12> top = [] {
    std::array<double, 12> hz{};
    for (int i = 0; i < 12; ++i) hz[i] = std::nearbyint(7040.0 * std::pow(2.0, (i - 9) / 12.0));
    return hz;
  }();
  return static_cast<int>(std::floor(top[semitone] / std::ldexp(1.0, 6 - octave) + 0.5));
}

// Reads a music string left to right, skipping blanks and tabs.
class MusicReader {
 public:
  explicit MusicReader(std::string_view text) : text_(text) {}
  bool more() {
    skipBlanks();
    return pos_ < text_.size();
  }
  char next() {
    skipBlanks();
    if (pos_ >= text_.size()) illegalMusic();
    return upperAscii(text_[pos_++]);
  }
  bool nextIs(char ch) {
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ch) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool digitNext() {
    skipBlanks();
    return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9';
  }
  // A number from lo to hi; a missing or out-of-range number is fatal.
  int number(int lo, int hi) {
    if (!digitNext()) illegalMusic();
    long value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      value = std::min(value * 10 + (text_[pos_] - '0'), 1000000L);
      ++pos_;
    }
    if (value < lo || value > hi) illegalMusic();
    return static_cast<int>(value);
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

Sound::Sound(Host& host) : host_(host) {}

void Sound::tone(float freq, float duration) {
  if (!std::isfinite(freq) || !std::isfinite(duration)) illegalTone();
  const float hz = std::nearbyint(freq);
  if (hz < 0 || (hz > 0 && hz < 37) || hz > 32767) illegalTone();
  if (duration < 0 || duration > 65535) illegalTone();
  if (duration == 0) {
    stop();
    return;
  }
  const float units = std::nearbyint(duration * 22.0f);
  if (units == 0) return;  // too short to sound at all
  beginCall();
  if (foreground_) waitForQueue();
  queueEntry(static_cast<int>(hz), std::min(static_cast<long>(units), kMaxUnits));
  endCall();
}

void Sound::playMusic(std::string_view text) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A to G
  MusicReader reader(text);
  bool queued = false;
  beginCall();
  while (reader.more()) {
    const char command = reader.next();
    switch (command) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G': {
        int semitone = kSemitone[command - 'A'];
        if (reader.nextIs('#') || reader.nextIs('+')) {
          if (command == 'B' || command == 'E') illegalMusic();
          ++semitone;
        } else if (reader.nextIs('-')) {
          if (command == 'C' || command == 'F') illegalMusic();
          --semitone;
        }
        const int n = reader.digitNext() ? reader.number(1, 64) : length_;
        int dots = 0;
        while (reader.nextIs('.')) ++dots;
        queueNote(noteFrequency(octave_, semitone), n, dots);
        queued = true;
        break;
      }
      case 'P':
        queueNote(0, reader.number(1, 64), 0);
        queued = true;
        break;
      case 'N': {
        const int n = reader.number(0, 84);
        queueNote(n == 0 ? 0 : noteFrequency((n - 1) / 12, (n - 1) % 12), length_, 0);
        queued = true;
        break;
      }
      case 'O': octave_ = reader.number(0, 6); break;
      case '<': octave_ = std::max(octave_ - 1, 0); break;
      case '>': octave_ = std::min(octave_ + 1, 6); break;
      case 'L': length_ = reader.number(1, 64); break;
      case 'T': tempo_ = reader.number(32, 255); break;
      case 'M':
        switch (reader.next()) {
          case 'F': foreground_ = true; break;
          case 'B': foreground_ = false; break;
          case 'N': articulation_ = 0; break;
          case 'L': articulation_ = 1; break;
          case 'S': articulation_ = 2; break;
          default: illegalMusic();
        }
        break;
      default: illegalMusic();
    }
  }
  if (queued && foreground_) waitForQueue();
  endCall();
}

void Sound::stop() {
  host_.speakerStop(host_.now());
  ends_.clear();
  lastEnd_ = -std::numeric_limits<double>::infinity();
}

void Sound::beginCall() {
  const double now = host_.now();
  const double ran = (now - returnedAt_) - std::max(0.0, host_.waitingToRun() - waitingAt_);
  programTime_ = timed_ ? std::min(programTime_ + std::max(0.0, ran), now) : now;
}

void Sound::endCall() {
  returnedAt_ = host_.now();
  wentOnAt_ = programTime_;
  waitingAt_ = host_.waitingToRun();
  timed_ = true;
}

void Sound::waitUntil(double t) {
  // A pause that ended after the program last went on (on its own time), but before it came
  // here (a loaded machine held it up), still goes to the host: the picture drawn before it is
  // shown.
  if (host_.now() < t || t > wentOnAt_) host_.sleepUntil(t);
  programTime_ = std::max(programTime_, t);
}

void Sound::queueEntry(int freq, long units) {
  if (units <= 0) return;
  auto prune = [this] {
    const double now = host_.now();
    while (!ends_.empty() && ends_.front() <= now) ends_.pop_front();
    return now;
  };
  double now = prune();
  while (ends_.size() >= kQueueSize) {
    waitUntil(ends_.front());
    now = prune();
  }
  const bool joins = programTime_ - lastEnd_ <= kJoinSlack && now - lastEnd_ <= kCatchUp;
  const double start = joins ? lastEnd_ : now;
  if (!joins) programTime_ = now;
  const double end = start + static_cast<double>(units) * kUnitSeconds;
  host_.speakerPlay(start, end, freq);
  ends_.push_back(end);
  lastEnd_ = end;
}

void Sound::queueNote(int freq, int n, int dots) {
  // 240 × 400 / (T × n) units, each dot adding half the previous addition, truncated once.
  dots = std::min(dots, 20);
  const std::int64_t numerator = 96000 * ((std::int64_t{2} << dots) - 1);
  const std::int64_t denominator = std::int64_t{tempo_} * n << dots;
  const long units = static_cast<long>(numerator / denominator);
  if (freq == 0) {
    queueEntry(0, units);
    return;
  }
  const long sounding = articulation_ == 1 ? units : articulation_ == 2 ? units * 3 / 4 : units * 7 / 8;
  queueEntry(freq, sounding);
  queueEntry(0, units - sounding);
}

}  // namespace tb
