#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "platform/keyboard.h"
#include "platform/png.h"
#include "platform/sdl/shots.h"
#include "platform/speaker.h"
#include "platform/view_geometry.h"

namespace tb {
namespace {

constexpr int kBatch = 16;               // passes between two looks at the clock
constexpr double kFallBehind = 0.05;     // a loop this far behind starts afresh, not in a burst
constexpr double kSlice = 0.010;         // the longest sleep between two looks at the window
constexpr double kSpin = 0.0012;         // the end of a wait is spun out, for an exact timeline
constexpr double kPumpEvery = 0.004;     // takeKeys looks for new keys at least this often
constexpr double kAudioLatency = 0.050;  // sound is rendered this long after its time on the clock
constexpr int kAudioRate = 48000;
constexpr int kAudioFrames = 1024;
constexpr int kMaxPrescaledSide = 4096;
constexpr int kDefaultWidth = 3 * 320;
constexpr int kDefaultHeight = 3 * 240;

// The key string of a key without a character of its own, or "" for keys the programs never
// see. Printable characters come from text input instead.
std::string keyString(const SDL_Keysym& k) {
  const bool shift = (k.mod & KMOD_SHIFT) != 0;
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return key::enter;
    case SDLK_ESCAPE: return key::esc;
    case SDLK_BACKSPACE: return key::backspace;
    case SDLK_TAB: return shift ? key::extended(15) : key::tab;
    case SDLK_UP: return key::up;
    case SDLK_DOWN: return key::down;
    case SDLK_LEFT: return key::left;
    case SDLK_RIGHT: return key::right;
    case SDLK_HOME: return key::home;
    case SDLK_END: return key::end;
    case SDLK_PAGEUP: return key::pageUp;
    case SDLK_PAGEDOWN: return key::pageDown;
    case SDLK_INSERT: return key::ins;
    case SDLK_DELETE: return key::del;
    default: break;
  }
  if (k.sym >= SDLK_F1 && k.sym <= SDLK_F10) return key::function(static_cast<int>(k.sym - SDLK_F1) + 1);
  // Without Num Lock the keypad is the cursor block, as on a PC.
  if ((k.mod & KMOD_NUM) == 0) {
    switch (k.scancode) {
      case SDL_SCANCODE_KP_8: return key::up;
      case SDL_SCANCODE_KP_2: return key::down;
      case SDL_SCANCODE_KP_4: return key::left;
      case SDL_SCANCODE_KP_6: return key::right;
      case SDL_SCANCODE_KP_7: return key::home;
      case SDL_SCANCODE_KP_1: return key::end;
      case SDL_SCANCODE_KP_9: return key::pageUp;
      case SDL_SCANCODE_KP_3: return key::pageDown;
      case SDL_SCANCODE_KP_0: return key::ins;
      case SDL_SCANCODE_KP_PERIOD: return key::del;
      default: break;
    }
  }
  return "";
}

// True for an OpenGL renderer that draws on the processor (Mesa's llvmpipe on a plain X
// server): SDL calls it accelerated, but the software renderer does the same work for less.
bool drawsInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_ACCELERATED) == 0) return true;
  if (std::string(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const GLubyte* raw = getString(GL_RENDERER);
  if (!raw) return false;
  std::string name(reinterpret_cast<const char*>(raw));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

struct SdlHost::Impl {
  explicit Impl(const std::string& windowTitle);
  ~Impl();

  double now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  void openWindow();
  void openAudio();
  void pump();
  void onKey(const SDL_KeyboardEvent& e);
  void onText(const char* text);
  bool frameWanted() const {
    return windowDirty || (display && (!shownAny || display->version != shownVersion));
  }
  bool frameDue(double t) const { return frameWanted() && t - lastPresent >= interval * 0.95; }
  void present();
  void dropTextures();
  void wait(double until, bool precise);
  void toggleFullScreen();
  void saveShot();
  void renderAudio(float* out, int count);
  static void SDLCALL audioCallback(void* user, Uint8* stream, int len);

  std::string title;
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string rendererName;
  bool vsync = false;
  double interval = 1.0 / 60;  // the display's refresh interval
  int maxSide = kMaxPrescaledSide;
  SDL_Texture* source = nullptr;  // the composed picture at its own size
  int sourceW = 0, sourceH = 0;
  SDL_Texture* target = nullptr;  // the picture enlarged by whole numbers
  int targetW = 0, targetH = 0;

  const Display* display = nullptr;
  std::uint64_t shownVersion = 0;
  bool shownAny = false;
  bool windowDirty = true;
  double lastPresent = -1;
  double presentCost = 0;  // how long showing a frame takes, decaying from its peaks

  bool closed = false;
  std::vector<std::string> keys;
  double lastPump = 0;
  std::uint64_t passes = 0;
  double batchBase = 0;
  std::uint64_t batchBasePasses = 0;

  SDL_AudioDeviceID device = 0;
  SpeakerTimeline timeline;
  std::unique_ptr<SpeakerSynth> synth;
  std::vector<SpeakerEntry> scratch;  // the audio thread's copy of the entries it plays
  std::uint64_t samples = 0;
  double audioBase = 0;
  bool audioStarted = false;
  std::atomic<bool> muted{false};
};

SdlHost::Impl::Impl(const std::string& windowTitle) : title(windowTitle) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  try {
    openWindow();
  } catch (...) {
    SDL_Quit();
    throw;
  }
  openAudio();
  SDL_StartTextInput();
  present();
}

SdlHost::Impl::~Impl() {
  if (device) SDL_CloseAudioDevice(device);
  dropTextures();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}

void SdlHost::Impl::openWindow() {
  auto create = [this] {
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                              kDefaultHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window, 320, 240);
  };
  create();
  // Vsync only where the refresh rate is known; otherwise frames are spaced by the clock alone.
  SDL_DisplayMode mode{};
  int refresh = 0;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0)
    refresh = mode.refresh_rate;
  if (refresh > 0) interval = 1.0 / refresh;
  Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  if (refresh > 0) accelerated |= SDL_RENDERER_PRESENTVSYNC;
  renderer = SDL_CreateRenderer(window, -1, accelerated);
  const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);  // a renderer the user asked for stays
  if (renderer && (!chosen || !*chosen) && drawsInSoftware(renderer)) {
    // A fresh window, so the software renderer does not inherit the OpenGL one's surface.
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    SDL_DestroyWindow(window);
    window = nullptr;
    create();
  }
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  rendererName = info.name ? info.name : "";
  vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  int limit = std::min(info.max_texture_width > 0 ? info.max_texture_width : kMaxPrescaledSide,
                       info.max_texture_height > 0 ? info.max_texture_height : kMaxPrescaledSide);
  maxSide = std::min(limit, kMaxPrescaledSide);
  if ((info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) maxSide = 0;  // no enlarging pass
}

void SdlHost::Impl::openAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // silence, same pacing
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = kAudioFrames;
  want.callback = &Impl::audioCallback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device) return;
  synth = std::make_unique<SpeakerSynth>(have.freq > 0 ? have.freq : kAudioRate);
  scratch.reserve(64);
  SDL_PauseAudioDevice(device, 0);
}

void SDLCALL SdlHost::Impl::audioCallback(void* user, Uint8* stream, int len) {
  static_cast<Impl*>(user)->renderAudio(reinterpret_cast<float*>(stream),
                                        len / static_cast<int>(sizeof(float)));
}

// The samples of this buffer belong to the clock kAudioLatency ago; the mapping follows the
// clock slowly and jumps only after a stall, so the device's pace never moves the timeline.
void SdlHost::Impl::renderAudio(float* out, int count) {
  const double rate = synth->sampleRate();
  const double wanted = now() - kAudioLatency;
  const double at = audioBase + static_cast<double>(samples) / rate;
  if (!audioStarted || std::abs(wanted - at) > 0.03) {
    audioBase = wanted - static_cast<double>(samples) / rate;
    audioStarted = true;
  } else {
    audioBase += (wanted - at) * 0.02;
  }
  const double t0 = audioBase + static_cast<double>(samples) / rate;
  timeline.take(t0, t0 + count / rate, scratch);
  synth->render(scratch, t0, out, count);
  if (muted.load(std::memory_order_relaxed)) std::fill(out, out + count, 0.0f);
  samples += static_cast<std::uint64_t>(count);
}

void SdlHost::Impl::pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: closed = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        else windowDirty = true;
        break;
      case SDL_KEYDOWN: onKey(e.key); break;
      case SDL_TEXTINPUT: onText(e.text.text); break;
      case SDL_RENDER_TARGETS_RESET: windowDirty = true; break;
      case SDL_RENDER_DEVICE_RESET:
        dropTextures();
        windowDirty = true;
        break;
      default: break;
    }
  }
  lastPump = now();
}

void SdlHost::Impl::onKey(const SDL_KeyboardEvent& e) {
  const SDL_Keysym& k = e.keysym;
  const bool alt = (k.mod & KMOD_ALT) != 0;
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  const bool repeat = e.repeat != 0;
  if (k.sym == SDLK_F11 || (alt && (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER))) {
    if (!repeat) toggleFullScreen();
    return;
  }
  if (ctrl && k.sym == SDLK_F5) {
    if (!repeat) saveShot();
    return;
  }
  if (ctrl && k.sym == SDLK_F8) {
    if (!repeat) muted = !muted;
    return;
  }
  std::string s = keyString(k);
  if (!s.empty()) keys.push_back(std::move(s));
}

void SdlHost::Impl::onText(const char* text) {
  for (const char* c = text; *c; ++c)
    if (*c >= 32 && *c <= 126) keys.emplace_back(1, *c);
}

void SdlHost::Impl::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  windowDirty = true;
}

void SdlHost::Impl::saveShot() {
  if (!display) return;
  std::string name = nextShotName();
  if (name.empty()) return;
  try {
    savePng(composeImage(*display), name);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: cannot save %s: %s\n", title.c_str(), name.c_str(), e.what());
  }
}

void SdlHost::Impl::dropTextures() {
  if (source) SDL_DestroyTexture(source);
  if (target) SDL_DestroyTexture(target);
  source = target = nullptr;
  sourceW = sourceH = targetW = targetH = 0;
}

// Shows the picture: composed at its own size, enlarged by whole numbers with nearest pixels,
// then fitted smoothly into the window's 4:3 area with black bars around it.
void SdlHost::Impl::present() {
  const double began = now();
  if (display && (!shownAny || display->version != shownVersion || !source)) {
    Image image = composeImage(*display);
    if (image.width > 0 && image.height > 0) {
      if (!source || image.width != sourceW || image.height != sourceH) {
        if (source) SDL_DestroyTexture(source);
        source = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, image.width,
                                   image.height);
        sourceW = source ? image.width : 0;
        sourceH = source ? image.height : 0;
        if (source) SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
      }
      if (source) SDL_UpdateTexture(source, nullptr, image.rgb.data(), image.width * 4);
    }
    shownVersion = display->version;
    shownAny = true;
  }
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  const ViewRect area = fitFourThree(outW, outH);
  const SDL_Rect dst{area.x, area.y, area.w, area.h};
  SDL_Texture* shown = source;
  if (source && maxSide > 0) {
    const Prescale f = prescaleFor(sourceW, sourceH, area, maxSide);
    const int w = sourceW * f.x, h = sourceH * f.y;
    if (!target || w != targetW || h != targetH) {
      if (target) SDL_DestroyTexture(target);
      target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
      targetW = target ? w : 0;
      targetH = target ? h : 0;
      if (target) SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
    }
    if (target && SDL_SetRenderTarget(renderer, target) == 0) {
      SDL_RenderCopy(renderer, source, nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      shown = target;
    }
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  if (shown) SDL_RenderCopy(renderer, shown, nullptr, &dst);
  SDL_RenderPresent(renderer);
  windowDirty = false;
  lastPresent = now();
  presentCost = std::max({lastPresent - began, presentCost * 0.9, vsync ? interval : 0.0});
}

// Waits until the clock reaches until, looking at the window at least every kSlice and showing
// a changed picture when the display is due for one. A precise wait ends with a short spin and
// shows no picture that could make it late.
void SdlHost::Impl::wait(double until, bool precise) {
  for (;;) {
    pump();
    if (closed) throw HostStop{0};
    double t = now();
    if (frameDue(t) && (!precise || until - t > presentCost + 0.002)) {
      present();
      t = now();
    }
    const double left = until - t;
    if (!(left > 0)) return;  // also for a time that is not a number
    if (precise && left <= kSpin) {
      while (now() < until) std::this_thread::yield();
      return;
    }
    double nap = std::min(left, kSlice);
    if (precise) nap = std::min(nap, left - kSpin);
    if (frameWanted()) {
      const double dueIn = lastPresent + interval - t;
      if (dueIn > 0) nap = std::min(nap, dueIn);
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(nap));
  }
}

SdlHost::SdlHost(const std::string& title) : impl_(std::make_unique<Impl>(title)) {}

SdlHost::~SdlHost() = default;

void SdlHost::attach(const Display* display) {
  impl_->display = display;
  impl_->windowDirty = true;
}

void SdlHost::pass() {
  Impl& h = *impl_;
  if (h.closed) throw HostStop{0};
  if (++h.passes % kBatch != 0) return;
  double due = h.batchBase + static_cast<double>(h.passes - h.batchBasePasses) / kPassesPerSecond;
  const double t = h.now();
  if (t - due > kFallBehind) {
    h.batchBase = due = t;
    h.batchBasePasses = h.passes;
  }
  h.wait(due, false);
}

double SdlHost::now() { return impl_->now(); }

void SdlHost::sleepUntil(double t) {
  Impl& h = *impl_;
  h.wait(t, true);
  // Passes after a wait start their own count: the time slept owes the loop nothing.
  h.batchBase = h.now();
  h.batchBasePasses = h.passes;
}

long SdlHost::timeOfDayHundredths() {
  const auto wall = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(wall);
  std::tm local{};
  localtime_r(&seconds, &local);
  long ms = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000);
  if (ms < 0) ms += 1000;
  const long second = std::min(local.tm_sec, 59);  // a leap second stays within the day
  return local.tm_hour * 360000L + local.tm_min * 6000L + second * 100L + ms / 10;
}

void SdlHost::takeKeys(std::vector<std::string>& out) {
  Impl& h = *impl_;
  if (h.closed) throw HostStop{0};
  if (h.now() - h.lastPump >= kPumpEvery) h.pump();
  if (h.closed) throw HostStop{0};
  for (auto& k : h.keys) out.push_back(std::move(k));
  h.keys.clear();
}

void SdlHost::speakerPlay(double start, double end, int freq) {
  // Only a device takes the timeline past its entries; without one nothing would ever leave it.
  if (impl_->device) impl_->timeline.play(start, end, freq);
}

void SdlHost::speakerStop(double t) { impl_->timeline.stop(t); }

bool SdlHost::closed() const { return impl_->closed; }

std::string SdlHost::rendererName() const { return impl_->rendererName; }

bool SdlHost::hasSound() const { return impl_->device != 0; }

}  // namespace tb
