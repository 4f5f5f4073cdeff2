#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/notice_line.h"
#include "platform/pacing.h"
#include "platform/png.h"
#include "platform/pointer_map.h"
#include "platform/sdl/display_check.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/shots.h"
#include "platform/sdl/window_manager.h"
#include "platform/sharp_scaler.h"
#include "platform/speaker.h"
#include "platform/view_geometry.h"

namespace tb {
namespace {

constexpr double kPumpEvery = 0.004;     // the window's events are read at least this often
// The longest sleep on the window's events, so that a wake-up gone astray holds a key up no
// longer than this.
constexpr double kLongestSleep = 0.1;
constexpr double kAudioLatency = 0.050;  // sound is rendered this long after its time on the clock
constexpr int kAudioRate = 48000;
constexpr int kAudioFrames = 1024;
// After this long without a tone the audio device is closed: even paused, SDL's audio thread
// would wake for every buffer. The next tone opens it again, ahead of its time on the clock by
// the sound's latency.
constexpr double kQuietBeforeClose = 2.0;
constexpr int kMaxPrescaledSide = 4096;
constexpr int kDefaultWidth = 3 * 320;
constexpr int kDefaultHeight = 3 * 240;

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


// True when the machine has a graphics processor to draw with: a render node of the kernel's
// direct rendering manager. Without one, OpenGL would only be Mesa drawing on the processor,
// and merely trying it maps some 60 MB of libraries and starts a thread per core.
bool hasRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

timespec monotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts;
}

double secondsOf(const timespec& ts) { return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9; }

// The lines of a log that a test asks for by naming its file in an environment variable. They
// are kept in memory and written when the host closes, so that a slow disk never holds up the
// program's timing; each is kept by one thread.
class LogLines {
 public:
  explicit LogLines(const char* variable) : on_(std::getenv(variable) && *std::getenv(variable)) {
    if (on_) text_.reserve(1 << 20);
  }
  explicit operator bool() const { return on_; }
  const std::string& text() const { return text_; }

  template <typename... Args>
  void line(const char* format, Args... args) {
    if (!on_) return;
    char text[192];
    const int n = std::snprintf(text, sizeof text, format, args...);
    if (n > 0) text_.append(text, std::min(static_cast<std::size_t>(n), sizeof text - 1));
  }

 private:
  bool on_;
  std::string text_;
};

// Writes the parts, in order, to the file that variable names, if it names one.
void writeLog(const char* variable, std::initializer_list<const LogLines*> parts) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return;
  std::FILE* f = std::fopen(path, "w");
  bool ok = f != nullptr;
  for (const LogLines* part : parts)
    if (ok) ok = std::fwrite(part->text().data(), 1, part->text().size(), f) == part->text().size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", variable, path);
}

// Where the picture goes: the whole window, black around the 4:3 area.
class View {
 public:
  virtual ~View() = default;
  // The name of the way of drawing, for the benchmarks.
  virtual std::string name() const = 0;
  // Shows image; full: the whole window is to be drawn again (it was resized or uncovered). The
  // view may swap the image with one it keeps: the caller composes the next picture over it.
  virtual void show(Image& image, bool full) = 0;
  // The size of what is drawn on, in pixels (more than the window's points on a dense screen).
  virtual void outputSize(int& w, int& h) const = 0;
  // The drawing device was lost: what was kept on it must be made again.
  virtual void reset() {}
};

// Draws into the window's own surface with the one-pass sharp-bilinear scaler: on a machine
// without a graphics processor this is the cheapest way to the screen (one scaled pass, one copy
// to the X server through shared memory), and only the rows that changed are drawn and sent.
class SurfaceView : public View {
 public:
  explicit SurfaceView(SDL_Window* window) : window_(window) {
    if (!SDL_GetWindowSurface(window_))
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  }
  std::string name() const override { return "window surface"; }
  void outputSize(int& w, int& h) const override { SDL_GetWindowSizeInPixels(window_, &w, &h); }

  void show(Image& image, bool full) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || image.width <= 0 || image.height <= 0) return;
    if (surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_) full = true;
    surface_ = surface;
    surfaceW_ = surface->w;
    surfaceH_ = surface->h;
    const ViewRect area = fitFourThree(surface->w, surface->h);
    if (!scaler_.plannedFor(image.width, image.height, area.w, area.h)) {
      scaler_.plan(image.width, image.height, area.w, area.h, kMaxPrescaledSide);
      full = true;
    }
    int top = 0, bottom = image.height;
    if (!full && last_.width == image.width && last_.height == image.height) {
      // Only the rows that differ from the picture last shown.
      const auto rowBytes = static_cast<std::size_t>(image.width) * sizeof(std::uint32_t);
      auto row = [&](const Image& im, int y) { return im.rgb.data() + static_cast<std::size_t>(y * im.width); };
      while (top < image.height && std::memcmp(row(image, top), row(last_, top), rowBytes) == 0) ++top;
      while (bottom > top && std::memcmp(row(image, bottom - 1), row(last_, bottom - 1), rowBytes) == 0) --bottom;
      if (top == bottom) return;
    } else {
      full = true;
    }
    std::swap(last_, image);  // the picture shown is kept to compare the next one with
    const Image& shown = last_;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (full) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const auto [first, last] = full ? std::make_pair(0, area.h) : scaler_.rowsReached(top, bottom);
    draw(surface, area, shown, first, last);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (full) {
      SDL_UpdateWindowSurface(window_);
    } else {
      const SDL_Rect band{area.x, area.y + first, area.w, last - first};
      SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    }
  }

 private:
  void draw(SDL_Surface* surface, const ViewRect& area, const Image& image, int first, int last) {
    if (last <= first) return;
    const Uint32 format = surface->format->format;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const auto pitch = static_cast<std::size_t>(surface->pitch);
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
      auto* out = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(area.y + first) * pitch) + area.x;
      scaler_.scaleRows(image.rgb.data(), first, last, out, pitch / sizeof(std::uint32_t));
      return;
    }
    // Any other layout of the window's pixels: scaled as 0xRRGGBB, then converted.
    band_.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(last - first));
    scaler_.scaleRows(image.rgb.data(), first, last, band_.data(), static_cast<std::size_t>(area.w));
    const int bytes = surface->format->BytesPerPixel;
    SDL_ConvertPixels(area.w, last - first, SDL_PIXELFORMAT_RGB888, band_.data(), area.w * 4, format,
                      pixels + static_cast<std::size_t>(area.y + first) * pitch + static_cast<std::size_t>(area.x * bytes),
                      surface->pitch);
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int surfaceW_ = 0, surfaceH_ = 0;
  SharpScaler scaler_;
  Image last_;
  std::vector<std::uint32_t> band_;
};

// Draws with an SDL renderer, for a graphics processor (or a renderer asked for by name in
// SDL_RENDER_DRIVER): the picture is uploaded at its own size, enlarged by whole numbers with
// nearest pixels into a second texture, then fitted smoothly into the 4:3 area.
class RendererView : public View {
 public:
  explicit RendererView(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    name_ = info.name ? info.name : "";
    const int limit = std::min(info.max_texture_width > 0 ? info.max_texture_width : kMaxPrescaledSide,
                               info.max_texture_height > 0 ? info.max_texture_height : kMaxPrescaledSide);
    maxSide_ = std::min(limit, kMaxPrescaledSide);
    if ((info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) maxSide_ = 0;  // no enlarging pass
  }
  ~RendererView() override {
    reset();
    SDL_DestroyRenderer(renderer_);
  }
  std::string name() const override { return name_; }
  void outputSize(int& w, int& h) const override { SDL_GetRendererOutputSize(renderer_, &w, &h); }

  void reset() override {
    if (source_) SDL_DestroyTexture(source_);
    if (target_) SDL_DestroyTexture(target_);
    source_ = target_ = nullptr;
    sourceW_ = sourceH_ = targetW_ = targetH_ = 0;
  }

  void show(Image& image, bool) override {
    if (image.width > 0 && image.height > 0) {
      if (!source_ || image.width != sourceW_ || image.height != sourceH_) {
        if (source_) SDL_DestroyTexture(source_);
        source_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, image.width,
                                    image.height);
        sourceW_ = source_ ? image.width : 0;
        sourceH_ = source_ ? image.height : 0;
        if (source_) SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest);
      }
      if (source_) SDL_UpdateTexture(source_, nullptr, image.rgb.data(), image.width * 4);
    }
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const ViewRect area = fitFourThree(outW, outH);
    const SDL_Rect dst{area.x, area.y, area.w, area.h};
    SDL_Texture* shown = source_;
    if (source_ && maxSide_ > 0) {
      const Prescale f = prescaleFor(sourceW_, sourceH_, area, maxSide_);
      const int w = sourceW_ * f.x, h = sourceH_ * f.y;
      if (!target_ || w != targetW_ || h != targetH_) {
        if (target_) SDL_DestroyTexture(target_);
        target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, w, h);
        targetW_ = target_ ? w : 0;
        targetH_ = target_ ? h : 0;
        if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
      }
      if (target_ && SDL_SetRenderTarget(renderer_, target_) == 0) {
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        shown = target_;
      }
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (shown) SDL_RenderCopy(renderer_, shown, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
  std::string name_;
  int maxSide_ = kMaxPrescaledSide;
  SDL_Texture* source_ = nullptr;  // the composed picture at its own size
  int sourceW_ = 0, sourceH_ = 0;
  SDL_Texture* target_ = nullptr;  // the picture enlarged by whole numbers
  int targetW_ = 0, targetH_ = 0;
};

}  // namespace

struct SdlHost::Impl {
  explicit Impl(const std::string& windowTitle);
  ~Impl();

  double now() const { return secondsOf(monotonicNow()) - start; }
  void openWindow();
  void openAudio();
  void openDevice();
  void closeDevice();
  void pump();
  void pumpIfDue() {
    if (now() - lastPump >= kPumpEvery) pump();
  }
  void onWindowEvent(const SDL_WindowEvent& e);
  void onKey(const SDL_KeyboardEvent& e);
  void onText(const char* text);
  void onMouse(const SDL_Event& e);
  void present();
  void wait(double until, bool precise);
  void waitPass(double until, double pictureAt);
  void sleepTill(double t) const;
  void sleepOrEvent(double t);
  double nextClockChange();
  void handle(const SDL_Event& e);
  void toggleFullScreen();
  void saveShot();
  void notice(const std::string& text);
  void endNoticeIfDue();
  void renderAudio(float* out, int count);
  static void SDLCALL audioCallback(void* user, Uint8* stream, int len);

  std::string title;
  const double start = secondsOf(monotonicNow());

  SDL_Window* window = nullptr;
  std::unique_ptr<View> view;
  FramePlanner planner;
  PassPacer pacer;
  bool fullRedraw = true;
  const Display* display = nullptr;
  Image image;                    // the picture composed for the frame
  bool eventsWake = false;        // whether the video driver can sleep until its next event
  bool inputArrived = false;      // a key or a click came that the program has not taken
  int answerPasses = 0;           // passes left in which a changed picture answers a key
  std::uint64_t passVersion = 0;  // the picture as the last pass saw it
  double clockChange = 0;         // when the time of day's text changes next
  double soundEnd = 0;            // where the last tone scheduled ends
  LogLines frameLog{"TB_FRAME_LOG"};  // each frame's time and the hash of its picture

  // The kernel's scheduling figures of the program's thread (Linux): the second is the time it
  // has waited to run, in nanoseconds.
  int schedstat = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);

  bool closed = false;
  // Full screen made by the host itself (no window manager): the window's place before it.
  bool ownFullScreen = false;
  SDL_Rect beforeFullScreen{};
  std::string noticeText;   // shown over the picture's foot and in the title until noticeUntil
  double noticeUntil = -1;
  std::vector<std::string> keys;
  unsigned takes = 0;
  std::vector<MouseEvent> mice;
  PointerFilter pointer;
  double lastPump = -1;

  bool audible = false;  // there is a sound device to play the speaker on
  SDL_AudioSpec audioSpec{};
  SDL_AudioDeviceID device = 0;  // open while tones sound and for a while after
  SpeakerTimeline timeline;
  std::unique_ptr<SpeakerStream> stream;
  std::uint64_t samples = 0;
  std::atomic<bool> muted{false};
  // TB_AUDIO_LOG: the tones put on the speaker's timeline and its stops (kept by the program's
  // thread), and for each buffer the clock time of its first sample and the clock seconds from
  // sample to sample (kept by the audio thread), so that a recording of the device can be
  // checked against them.
  LogLines audioLog{"TB_AUDIO_LOG"};
  LogLines audioBuffers{"TB_AUDIO_LOG"};
};

SdlHost::Impl::Impl(const std::string& windowTitle) : title(windowTitle) {
  requireDisplay(nullptr);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  try {
    requireDisplay(SDL_GetCurrentVideoDriver());
    openWindow();
  } catch (...) {
    SDL_Quit();
    throw;
  }
  frameLog.line("# refresh %.6f monotonic %.6f view %s\n", planner.interval(), start, view->name().c_str());
  openAudio();
  // X11 and Wayland sleep in the window's connection until an event comes.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  eventsWake = driver == "x11" || driver == "wayland";
  clockChange = nextClockChange();
  SDL_StartTextInput();
  present();
}

SdlHost::Impl::~Impl() {
  if (schedstat >= 0) close(schedstat);
  if (device) SDL_CloseAudioDevice(device);
  view.reset();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  writeLog("TB_FRAME_LOG", {&frameLog});
  writeLog("TB_AUDIO_LOG", {&audioLog, &audioBuffers});
}

// The window is made once, with the way of drawing chosen before it: a renderer where there is a
// graphics processor (or where SDL_RENDER_DRIVER names one), else the window's own surface.
void SdlHost::Impl::openWindow() {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool named = asked && *asked;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // Drivers whose windows have a surface of their own; the others draw only through a renderer.
  const bool surfaces = driver == "x11" || driver == "dummy" || driver == "offscreen";
  const bool tryRenderer = named || !surfaces || hasRenderNode();
  const bool openGl = tryRenderer && !(named && std::strcmp(asked, "software") == 0);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (openGl) flags |= SDL_WINDOW_OPENGL;
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                            kDefaultHeight, flags);
  if (!window && openGl) {
    flags &= ~static_cast<Uint32>(SDL_WINDOW_OPENGL);
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth,
                              kDefaultHeight, flags);
  }
  if (!window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 &&
      mode.refresh_rate > 0)
    planner = FramePlanner(1.0 / mode.refresh_rate);
  // No vsync: a frame that waited for the display's refresh would hold up the program's thread,
  // and with it the pauses that pace its tones; frames are spaced by the planner instead.
  SDL_Renderer* renderer = nullptr;
  if (tryRenderer) {
    renderer = SDL_CreateRenderer(window, -1, named ? SDL_RENDERER_TARGETTEXTURE
                                                    : SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !named && surfaces && drawsInSoftware(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (renderer) {
    view = std::make_unique<RendererView>(renderer);
  } else if (surfaces) {
    // The surface straight to the X server, not through an OpenGL texture (unless the user set
    // SDL_FRAMEBUFFER_ACCELERATION, which this does not override).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    view = std::make_unique<SurfaceView>(window);
  } else {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    view = std::make_unique<RendererView>(renderer);
  }
  // Only now: making a renderer may make the system window anew, which forgets the limit.
  SDL_SetWindowMinimumSize(window, 320, 240);
  SDL_ShowWindow(window);
}

void SdlHost::Impl::openAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // silence, same pacing
  audioSpec.freq = kAudioRate;
  audioSpec.format = AUDIO_F32SYS;
  audioSpec.channels = 1;
  audioSpec.samples = kAudioFrames;
  audioSpec.callback = &Impl::audioCallback;
  audioSpec.userdata = this;
  SDL_AudioSpec have{};
  device = SDL_OpenAudioDevice(nullptr, 0, &audioSpec, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device) return;
  audible = true;
  audioSpec.freq = have.freq > 0 ? have.freq : kAudioRate;  // opened again at the same rate
  stream = std::make_unique<SpeakerStream>(audioSpec.freq, kAudioLatency);
  audioLog.line("# rate %d float32 mono monotonic %.6f\n", stream->sampleRate(), start);
  SDL_PauseAudioDevice(device, 0);
}

// Opens the sound device again for a tone after a silence; the stream starts afresh at the clock.
void SdlHost::Impl::openDevice() {
  device = SDL_OpenAudioDevice(nullptr, 0, &audioSpec, nullptr, 0);
  if (!device) return;
  audioLog.line("open %.9f\n", now());
  SDL_PauseAudioDevice(device, 0);
}

void SdlHost::Impl::closeDevice() {
  SDL_CloseAudioDevice(device);
  device = 0;
  audioLog.line("close %.9f\n", now());
}

void SDLCALL SdlHost::Impl::audioCallback(void* user, Uint8* stream, int len) {
  static_cast<Impl*>(user)->renderAudio(reinterpret_cast<float*>(stream),
                                        len / static_cast<int>(sizeof(float)));
}

void SdlHost::Impl::renderAudio(float* out, int count) {
  const SpeakerStream::Buffer buffer = stream->render(timeline, now(), out, count);
  if (muted.load(std::memory_order_relaxed)) std::fill(out, out + count, 0.0f);
  audioBuffers.line("buffer %llu %.9f %.12f\n", static_cast<unsigned long long>(samples), buffer.start, buffer.step);
  samples += static_cast<std::uint64_t>(count);
}

// Every event of the window in one place; each kind goes to its own handler.
void SdlHost::Impl::pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  lastPump = now();
}

void SdlHost::Impl::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: closed = true; break;
    case SDL_WINDOWEVENT: onWindowEvent(e.window); break;
    case SDL_KEYDOWN: onKey(e.key); break;
    case SDL_TEXTINPUT: onText(e.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: onMouse(e); break;
    case SDL_RENDER_TARGETS_RESET:
      fullRedraw = true;
      planner.redraw();
      break;
    case SDL_RENDER_DEVICE_RESET:
      view->reset();
      fullRedraw = true;
      planner.redraw();
      break;
    default: break;
  }
}

void SdlHost::Impl::onWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: closed = true; break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      fullRedraw = true;
      planner.redraw();
      break;
    default: break;
  }
}

void SdlHost::Impl::onKey(const SDL_KeyboardEvent& e) {
  SdlKey k = readSdlKey(e.keysym.sym, e.keysym.scancode, e.keysym.mod);
  const bool repeat = e.repeat != 0;
  switch (k.host) {
    case HostKey::FullScreen:
      if (!repeat) toggleFullScreen();
      return;
    case HostKey::Shot:
      if (!repeat) saveShot();
      return;
    case HostKey::Mute:
      if (!repeat) muted = !muted;
      return;
    case HostKey::None: break;
  }
  if (!k.text.empty()) {
    keys.push_back(std::move(k.text));
    inputArrived = true;
  }
}

// The mouse in picture coordinates, through the same 4:3 area the picture is shown in.
void SdlHost::Impl::onMouse(const SDL_Event& e) {
  int windowW = 0, windowH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(window, &windowW, &windowH);
  view->outputSize(outW, outH);
  auto at = [&](int x, int y) { return pictureFromWindow(x, y, windowW, windowH, outW, outH); };
  MouseEvent m;
  PicturePoint p;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT)
        m.button = MouseButton::Left;
      else if (e.button.button == SDL_BUTTON_RIGHT)
        m.button = MouseButton::Right;
      else if (e.button.button == SDL_BUTTON_MIDDLE)
        m.button = MouseButton::Middle;
      else
        return;
      m.kind = e.type == SDL_MOUSEBUTTONDOWN ? MouseEvent::Kind::Press : MouseEvent::Kind::Release;
      m.clicks = e.button.clicks;  // the second press of a double click is 2
      p = at(e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      m.kind = MouseEvent::Kind::Motion;
      p = at(e.motion.x, e.motion.y);
      break;
    default: {
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches == 0) return;
      m.kind = MouseEvent::Kind::Wheel;
      m.wheel = notches;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);  // where the wheel was turned, for the menus' numbers
      p = at(x, y);
      break;
    }
  }
  m.x = p.x;
  m.y = p.y;
  if (pointer.accept(m)) {
    mice.push_back(m);
    inputArrived = true;
  }
}

void SdlHost::Impl::onText(const char* text) {
  for (std::string& k : sdlTextKeys(text)) {
    keys.push_back(std::move(k));
    inputArrived = true;
  }
}

void SdlHost::Impl::toggleFullScreen() {
  if (ownFullScreen) {
    // Back to the window's own place, size and frame.
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, beforeFullScreen.w, beforeFullScreen.h);
    SDL_SetWindowPosition(window, beforeFullScreen.x, beforeFullScreen.y);
    ownFullScreen = false;
  } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0 && !windowManagerRuns(window)) {
    // Nobody to ask: the window itself covers its display, without a frame.
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0) return;
    SDL_GetWindowPosition(window, &beforeFullScreen.x, &beforeFullScreen.y);
    SDL_GetWindowSize(window, &beforeFullScreen.w, &beforeFullScreen.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
    SDL_RaiseWindow(window);
    ownFullScreen = true;
  } else {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  fullRedraw = true;
  planner.redraw();
}

void SdlHost::Impl::saveShot() {
  if (!display) return;
  try {
    saveNextShot(composeImage(*display));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: cannot save a screenshot: %s\n", title.c_str(), e.what());
    notice(std::string("Screenshot not saved: ") + e.what());
  }
}

void SdlHost::Impl::notice(const std::string& text) {
  noticeText = text;
  noticeUntil = now() + kNoticeSeconds;
  SDL_SetWindowTitle(window, (title + " - " + text).c_str());
  planner.redraw();
}

void SdlHost::Impl::endNoticeIfDue() {
  if (noticeUntil < 0 || now() < noticeUntil) return;
  noticeUntil = -1;
  noticeText.clear();
  SDL_SetWindowTitle(window, title.c_str());
  fullRedraw = true;
  planner.redraw();
}

// Shows the picture as it stands now, and tells the planner what that cost. The picture is
// composed into the same storage every time: a frame allocates nothing.
void SdlHost::Impl::present() {
  const double began = now();
  if (display) {
    composeImage(*display, image);
  } else {
    image.width = kFrameWidth;
    image.height = kFrameHeight;
    image.rgb.assign(static_cast<std::size_t>(kFrameWidth * kFrameHeight), 0);
  }
  if (noticeUntil >= 0) drawNoticeLine(image, noticeText);
  const std::uint64_t hash = frameLog ? pictureHash(image) : 0;
  view->show(image, fullRedraw);
  fullRedraw = false;
  const double ended = now();
  planner.presented(display ? display->version : 0, began, ended);
  if (frameLog) frameLog.line("%.6f %016llx\n", ended, static_cast<unsigned long long>(hash));
}

// Sleeps until the clock reaches t, on the kernel's timer to the microsecond, without spinning.
void SdlHost::Impl::sleepTill(double t) const {
  const double absolute = start + t;
  if (!(absolute > secondsOf(monotonicNow()))) return;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(std::floor(absolute));
  ts.tv_nsec = static_cast<long>((absolute - std::floor(absolute)) * 1e9);
  if (ts.tv_nsec > 999999999) ts.tv_nsec = 999999999;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// Sleeps until the clock reaches t or an event of the window comes, whichever is first. Where
// the video driver cannot wait for its events (SDL's dummy driver) it sleeps, as sleepTill.
void SdlHost::Impl::sleepOrEvent(double t) {
  if (!eventsWake) {
    sleepTill(t);
    return;
  }
  for (;;) {
    const double left = t - now();
    if (!(left > 0)) return;
    // SDL counts in milliseconds: the last of the time on the kernel's finer timer.
    if (left < 0.002) {
      sleepTill(t);
      return;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min(left - 0.001, kLongestSleep) * 1000))) {
      handle(e);
      pump();
      return;
    }
  }
}

// Waits until the clock reaches until, reading the window's events at least every few
// milliseconds and showing a changed picture when the planner says so.
void SdlHost::Impl::wait(double until, bool precise) {
  for (;;) {
    pumpIfDue();
    if (closed) throw HostStop{0};
    endNoticeIfDue();
    const FramePlanner::Step step = planner.next(now(), until, precise, display ? display->version : 0);
    switch (step.action) {
      case FramePlanner::Action::Present: present(); break;
      case FramePlanner::Action::Sleep: sleepTill(step.until); break;
      case FramePlanner::Action::Return: return;
    }
  }
}

// A polling loop's wait until its pass is due: a changed picture is shown no sooner than
// pictureAt, its pass's time, and a key or a click ends the wait at once.
void SdlHost::Impl::waitPass(double until, double pictureAt) {
  const double slice = eventsWake ? kLongestSleep : FramePlanner::kSlice;
  if (device && now() > soundEnd + kQuietBeforeClose) closeDevice();
  for (;;) {
    pumpIfDue();
    if (closed) throw HostStop{0};
    endNoticeIfDue();
    if (inputArrived) return;
    const double t = now();
    if (t < pictureAt && pictureAt <= until) {
      sleepOrEvent(pictureAt);
      continue;
    }
    const FramePlanner::Step step = planner.next(t, until, false, display ? display->version : 0, slice);
    switch (step.action) {
      case FramePlanner::Action::Present: present(); break;
      case FramePlanner::Action::Sleep: sleepOrEvent(step.until); break;
      case FramePlanner::Action::Return: return;
    }
  }
}

// When the time of day's text changes next: at the half second of the wall clock (time zones
// are whole seconds away from it).
double SdlHost::Impl::nextClockChange() {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  const double fraction = static_cast<double>(wall.tv_nsec) / 1e9;
  return now() + (fraction < 0.5 ? 0.5 - fraction : 1.5 - fraction);
}

SdlHost::SdlHost(const std::string& title) : impl_(std::make_unique<Impl>(title)) {}

SdlHost::~SdlHost() = default;

void SdlHost::attach(const Display* display) {
  impl_->display = display;
  impl_->planner.redraw();
}

void SdlHost::pass() {
  Impl& h = *impl_;
  if (h.closed) throw HostStop{0};
  const bool batch = h.pacer.pass();
  const std::uint64_t version = h.display ? h.display->version : 0;
  const bool changed = version != h.passVersion;
  // A key or a click is answered at once: the picture it changed, in the pass or two after the
  // program took it, is shown without waiting for the pass's time (the passes keep theirs).
  const bool answer = h.answerPasses > 0;
  if (answer) --h.answerPasses;
  if (!batch && !changed && h.pacer.at() < h.clockChange) return;
  const double t = h.now();
  h.passVersion = version;
  const double due = batch ? h.pacer.due(t) : h.pacer.at();
  const bool answering = changed && answer;  // shown now, and the next key taken at once
  const double until = answering ? t : RunAhead::sleepUntil(t, due, changed, h.soundEnd, h.clockChange);
  if (!batch && !answering && !(until > t)) return;
  h.waitPass(until, changed && !answer ? due : -1);
  if (h.now() >= h.clockChange) h.clockChange = h.nextClockChange();
}

double SdlHost::now() { return impl_->now(); }

void SdlHost::sleepUntil(double t) {
  Impl& h = *impl_;
  h.wait(t, true);
  // Passes after a wait start their own count: the time slept owes the loop nothing.
  h.pacer.restart(h.now());
}

long SdlHost::timeOfDayHundredths() { return localTimeOfDayHundredths(); }

void SdlHost::takeKeys(std::vector<std::string>& out) {
  Impl& h = *impl_;
  if (h.closed) throw HostStop{0};
  // Polls come in quick runs between the passes' waits, which read the window's events: the
  // clock is looked at only now and then.
  if (++h.takes % 8 == 0) h.pumpIfDue();
  if (h.closed) throw HostStop{0};
  if (!h.keys.empty()) h.answerPasses = 2;
  for (auto& k : h.keys) out.push_back(std::move(k));
  h.keys.clear();
  h.inputArrived = !h.mice.empty();
}

void SdlHost::speakerPlay(double start, double end, int freq) {
  // Only a device takes the timeline past its entries; without one nothing would ever leave it.
  if (!impl_->audible) return;
  if (!impl_->device) impl_->openDevice();
  if (!impl_->device) return;
  impl_->timeline.play(start, end, freq);
  impl_->soundEnd = std::max(impl_->soundEnd, end);
  impl_->audioLog.line("tone %.9f %.9f %d\n", start, end, freq);
}

void SdlHost::takeMouse(std::vector<MouseEvent>& out) {
  Impl& h = *impl_;
  if (!h.mice.empty()) h.answerPasses = 2;
  for (auto& m : h.mice) out.push_back(m);
  h.mice.clear();
  h.inputArrived = !h.keys.empty();
}

void SdlHost::speakerStop(double t) {
  impl_->timeline.stop(t);
  impl_->audioLog.line("stop %.9f\n", t);
}

double SdlHost::waitingToRun() {
  const int fd = impl_->schedstat;
  char text[96];
  const ssize_t n = fd >= 0 ? pread(fd, text, sizeof text - 1, 0) : -1;
  if (n <= 0) return 0;
  text[n] = 0;
  // "running waiting slices", in nanoseconds: read on every tone, so without scanf.
  char* end = nullptr;
  std::strtoull(text, &end, 10);
  if (end == text) return 0;
  const char* second = end;
  const unsigned long long waiting = std::strtoull(second, &end, 10);
  if (end == second) return 0;
  return static_cast<double>(waiting) / 1e9;
}

bool SdlHost::closed() const { return impl_->closed; }

std::string SdlHost::rendererName() const { return impl_->view->name(); }

bool SdlHost::hasSound() const { return impl_->audible; }

void SdlHost::notice(const std::string& text) { impl_->notice(text); }

void SdlHost::holdNotice() {
  Impl& h = *impl_;
  SDL_ShowWindow(h.window);
  h.present();
  while (h.noticeUntil >= 0 && h.now() < h.noticeUntil) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      const bool close = e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
      if (close || e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN) return;
      if (e.type == SDL_WINDOWEVENT) h.present();
    }
    SDL_Delay(20);
  }
}

}  // namespace tb
