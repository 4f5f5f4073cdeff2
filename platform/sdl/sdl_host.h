// The SDL2 host: the machine in a resizable window with the PC speaker on the audio device.
// Host keys, handled here and never passed on: Alt+Enter and F11 full screen, Ctrl+F5 a
// screenshot (SHOT0001.PNG, ...), Ctrl+F8 sound off and on. Ctrl with a letter gives the
// letter's control code; the mouse is reported in picture coordinates.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace tb {

class SdlHost : public Host {
 public:
  // Opens the window (960 × 720) titled title and the sound; throws std::runtime_error when
  // there is no display to open a window on. A missing sound device only means silence.
  explicit SdlHost(const std::string& title);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Takes the picture shown in the window.
  void attach(const Display* display) override;
  // One pass of a polling loop: 2,000 a second, sleeping between small batches.
  void pass() override;
  // Seconds on the steady clock since the host started.
  double now() override;
  // Waits until now() reaches t, keeping the window answering and its picture current.
  void sleepUntil(double t) override;
  // The local time of day in hundredths of a second.
  long timeOfDayHundredths() override;
  // Moves the keys typed since the last call to out.
  void takeKeys(std::vector<std::string>& out) override;
  // Moves the mouse events since the last call to out, in picture coordinates.
  void takeMouse(std::vector<MouseEvent>& out) override;
  // Puts a tone on the speaker's timeline.
  void speakerPlay(double start, double end, int freq) override;
  // Cuts the speaker's timeline from t on.
  void speakerStop(double t) override;
  // The program thread's time ready to run but not running, from the kernel's scheduler.
  double waitingToRun() override;
  // A window always has a person in front of it.
  bool isConsole() override { return true; }

  // True once the window was closed: the program was stopped, not ended.
  bool closed() const;
  // The name of the renderer in use ("software", "opengl", ...), for the benchmarks.
  std::string rendererName() const;
  // Whether a sound device plays the speaker.
  bool hasSound() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tb
