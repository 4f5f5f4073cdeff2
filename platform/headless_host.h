// The headless host: the same machine with the frame kept in memory, a virtual clock and
// keys from a script, for tests and tools. Runs are repeatable: same script, same picture. Each
// pass moves the virtual clock on by 1/kPassesPerSecond and a wait moves it to its end at once;
// the tones are recorded, not played; it is a console unless told otherwise.
#pragma once
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host.h"

namespace tb {

// One tone as the speaker played it.
struct ToneRecord {
  double start = 0;     // virtual seconds since the run began
  int freq = 0;         // hertz, 0 for silence
  double duration = 0;  // seconds
};

// One picture as the program held it on the screen, from start (virtual seconds) until the next.
struct PictureRecord {
  double start = 0;
  std::uint64_t hash = 0;  // pictureHash of what a player sees
};

class HeadlessHost : public Host {
 public:
  // The virtual clock starts at this time of day (hundredths since midnight) and at now() 0.
  explicit HeadlessHost(long startHundredths = 0);

  void attach(const Display* display) override;
  void pass() override;
  double now() override;
  void sleepUntil(double t) override;
  long timeOfDayHundredths() override;
  void takeKeys(std::vector<std::string>& out) override;
  void takeMouse(std::vector<MouseEvent>& out) override;
  void speakerPlay(double start, double end, int freq) override;
  void speakerStop(double t) override;
  bool isConsole() override { return console; }
  void notice(const std::string& text) override { notices.push_back(text); }

  // Types a key string when the virtual clock reaches t.
  void typeAt(double t, const std::string& key);
  // The mouse does e when the virtual clock reaches t; (x, y) outside 0..319 × 0..199 is in the
  // black bars around the picture, as in a window (PointerFilter).
  void mouseAt(double t, const MouseEvent& e);
  // Closes the window at t: the next wait or pass ends the program with HostStop{0}.
  void closeAt(double t);
  // Runs action (a shot, say) when the virtual clock reaches t, after the keys due then.
  void actAt(double t, std::function<void()> action);
  // After t, once every key and action is done, the next wait or pass ends the program with
  // HostStop{3} (the script ended first); passes go on first until a polling program has had
  // one for each key typed.
  void endAt(double t);

  // What sounded so far, with each entry cut where speakerStop cut it.
  std::vector<ToneRecord> sounds() const;
  // From now on keeps every picture that the program holds while time passes (a change undone
  // before the clock moves is no picture), each with the moment it began to show.
  void keepPictures() { keepPictures_ = true; }
  const std::vector<PictureRecord>& pictures() const { return pictures_; }
  const Display* display() const { return display_; }
  std::uint64_t passes() const { return passes_; }

  bool console = true;               // reports wait for a key, as in a window
  std::vector<std::string> notices;  // what notice was given, in order
  bool clockStill = false;           // the time of day stands at the start (as a frozen wall clock does)

 private:
  void advanceTo(double t, bool polling);
  // A key, mouse event or action waits from t.
  void dueAt(double t);
  // Notes the picture that shows while the clock moves on from now.
  void notePicture();
  const Display* display_ = nullptr;
  long start_;
  double now_ = 0;
  std::uint64_t passes_ = 0;
  std::multimap<double, std::string> keys_;
  std::multimap<double, MouseEvent> mice_;
  std::vector<MouseEvent> moved_;  // mouse events due and not yet taken
  PointerFilter pointer_;
  double closeAt_ = -1;
  std::multimap<double, std::function<void()>> actions_;
  double nextDue_ = INFINITY;  // the earliest key, mouse event or action waiting
  std::vector<std::string> typed_;
  std::size_t unread_ = 0;  // keys typed that a polling program has not yet had a pass to read
  std::vector<ToneRecord> tones_;
  double endAt_ = -1;
  bool keepPictures_ = false;
  std::uint64_t seenVersion_ = 0;
  bool seenAny_ = false;
  std::vector<PictureRecord> pictures_;
};

}  // namespace tb
