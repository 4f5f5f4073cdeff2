#include "platform/web/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/pointer_map.h"
#include "platform/speaker.h"
#include "platform/web/picture.h"
#include "platform/web/web_keys.h"

// The page's side of the host lives in page.js (the TB object); these are its doors.
// clang-format off
EM_JS(void, tb_js_want_frame, (), { TB.view.wantFrame(); });
EM_JS(void, tb_js_present, (const unsigned char* rgba, int width, int height, int left, int top, int right, int bottom), {
  TB.view.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, top, bottom, left, right);
});
// The canvas's size for a picture of width × height, as width * 65536 + height.
EM_JS(int, tb_js_fit, (int width, int height), { return TB.view.fit(width, height); });
EM_JS(void, tb_js_shot, (const unsigned char* rgba, int width, int height), {
  TB.view.shot(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, tb_js_full_screen, (), { TB.view.toggleFullScreen(); });
EM_JS(int, tb_js_keys_for_program, (), { return TB.keysForProgram() ? 1 : 0; });
EM_JS(double, tb_js_sample_rate, (), { return TB.audio.sampleRate(); });
EM_JS(void, tb_js_play, (double start, double end, double hertz), { TB.audio.play(start, end, hertz); });
EM_JS(void, tb_js_stop, (double t), { TB.audio.stop(t); });
EM_JS(void, tb_js_toggle_mute, (), { TB.audio.toggleMute(); });
EM_JS(void, tb_js_say, (const char* text), { TB.say(UTF8ToString(text)); });
EM_JS(void, tb_js_store, (const char* name), { TB.files.store(UTF8ToString(name)); });
EM_JS(void, tb_js_offer, (const char* name), { TB.keys.offer(UTF8ToString(name)); });
// Sleeps ms milliseconds, or less when a key or the page wants the program (tb_js_wake).
EM_ASYNC_JS(void, tb_js_nap, (double ms), { await TB.nap(ms); });
EM_JS(void, tb_js_wake, (), { TB.wake(); });
EM_JS(double, tb_js_wall_fraction, (), { return (Date.now() % 1000) / 1000; });
// clang-format on

namespace tb {
namespace {

constexpr int kBatch = 16;  // passes between two looks at the clock: more often than a window
// A wait this close to its end is over: the browser sleeps whole milliseconds and often a few
// more, and spinning out the rest costs the page more than the moment is worth (a late tone
// still joins the one before it).
constexpr double kEarly = 0.0005;

WebHost* gCurrent = nullptr;
Image gLastShown;      // the picture a host that ended left on the canvas
ScaledCanvas gCanvas;  // the page's one canvas, as handed to it

// Puts image on the canvas, scaled to its size: only what changed reaches, or all of it.
void toCanvas(const Image& image, const PictureArea& changed, bool whole) {
  const int size = tb_js_fit(image.width, image.height);
  const int width = size / 65536, height = size % 65536;
  const PictureArea at = gCanvas.put(image, changed, width, height, whole);
  if (at.top < at.bottom) tb_js_present(gCanvas.bytes(), width, height, at.left, at.top, at.right, at.bottom);
}

}  // namespace

void storeWebFile(const std::string& name) { tb_js_store(name.c_str()); }

namespace {

EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* e, void* user) {
  return static_cast<WebHost*>(user)->onKey(e->key, e->code, e->ctrlKey, e->altKey, e->shiftKey, e->metaKey, e->repeat)
             ? EM_TRUE
             : EM_FALSE;
}

}  // namespace

WebHost::WebHost(long fixedClock, bool browserReloads)
    : fixedClock_(fixedClock), browserReloads_(browserReloads), passes_(kBatch) {
  gCurrent = this;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &keyDown);
  passes_.restart(now());
  passes_.clockChangesAt(nextClockChange());
}

WebHost::~WebHost() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
  tb_js_offer(keyOfferName(KeyOffer::None));
  if (shown_.any()) gLastShown = std::move(shown_.image());
  if (gCurrent == this) gCurrent = nullptr;
}

WebHost* WebHost::current() { return gCurrent; }

void WebHost::attach(const Display* display) {
  display_ = display;
  shown_.forget();
  wantFrame();
}

bool WebHost::onKey(const std::string& key, const std::string& code, bool ctrl, bool alt, bool shift, bool meta,
                    bool repeat) {
  if (!tb_js_keys_for_program()) return false;  // the page's own controls have the keys
  const WebKey k = readWebKey(key, code, ctrl, alt, shift, meta, browserReloads_);
  switch (k.kind) {
    case WebKey::Browser: return false;
    case WebKey::Program:
      keys_.push_back(k.text);
      tb_js_wake();
      return true;
    case WebKey::FullScreen:
      if (!repeat) tb_js_full_screen();
      return true;
    case WebKey::Shot:
      // The picture on the canvas: the program may have drawn the next one already, waiting
      // for its pass's time.
      if (!repeat && shown_.any()) {
        toRgba(shown_.image(), shotRgba_);
        tb_js_shot(shotRgba_.data(), shown_.image().width, shown_.image().height);
      }
      return true;
    case WebKey::Mute:
      if (!repeat) tb_js_toggle_mute();
      return true;
  }
  return false;
}

void WebHost::typeKey(const std::string& key) {
  if (key.empty()) return;
  keys_.push_back(key);
  tb_js_wake();
}

void WebHost::offerKeys(KeyOffer offer) { tb_js_offer(keyOfferName(offer)); }

void WebHost::wantFrame() {
  if (!display_ || frameRequested_) return;
  if (shown_.any() && display_->version == shownVersion_) return;
  frameRequested_ = true;
  tb_js_want_frame();
}

void WebHost::presentFrame() {
  frameRequested_ = false;
  if (!display_ || (shown_.any() && display_->version == shownVersion_)) return;
  // Only the rectangle that differs from the picture on the canvas is put there again; the
  // passes found it already when they saw this version.
  const PictureArea area = shown_.take(*display_);
  if (area.top < area.bottom) toCanvas(shown_.image(), area, false);
  shownVersion_ = display_->version;
  passes_.shown(now());
}

void WebHost::redraw() {
  if (shown_.any()) toCanvas(shown_.image(), PictureArea{}, true);
}

const std::uint8_t* WebHost::canvasPicture(const std::uint8_t* rgba, int width, int height, int pictureWidth,
                                           int pictureHeight) {
  const Image& picture = gCurrent && gCurrent->shown_.any() ? gCurrent->shown_.image() : gLastShown;
  if (picture.width != pictureWidth || picture.height != pictureHeight) return nullptr;
  ScaledCanvas fresh;
  fresh.put(picture, PictureArea{}, width, height, true);
  if (fresh.width() != width || fresh.height() != height) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (!std::equal(rgba, rgba + bytes, fresh.bytes())) return nullptr;
  static std::vector<std::uint8_t> out;
  toRgba(picture, out);
  return out.data();
}

void WebHost::requestStop(int status) {
  stopRequested_ = true;
  stopStatus_ = status;
  tb_js_wake();
}

void WebHost::checkStop() const {
  if (stopRequested_) throw HostStop{stopStatus_};
}

// Sleeps in the browser until the clock reaches until; the page's events run meanwhile.
void WebHost::wait(double until) {
  for (;;) {
    checkStop();
    wantFrame();
    const double left = until - now();
    if (!(left > kEarly)) return;  // also for a time that is not a number
    tb_js_nap(std::ceil(std::min(left, 1.0) * 1000));
  }
}

void WebHost::pass() {
  checkStop();
  if (!passes_.pass(visibleVersion())) return;
  const double t = now();
  const PagePasses::Step step = passes_.next(t);
  if (step.sleepUntil > t) nap(step.sleepUntil);
  if (step.show) showChanged();
  if (now() >= passes_.clockChange()) passes_.clockChangesAt(nextClockChange());
}

std::uint64_t WebHost::visibleVersion() {
  if (!display_ || display_->version == seenVersion_) return visible_;
  seenVersion_ = display_->version;
  if (!shown_.any()) return ++visible_;
  const PictureArea area = shown_.differs(*display_);
  if (area.top < area.bottom) return ++visible_;
  shownVersion_ = display_->version;  // the canvas shows it already
  return visible_;
}

void WebHost::showChanged() {
  if (passes_.showNow(now()))
    presentFrame();
  else
    wantFrame();
}

// Sleeps until the clock reaches until, or a key or a stop ends the sleep.
void WebHost::nap(double until) {
  checkStop();
  const double left = until - now();
  if (left > kEarly) tb_js_nap(std::ceil(std::min(left, 1.0) * 1000));
  checkStop();
}

double WebHost::nextClockChange() {
  const double fraction = tb_js_wall_fraction();
  return now() + (fraction < 0.5 ? 0.5 - fraction : 1.5 - fraction);
}

double WebHost::now() { return emscripten_get_now() / 1000.0; }

void WebHost::sleepUntil(double t) {
  wait(t);
  // Passes after a wait start their own count: the time slept owes the loop nothing.
  passes_.restart(now());
}

long WebHost::timeOfDayHundredths() { return fixedClock_ >= 0 ? fixedClock_ : localTimeOfDayHundredths(); }

void WebHost::takeKeys(std::vector<std::string>& out) {
  checkStop();
  if (!keys_.empty()) passes_.answer();
  for (auto& k : keys_) out.push_back(std::move(k));
  keys_.clear();
}

void WebHost::onMouse(MouseEvent e, double x, double y, int width, int height, int pixelsWide, int pixelsHigh) {
  const PicturePoint p = pictureFromWindow(x, y, width, height, pixelsWide, pixelsHigh);
  e.x = p.x;
  e.y = p.y;
  clicks_.count(e, now());
  if (e.kind == MouseEvent::Kind::Press) passes_.mouseHeld(true);
  if (e.kind == MouseEvent::Kind::Release) passes_.mouseHeld(false);
  if (!pointer_.accept(e)) return;
  mice_.push_back(e);
  tb_js_wake();
}

void WebHost::takeMouse(std::vector<MouseEvent>& out) {
  if (!mice_.empty()) passes_.answer();
  for (auto& m : mice_) out.push_back(m);
  mice_.clear();
}

void WebHost::speakerPlay(double start, double end, int freq) {
  if (!(end > start)) return;
  const double rate = tb_js_sample_rate();
  const bool sounds = rate > 0 && audible(freq, static_cast<int>(rate));
  tb_js_play(start, end, sounds ? pitFrequency(freq) : 0.0);
  passes_.toneUntil(end);
}

void WebHost::speakerStop(double t) { tb_js_stop(t); }

void WebHost::fileWritten(const std::string& name) { storeWebFile(name); }

void WebHost::notice(const std::string& text) { tb_js_say(text.c_str()); }

}  // namespace tb

// The page's animation frame, asked for by wantFrame.
extern "C" EMSCRIPTEN_KEEPALIVE void tb_web_present() {
  if (tb::WebHost* host = tb::WebHost::current()) host->presentFrame();
}

// For the browser test: the picture on the canvas (RGBA at the program's size, pictureWidth ×
// pictureHeight) when the canvas's bytes (width × height, at rgba) are exactly that picture
// scaled afresh, else null.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* tb_web_canvas_picture(const std::uint8_t* rgba, int width,
                                                                          int height, int pictureWidth,
                                                                          int pictureHeight) {
  return tb::WebHost::canvasPicture(rgba, width, height, pictureWidth, pictureHeight);
}

// The screen element changed its size: the picture is scaled onto the canvas afresh.
extern "C" EMSCRIPTEN_KEEPALIVE void tb_web_redraw() {
  if (tb::WebHost* host = tb::WebHost::current())
    host->redraw();
  else if (!tb::gLastShown.rgb.empty())
    tb::toCanvas(tb::gLastShown, tb::PictureArea{}, true);  // the program ended: its last picture
}

// A pointer event of the page's screen area (kind: 0 press, 1 release, 2 motion, 3 wheel;
// button: 0 left, 1 middle, 2 right), in CSS pixels of an area of width × height drawn at pixelsWide ×
// pixelsHigh device pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void tb_web_mouse(int kind, int button, double x, double y, int width, int height,
                                                  int pixelsWide, int pixelsHigh, int wheel) {
  tb::WebHost* host = tb::WebHost::current();
  if (!host || kind < 0 || kind > 3) return;
  tb::MouseEvent e;
  e.kind = static_cast<tb::MouseEvent::Kind>(kind);
  e.button = button == 2 ? tb::MouseButton::Right : (button == 1 ? tb::MouseButton::Middle : tb::MouseButton::Left);
  e.wheel = wheel;
  host->onMouse(e, x, y, width, height, pixelsWide, pixelsHigh);
}

// An on-screen key of the page, by its name (keyByName).
extern "C" EMSCRIPTEN_KEEPALIVE void tb_web_key(const char* name) {
  if (tb::WebHost* host = tb::WebHost::current()) host->typeKey(tb::keyByName(name));
}

// Characters typed in the page's text field, each as if typed on the keyboard (the printable
// ones of ASCII; the programs take no others).
extern "C" EMSCRIPTEN_KEEPALIVE void tb_web_type(const char* text) {
  tb::WebHost* host = tb::WebHost::current();
  if (!host) return;
  for (const char* c = text; *c; ++c)
    if (*c >= 32 && *c <= 126) host->typeKey(std::string(1, *c));
}
