// The PC speaker on SDL's audio device: the timeline of tones the program schedules, rendered
// by the audio thread a little behind the clock. The device is open only while tones sound and
// for half a second after (even paused, SDL's audio thread would wake for every buffer): pauses
// (tones of 30000 Hz) and silence open none, and the next tone that sounds opens it again, ahead
// of its time on the clock by the sound's latency. The audio thread runs at the program's own
// priority. TB_AUDIO_LOG=FILE logs the tones, the stops, the openings and closings, and each
// buffer's time on the clock.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/sdl/sdl_logs.h"
#include "platform/speaker.h"

namespace tb {

class SdlAudio {
 public:
  // start: the host clock's zero, in monotonicSeconds().
  explicit SdlAudio(double start) : start_(start) {}
  ~SdlAudio() { close(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the device; without one the speaker is silent (the program's pacing is the same).
  void open();
  // Closes the device and SDL's audio for good, and writes the log.
  void close();
  // Whether a device plays the speaker.
  bool audible() const { return audible_; }
  // Schedules a tone on the host's clock, opening the device again after a silence.
  void play(double start, double end, int freq);
  // Cuts every tone from t on.
  void stop(double t);
  // Closes the device once the last tone that sounds has been over for a while, the clock
  // reading now.
  void closeIfQuiet(double now);
  // Where the last tone scheduled ends.
  double soundEnd() const { return soundEnd_; }
  // Ctrl+F8: sound off and on; the tones still keep their times.
  void toggleMute() { muted_ = !muted_; }

 private:
  double now() const { return monotonicSeconds() - start_; }
  void openDevice();
  void closeDevice();
  void finishClosing();
  void render(float* out, int count);
  static void SDLCALL callback(void* user, Uint8* stream, int len);

  const double start_;
  bool audible_ = false;
  bool closed_ = false;
  SDL_AudioSpec spec_{};
  SDL_AudioDeviceID device_ = 0;  // open while tones sound and for a while after
  std::thread closing_;           // the last device's closing, while the program goes on
  SpeakerTimeline timeline_;
  std::unique_ptr<SpeakerStream> stream_;
  std::uint64_t samples_ = 0;
  double soundEnd_ = 0;    // where the last tone ends
  double audibleEnd_ = 0;  // and the last that sounds (not a pause)
  std::atomic<bool> muted_{false};
  int niceness_ = 0;  // the program's own priority, which the audio thread is given too
  // The tones put on the timeline and its stops (kept by the program's thread), and for each
  // buffer the clock time of its first sample and the clock seconds from sample to sample (kept
  // by the audio thread), so that a recording of the device can be checked against them.
  LogLines log_{"TB_AUDIO_LOG"};
  LogLines buffers_{"TB_AUDIO_LOG"};
};

}  // namespace tb
