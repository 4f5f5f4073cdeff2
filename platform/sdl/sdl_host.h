// The SDL2 host: the machine in a resizable window with the PC speaker on the audio device.
// Host keys, handled here and never passed on: Alt+Enter and F11 full screen, Ctrl+F5 a
// screenshot (SHOT0001.PNG, ...), Ctrl+F8 sound off and on. Ctrl with a letter gives the
// letter's control code; the mouse is reported in picture coordinates. Its clock is the steady
// clock from the host's start; a window always has a person in front of it (a console).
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

  void attach(const Display* display) override;
  void pass() override;
  double now() override;
  void sleepUntil(double t) override;
  long timeOfDayHundredths() override;
  void takeKeys(std::vector<std::string>& out) override;
  void takeMouse(std::vector<MouseEvent>& out) override;
  void speakerPlay(double start, double end, int freq) override;
  void speakerStop(double t) override;
  double waitingToRun() override;
  bool isConsole() override { return true; }
  // Over the picture's foot and in the title for a few seconds.
  void notice(const std::string& text) override;

  // True once the window was closed: the program was stopped, not ended.
  bool closed() const;
  // The name of the renderer in use ("software", "opengl", ...), for the benchmarks.
  std::string rendererName() const;
  // Whether a sound device plays the speaker.
  bool hasSound() const;
  // Keeps the window up while a notice shows (the program has ended), until it has been shown
  // its time or the person closes the window, presses a key or clicks.
  void holdNotice();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tb
