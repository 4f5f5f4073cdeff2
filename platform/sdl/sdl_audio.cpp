#include "platform/sdl/sdl_audio.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/resource.h>

#include <cerrno>
#include <unistd.h>
#endif

namespace tb {
namespace {

constexpr double kLatency = 0.050;  // sound is rendered this long after its time on the clock
constexpr int kRate = 48000;
constexpr int kFrames = 1024;
constexpr double kQuietBeforeClose = 0.5;

}  // namespace

void SdlAudio::open() {
#if defined(__linux__)
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, 0);
  if (errno == 0) niceness_ = nice;
#endif
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // silence, same pacing
  spec_.freq = kRate;
  spec_.format = AUDIO_F32SYS;
  spec_.channels = 1;
  spec_.samples = kFrames;
  spec_.callback = &SdlAudio::callback;
  spec_.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &spec_, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) return;
  audible_ = true;
  spec_.freq = have.freq > 0 ? have.freq : kRate;  // opened again at the same rate
  stream_ = std::make_unique<SpeakerStream>(spec_.freq, kLatency);
  log_.line("# rate %d float32 mono monotonic %.6f\n", stream_->sampleRate(), start_);
  // Played from the start (a device held open but paused would write silence of its own), and
  // closed at the program's first wait unless a tone that sounds comes first.
  audibleEnd_ = -kQuietBeforeClose;
  SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::close() {
  if (closed_) return;
  closed_ = true;
  finishClosing();
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  // No thread of SDL's left to wake the window's event wait once the window is gone.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  writeLog("TB_AUDIO_LOG", {&log_, &buffers_});
}

void SdlAudio::play(double start, double end, int freq) {
  if (!audible_ || closed_) return;
  soundEnd_ = std::max(soundEnd_, end);
  log_.line("tone %.9f %.9f %d\n", start, end, freq);
  // Silence (a pause is a tone of 30000 Hz) opens no device. Only a device takes the timeline
  // past its entries; without one nothing would ever leave it.
  const bool sounds = tb::audible(freq, spec_.freq);
  if (sounds) audibleEnd_ = std::max(audibleEnd_, end);
  if (!device_ && sounds) openDevice();
  if (!device_) return;
  timeline_.play(start, end, freq);
}

void SdlAudio::stop(double t) {
  timeline_.stop(t);
  log_.line("stop %.9f\n", t);
}

void SdlAudio::closeIfQuiet(double now) {
  if (device_ && now > audibleEnd_ + kQuietBeforeClose) closeDevice();
}

// Opens the sound device again for a tone after a silence; the stream starts afresh at the clock.
void SdlAudio::openDevice() {
  finishClosing();  // one device at a time: SDL is never asked to open one while it closes another
  device_ = SDL_OpenAudioDevice(nullptr, 0, &spec_, nullptr, 0);
  if (!device_) return;
  log_.line("open %.9f\n", now());
  SDL_PauseAudioDevice(device_, 0);
}

// SDL lets the device drain for two buffers before it closes (some 50 ms): the program goes on
// meanwhile, on its own thread, instead of stopping that long half a second after every sound.
void SdlAudio::closeDevice() {
  finishClosing();
  const SDL_AudioDeviceID device = device_;
  device_ = 0;
  log_.line("close %.9f\n", now());
  closing_ = std::thread([device] { SDL_CloseAudioDevice(device); });
}

void SdlAudio::finishClosing() {
  if (closing_.joinable()) closing_.join();
}

void SDLCALL SdlAudio::callback(void* user, Uint8* stream, int len) {
#if defined(__linux__)
  // SDL raises its audio thread to the highest priority it may (nice -20 where it can). Where
  // the kernel shares the processor between programs (autogroups, a desktop's cgroups), the
  // program's share then goes almost all to that thread, and on a loaded machine the program's
  // own thread waits up to a second to run: pictures and tones stop. The thread renders a
  // buffer in microseconds, 50 ms ahead: the program's own priority serves it.
  thread_local bool settled = false;
  if (!settled) {
    settled = true;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), static_cast<SdlAudio*>(user)->niceness_);
  }
#endif
  static_cast<SdlAudio*>(user)->render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

void SdlAudio::render(float* out, int count) {
  const SpeakerStream::Buffer buffer = stream_->render(timeline_, now(), out, count);
  if (muted_.load(std::memory_order_relaxed)) std::fill(out, out + count, 0.0f);
  buffers_.line("buffer %llu %.9f %.12f\n", static_cast<unsigned long long>(samples_), buffer.start, buffer.step);
  samples_ += static_cast<std::uint64_t>(count);
}

}  // namespace tb
