// The web host: the machine in a browser page. The picture goes to the page's canvas, keys come
// from keydown events and the mouse from pointer events on the picture, the speaker plays
// through Web Audio, and the current folder is kept in the browser's storage by the page
// (page.js), each file stored there once it is written. Waits sleep through Asyncify, so the
// programs' polling loops run unchanged between the browser's own events, which are handled
// meanwhile. Its clock is the page's monotonic clock; a page always has a person in front of it.
// Host keys, handled here and never passed on: Alt+Enter and F11 full screen, Ctrl+F5 the
// picture as a PNG download, Ctrl+F8 sound off and on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/web/web_pacing.h"

namespace tb {

class WebHost : public Host {
 public:
  // A host for the page; fixedClock, when 0 or more, is a time of day (hundredths) that stands
  // still, for tests; browserReloads leaves Ctrl+R and F5 to the browser (the game's page). One host at a time:
  // it takes the page's keys and picture.
  explicit WebHost(long fixedClock = -1, bool browserReloads = false);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void attach(const Display* display) override;
  void pass() override;
  double now() override;
  void sleepUntil(double t) override;
  long timeOfDayHundredths() override;
  void takeKeys(std::vector<std::string>& out) override;
  void takeMouse(std::vector<MouseEvent>& out) override;
  void speakerPlay(double start, double end, int freq) override;
  void speakerStop(double t) override;
  bool isConsole() override { return true; }
  void fileWritten(const std::string& name) override;
  void notice(const std::string& text) override;
  // Tells the page, which shows the keys on buttons and opens a text field for a typed line.
  void offerKeys(KeyOffer offer) override;

  // Ends the program at its next pass or wait with HostStop{status} (the page restarts it).
  void requestStop(int status);
  // Shows the current picture on the canvas (the page calls it on an animation frame).
  void presentFrame();
  // Scales the picture on the canvas onto it afresh (the canvas changed its size).
  void redraw();
  // The picture on the canvas, as RGBA at its own size, when rgba (a canvas of width × height)
  // holds exactly it scaled afresh; else nullptr. For the browser test; also once the program
  // ended, with the picture it left.
  static const std::uint8_t* canvasPicture(const std::uint8_t* rgba, int width, int height, int pictureWidth,
                                           int pictureHeight);
  // Queues a mouse event at (x, y) of the page's screen area, which is width × height CSS
  // pixels drawn at pixelsWide × pixelsHigh device pixels.
  void onMouse(MouseEvent e, double x, double y, int width, int height, int pixelsWide, int pixelsHigh);
  // Queues a keydown's key string or handles a host key; false for keys left to the browser.
  bool onKey(const std::string& key, const std::string& code, bool ctrl, bool alt, bool shift, bool meta, bool repeat);
  // Queues a key string as if typed (the page's on-screen keys and its text field).
  void typeKey(const std::string& key);

  // The running host, or nullptr.
  static WebHost* current();

 private:
  void wait(double until);
  void checkStop() const;
  void wantFrame();
  void nap(double until);
  // Shows a changed picture of a polling loop: at once, or on the next animation frame when
  // one went to the canvas less than a refresh ago.
  void showChanged();
  // When the time of day's text changes next (at the wall clock's half second).
  double nextClockChange();

  // The picture's change count as the passes see it: a new drawing of the same pixels (pixsmith's
  // preview drawn again) is no change, and wakes nothing.
  std::uint64_t visibleVersion();

  const Display* display_ = nullptr;
  std::uint64_t seenVersion_ = 0;  // the display's version when visible_ was last looked at
  std::uint64_t visible_ = 0;
  std::uint64_t shownVersion_ = 0;
  bool frameRequested_ = false;
  ShownPicture shown_;  // the picture on the canvas, at its own size (the shot's)
  std::vector<std::uint8_t> shotRgba_;
  long fixedClock_;
  bool browserReloads_;
  std::vector<std::string> keys_;
  std::vector<MouseEvent> mice_;
  PointerFilter pointer_;
  ClickCounter clicks_;
  PagePasses passes_;
  bool stopRequested_ = false;
  int stopStatus_ = 0;
};

// Stores a file of the current folder in the browser's storage, where the other pages see it.
void storeWebFile(const std::string& name);

}  // namespace tb
