#include "platform/sdl/sdl_view.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/sdl/shm_frame.h"
#include "platform/sharp_scaler.h"
#include "platform/view_geometry.h"

namespace tb {
namespace {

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

// Draws into the window's own surface with the one-pass sharp-bilinear scaler: on a machine
// without a graphics processor this is the cheapest way to the screen (one scaled pass, one copy
// to the X server through shared memory), and only the rows that changed are drawn and sent.
class SurfaceView : public View {
 public:
  explicit SurfaceView(SDL_Window* window) : window_(window), shm_(ShmFrame::open(window)) {
    if (!shm_ && !SDL_GetWindowSurface(window_))
      throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  }
  std::string name() const override { return "window surface"; }
  void outputSize(int& w, int& h) const override { SDL_GetWindowSizeInPixels(window_, &w, &h); }

  void show(const Image& image, bool full, const Region* changed) override {
    Canvas canvas;
    if (image.width <= 0 || image.height <= 0 || !canvasFor(canvas, full)) {
      last_.width = 0;  // not shown: the next picture is drawn whole
      return;
    }
    const ViewRect area = fitFourThree(canvas.w, canvas.h);
    if (!scaler_.plannedFor(image.width, image.height, area.w, area.h)) {
      scaler_.plan(image.width, image.height, area.w, area.h, kMaxPrescaledSide);
      full = true;
    }
    int top = 0, bottom = image.height, left = 0, right = image.width;
    const bool same = last_.width == image.width && last_.height == image.height;
    if (!full && same && changed) {
      if (changed->top == changed->bottom) return;
      top = changed->top;
      bottom = changed->bottom;
      left = changed->left;
      right = changed->right;
      // The composer knows what changed: the picture is kept again only when one comes without.
      lastStale_ = true;
    } else if (!full && same && !lastStale_) {
      // Only the rows that differ from the picture last shown, and within them the columns.
      const auto rowBytes = static_cast<std::size_t>(image.width) * sizeof(std::uint32_t);
      auto row = [&](const Image& im, int y) { return im.rgb.data() + static_cast<std::size_t>(y * im.width); };
      while (top < image.height && std::memcmp(row(image, top), row(last_, top), rowBytes) == 0) ++top;
      while (bottom > top && std::memcmp(row(image, bottom - 1), row(last_, bottom - 1), rowBytes) == 0) --bottom;
      if (top == bottom) return;
      left = image.width;
      right = 0;
      for (int y = top; y < bottom; ++y) {
        const std::uint32_t* a = row(image, y);
        const std::uint32_t* b = row(last_, y);
        int x = 0;
        while (x < left && a[x] == b[x]) ++x;
        left = x;
        x = image.width;
        while (x > right && a[x - 1] == b[x - 1]) --x;
        right = x;
      }
    } else {
      full = true;
    }
    // The picture shown is kept to compare the next one with.
    if (full) {
      last_ = image;
      lastStale_ = false;
    } else if (!lastStale_) {
      const auto at = static_cast<std::size_t>(top) * static_cast<std::size_t>(image.width);
      const auto count = static_cast<std::size_t>(bottom - top) * static_cast<std::size_t>(image.width);
      std::copy_n(image.rgb.begin() + static_cast<std::ptrdiff_t>(at), count,
                  last_.rgb.begin() + static_cast<std::ptrdiff_t>(at));
    }
    const Image& shown = image;
    SDL_Surface* surface = canvas.surface;
    if (surface && SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    if (full && surface) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (full && !surface)
      for (int y = 0; y < canvas.h; ++y)
        std::memset(canvas.pixels + static_cast<std::size_t>(y) * canvas.pitch, 0,
                    static_cast<std::size_t>(canvas.w) * 4);
    const auto [first, last] = full ? std::make_pair(0, area.h) : scaler_.rowsReached(top, bottom);
    const auto [from, to] = full ? std::make_pair(0, area.w) : scaler_.columnsReached(left, right);
    draw(canvas, area, shown, first, last, from, to);
    if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!surface) {
      if (full)
        shm_->send(0, 0, canvas.w, canvas.h);
      else
        shm_->send(area.x + from, area.y + first, to - from, last - first);
    } else if (full) {
      SDL_UpdateWindowSurface(window_);
    } else {
      const SDL_Rect band{area.x + from, area.y + first, to - from, last - first};
      SDL_UpdateWindowSurfaceRects(window_, &band, 1);
    }
  }

 private:
  // What is drawn on: the frame shared with the X server, or else the window's surface.
  struct Canvas {
    SDL_Surface* surface = nullptr;  // none for the shared frame
    std::uint8_t* pixels = nullptr;
    std::size_t pitch = 0;  // bytes
    int w = 0, h = 0;
    Uint32 format = SDL_PIXELFORMAT_RGB888;
  };

  // The canvas of this frame; full is set when nothing of the frame before is on it.
  bool canvasFor(Canvas& canvas, bool& full) {
    if (shm_) {
      int w = 0, h = 0;
      SDL_GetWindowSizeInPixels(window_, &w, &h);
      std::size_t pitch = 0;
      bool fresh = false;
      if (std::uint32_t* pixels = shm_->pixels(w, h, pitch, &fresh)) {
        if (fresh) full = true;
        canvas = Canvas{nullptr, reinterpret_cast<std::uint8_t*>(pixels), pitch * 4, w, h, SDL_PIXELFORMAT_RGB888};
        return true;
      }
      shm_.reset();  // the server refused it: SDL's surface from now on
      full = true;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (surface != surface_ || surface->w != surfaceW_ || surface->h != surfaceH_) full = true;
    surface_ = surface;
    surfaceW_ = surface->w;
    surfaceH_ = surface->h;
    canvas = Canvas{surface,
                    static_cast<std::uint8_t*>(surface->pixels),
                    static_cast<std::size_t>(surface->pitch),
                    surface->w,
                    surface->h,
                    surface->format->format};
    return true;
  }

  // Output rows [first, last) and columns [from, to) of the 4:3 area.
  void draw(const Canvas& canvas, const ViewRect& area, const Image& image, int first, int last, int from, int to) {
    if (last <= first || to <= from) return;
    const Uint32 format = canvas.format;
    std::uint8_t* pixels = canvas.surface ? static_cast<std::uint8_t*>(canvas.surface->pixels) : canvas.pixels;
    const std::size_t pitch = canvas.pitch;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
      auto* out = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::size_t>(area.y + first) * pitch) + area.x;
      scaler_.scaleRows(image.rgb.data(), first, last, out, pitch / sizeof(std::uint32_t), from, to);
      return;
    }
    // Any other layout of the window's pixels: scaled as 0xRRGGBB, then converted.
    const int w = to - from;
    band_.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(last - first));
    scaler_.scaleRows(image.rgb.data(), first, last, band_.data(), static_cast<std::size_t>(area.w), from, to);
    const int bytes = canvas.surface->format->BytesPerPixel;
    SDL_ConvertPixels(
        w, last - first, SDL_PIXELFORMAT_RGB888, band_.data() + from, area.w * 4, format,
        pixels + static_cast<std::size_t>(area.y + first) * pitch + static_cast<std::size_t>((area.x + from) * bytes),
        canvas.surface->pitch);
  }

  SDL_Window* window_;
  std::unique_ptr<ShmFrame> shm_;
  SDL_Surface* surface_ = nullptr;
  int surfaceW_ = 0, surfaceH_ = 0;
  SharpScaler scaler_;
  Image last_;
  bool lastStale_ = false;  // last_ is behind the picture shown (the composer said what changed)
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

  void show(const Image& image, bool, const Region*) override {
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

// The window is made once, with the way of drawing chosen before it: a renderer where there is a
// graphics processor (or where SDL_RENDER_DRIVER names one), else the window's own surface.
OpenedWindow openWindow(const std::string& title) {
  OpenedWindow w;
  SDL_Window*& window = w.window;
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
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &mode) == 0 && mode.refresh_rate > 0)
    w.refresh = 1.0 / mode.refresh_rate;
  // No vsync: a frame that waited for the display's refresh would hold up the program's thread,
  // and with it the pauses that pace its tones; frames are spaced by the planner instead.
  SDL_Renderer* renderer = nullptr;
  if (tryRenderer) {
    renderer = SDL_CreateRenderer(
        window, -1, named ? SDL_RENDERER_TARGETTEXTURE : SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !named && surfaces && drawsInSoftware(renderer)) {
      SDL_DestroyRenderer(renderer);
      renderer = nullptr;
    }
  }
  if (renderer) {
    w.view = std::make_unique<RendererView>(renderer);
  } else if (surfaces) {
    // The surface straight to the X server, not through an OpenGL texture (unless the user set
    // SDL_FRAMEBUFFER_ACCELERATION, which this does not override).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    w.view = std::make_unique<SurfaceView>(window);
  } else {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
    w.view = std::make_unique<RendererView>(renderer);
  }
  // Only now: making a renderer may make the system window anew, which forgets the limit.
  SDL_SetWindowMinimumSize(window, 320, 240);
  SDL_ShowWindow(window);
  return w;
}

}  // namespace tb
