// The machine underneath the services: window or terminal, keys, time, sleep, speaker.
// Implementations: the SDL2 host for real use, the headless host for tests and tools (and for
// tbclear behind the game's page), the terminal host for tbclear and the web host for the
// browser edition.
#pragma once
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/key_offer.h"
#include "platform/mouse.h"

namespace tb {

// Thrown by a host to end the program at once (window closed, script ended). Status 0 is the
// person closing the window (the editor keeps unsaved work then); other statuses are a cut run.
struct HostStop {
  int status = 0;
};

// What every host does; each host's header lists its overrides without saying this again, and
// says in its opening comment what it does its own way.
class Host {
 public:
  virtual ~Host() = default;

  // Gives the host the picture to show; called once by Platform.
  virtual void attach(const Display* display) = 0;
  // One pass of a program's polling loop: kPassesPerSecond of them a second (a real host runs
  // them ahead of their times and sleeps between), keeping the window responsive.
  virtual void pass() = 0;
  // Seconds on the host's monotonic clock (virtual on the headless host).
  virtual double now() = 0;
  // Waits until now() reaches t, keeping the window responsive and its frame current.
  virtual void sleepUntil(double t) = 0;
  // Local time of day in hundredths of a second since midnight (0 to 8,639,999).
  virtual long timeOfDayHundredths() = 0;
  // Moves the key strings typed since the last call to out, oldest first.
  virtual void takeKeys(std::vector<std::string>& out) = 0;
  // Moves the mouse events since the last call to out, oldest first, as PointerFilter leaves
  // them; called right after takeKeys, so what came between two looks comes keys first. A
  // host without a mouse reports none.
  virtual void takeMouse(std::vector<MouseEvent>& out) { (void)out; }
  // Schedules a tone of freq hertz (0 = silence) from start to end on the clock of now().
  virtual void speakerPlay(double start, double end, int freq) = 0;
  // Cuts every tone from time t on.
  virtual void speakerStop(double t) = 0;
  // Seconds the program's thread has spent so far ready to run while the machine ran others:
  // time of the clock that was not the program's own (0 where it cannot be told).
  virtual double waitingToRun() { return 0; }
  // True when the program talks to a person (a window, or a terminal on both ends).
  virtual bool isConsole() = 0;
  // Called for every item printed on the text screen (a terminal host writes it out).
  virtual void echoText(const std::string& text, int foreground, int background, bool lineEnd) {
    (void)text, (void)foreground, (void)background, (void)lineEnd;
  }
  // True when echoed text already reaches the terminal that standard error writes to.
  virtual bool echoReachesStderr() { return false; }
  // Called when a program has closed a file it wrote, with the name it has in the current
  // folder (a host that keeps its files elsewhere, as a browser does, stores it then).
  virtual void fileWritten(const std::string& name) { (void)name; }
  // A failure the person would not see otherwise (it goes to standard error as well): a window
  // shows it over the picture for a few seconds, a page on the page.
  virtual void notice(const std::string& text) { (void)text; }
  // Called when the program moves to a screen that takes other keys (a host may offer them as
  // buttons); the programs behave the same whatever a host does with it.
  virtual void offerKeys(KeyOffer offer) { (void)offer; }
};

// Passes of a polling loop per second: animationDelay 200 is one animation step per 0.1 s.
constexpr int kPassesPerSecond = 2000;

}  // namespace tb
