#include "platform/sdl/sdl_host.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/notice_line.h"
#include "platform/png.h"
#include "platform/sdl/display_check.h"
#include "platform/sdl/sdl_host_impl.h"
#include "platform/sdl/shots.h"
#include "platform/sdl/window_manager.h"

namespace tb {

SdlHost::Impl::Impl(const std::string& windowTitle) : title(windowTitle) {
  requireDisplay(nullptr);
  // Before SDL's video: SDL keeps the handler it finds, hands errors on to it and puts it back.
  passLostWakeups();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
  try {
    requireDisplay(SDL_GetCurrentVideoDriver());
    OpenedWindow opened = openWindow(title);
    window = opened.window;
    view = std::move(opened.view);
    if (opened.refresh > 0) planner = FramePlanner(opened.refresh);
  } catch (...) {
    SDL_Quit();
    throw;
  }
  frameLog.line("# refresh %.6f monotonic %.6f view %s\n", planner.interval(), start, view->name().c_str());
  audio.open();
  // X11 and Wayland sleep in the window's connection until an event comes.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  eventsWake = driver == "x11" || driver == "wayland";
  clockChange = nextClockChange();
  SDL_StartTextInput();
  present();
}

SdlHost::Impl::~Impl() {
  if (schedstat >= 0) close(schedstat);
  // The sound and the logs first: whatever the closing of the window runs into, they are kept.
  audio.close();
  writeLog("TB_FRAME_LOG", {&frameLog});
  writeLog("TB_KEY_LOG", {&keyLog});
  SDL_StopTextInput();
  view.reset();
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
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
  Region changed;
  bool known = false;
  if (display) {
    known = composer.compose(*display, image, &changed);
  } else {
    image.width = kFrameWidth;
    image.height = kFrameHeight;
    image.rgb.assign(static_cast<std::size_t>(kFrameWidth * kFrameHeight), 0);
  }
  if (noticeUntil >= 0) {
    drawNoticeLine(image, noticeText);
    composer.forget();
    known = false;
  }
  const std::uint64_t hash = frameLog ? pictureHash(image) : 0;
  view->show(image, fullRedraw, known ? &changed : nullptr);
  fullRedraw = false;
  presentedVersion = display ? display->version : 0;
  const double ended = now();
  planner.presented(display ? display->version : 0, began, ended);
  if (frameLog) frameLog.line("%.6f %016llx\n", ended, static_cast<unsigned long long>(hash));
}

SdlHost::SdlHost(const std::string& title) : impl_(std::make_unique<Impl>(title)) {}

SdlHost::~SdlHost() = default;

void SdlHost::attach(const Display* display) {
  impl_->display = display;
  impl_->planner.redraw();
}

double SdlHost::now() { return impl_->programNow(); }

long SdlHost::timeOfDayHundredths() { return localTimeOfDayHundredths(); }

void SdlHost::takeKeys(std::vector<std::string>& out) {
  Impl& h = *impl_;
  if (h.closed) throw HostStop{0};
  // Polls come in quick runs between the passes' waits, which read the window's events: the
  // clock is looked at only now and then.
  if (++h.takes % 8 == 0) h.pumpIfDue();
  if (h.closed) throw HostStop{0};
  if (!h.keys.empty()) {
    h.answerPasses = 2;
    h.keyLog.line("take %.6f %zu\n", h.now(), h.keys.size());
  }
  h.keys.take(out);
  h.inputArrived = !h.keys.empty() || !h.mice.empty();
}

void SdlHost::speakerPlay(double start, double end, int freq) { impl_->audio.play(start, end, freq); }

void SdlHost::takeMouse(std::vector<MouseEvent>& out) {
  Impl& h = *impl_;
  if (!h.mice.empty()) h.answerPasses = 2;
  for (auto& m : h.mice) out.push_back(m);
  h.mice.clear();
  h.inputArrived = !h.keys.empty();
}

void SdlHost::speakerStop(double t) { impl_->audio.stop(t); }

double SdlHost::waitingToRun() {
  Impl& h = *impl_;
  // Asked twice a tone, hundreds of times a second in a siren: read again only once the clock
  // has moved on, as any time spent waiting to run moves it. What is missed stays below that.
  const double t = h.now();
  if (t - h.waitingReadAt < Impl::kWaitingFresh) return h.waiting;
  h.waitingReadAt = t;
  h.waiting = readWaiting(h.schedstat);
  return h.waiting;
}

bool SdlHost::closed() const { return impl_->closed; }

std::string SdlHost::rendererName() const { return impl_->view->name(); }

bool SdlHost::hasSound() const { return impl_->audio.audible(); }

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
