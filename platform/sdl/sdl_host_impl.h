// The window host's inside, shared by its files: sdl_host.cpp (the Host's calls, the frames and
// the notices), sdl_events.cpp (the window's events) and sdl_waits.cpp (passes, pauses, sleeps).
#pragma once
#include <SDL.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/mouse.h"
#include "platform/pacing.h"
#include "platform/pointer_map.h"
#include "platform/sdl/frame_composer.h"
#include "platform/sdl/key_backlog.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/sdl_logs.h"
#include "platform/sdl/sdl_view.h"

namespace tb {

struct SdlHost::Impl {
  static constexpr double kPumpEvery = 0.004;  // the window's events are read at least this often
  // The longest sleep on the window's events, so that a wake-up gone astray holds a key up no
  // longer than this (a still, silent loop sleeps up to a second, in two of them).
  static constexpr double kLongestSleep = 0.5;
  static constexpr double kWaitingFresh = 0.0005;  // the time waited to run is read again after this
  static constexpr double kPauseOnTimer = 0.060;   // pauses this short sleep without the window's events

  explicit Impl(const std::string& windowTitle);
  ~Impl();

  double now() const { return monotonicSeconds() - start; }
  // The program's time: the clock, or where a pause let off early has taken the program.
  double programNow() const { return std::max(now(), ahead); }
  // Whether the picture on the screen is the program's latest.
  bool still() const { return !fullRedraw && noticeUntil < 0 && (display ? display->version : 0) == presentedVersion; }
  // A picture drawn since a pause was let off early is shown no sooner than the program's time.
  void catchUp() {
    if (ahead > now() && !still()) sleepTill(ahead);
  }
  // The picture's version for the frame planner: one drawn back to what the screen shows keeps
  // the version shown (unless the window must be drawn again anyway).
  std::uint64_t plannedVersion() {
    if (!display) return 0;
    return fullRedraw || noticeUntil >= 0 ? display->version : composer.version(*display);
  }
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
  void waitFor(double until, bool precise, bool forPass, double pictureAt);
  void sleepTill(double t) const;
  void sleepOrEvent(double t, bool exact = true);
  double nextClockChange();
  void handle(const SDL_Event& e);
  // The window's events are about to be read: the keys among them learn how late they are.
  void reading() {
    const double t = now();
    keys.reading(t, lastPump);
    if (keyLog && lastPump >= 0 && t - lastPump >= KeyBacklog::kHeldUp)
      keyLog.line("held %.6f %.6f %.6f\n", t, lastPump, readWaiting(schedstat));
  }
  void toggleFullScreen();
  void saveShot();
  void notice(const std::string& text);
  void endNoticeIfDue();

  std::string title;
  const double start = monotonicSeconds();

  SDL_Window* window = nullptr;
  std::unique_ptr<View> view;
  FramePlanner planner;
  PassPacer pacer;
  bool fullRedraw = true;
  const Display* display = nullptr;
  Image image;  // the picture composed for the frame
  FrameComposer composer;
  bool eventsWake = false;             // whether the video driver can sleep until its next event
  bool inputArrived = false;           // a key or a click came that the program has not taken
  int answerPasses = 0;                // passes left in which a changed picture answers a key
  std::uint64_t passVersion = 0;       // the picture as the last pass saw it
  double clockChange = 0;              // when the time of day's text changes next
  double ahead = 0;                    // the end of the last pause let off before the clock got there
  std::uint64_t presentedVersion = 0;  // the picture last shown
  LogLines frameLog{"TB_FRAME_LOG"};   // each frame's time and the hash of its picture
  // TB_KEY_LOG: when each key's event was read (the clock, and SDL's milliseconds), when the
  // program took keys and how many were waiting, and each read of the window that came late
  // (its time, the read before, and the seconds the thread has waited to run so far).
  LogLines keyLog{"TB_KEY_LOG"};

  // The kernel's scheduling figures of the program's thread (Linux): the second is the time it
  // has waited to run, in nanoseconds.
  int schedstat = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  double waiting = 0;         // the time waited to run, as last read ...
  double waitingReadAt = -1;  // ... at this time on the clock

  bool closed = false;
  // Full screen made by the host itself (no window manager): the window's place before it.
  bool ownFullScreen = false;
  SDL_Rect beforeFullScreen{};
  std::string noticeText;  // shown over the picture's foot and in the title until noticeUntil
  double noticeUntil = -1;
  KeyBacklog keys;
  unsigned takes = 0;
  std::vector<MouseEvent> mice;
  PointerFilter pointer;
  double lastPump = -1;
  SdlAudio audio{start};
};

}  // namespace tb
