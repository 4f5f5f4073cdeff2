#include "platform/platform.h"

#include <cstdio>

#include "platform/ascii.h"

namespace tb {

Platform::Platform(Host& h)
    : host(h), screen(display, h), keyboard(h), clock(h), sound(h), input(screen, keyboard, sound) {
  host.attach(&display);
  files.onWritten([&h](const std::string& name) { h.fileWritten(name); });
}

namespace {

// Control characters of a typed name would garble a terminal.
std::string printable(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return text;
}

// The report's line for standard error: program, report, and the file concerned.
std::string errorLine(const FatalError& error, const std::string& moduleName) {
  std::string line = lower(moduleName) + ": " + fatalReportLine(error, moduleName);
  if (!error.fileName.empty()) {
    line += " (" + printable(error.fileName);
    if (!error.cause.empty()) line += ": " + printable(error.cause);
    line += ")";
  }
  return line;
}

// Prints on whichever screen shows, without locate or any other check that could fail.
void reportText(Platform& p, const std::string& text, bool lineEnd) {
  for (char c : text) p.screen.writeChar(c);
  if (lineEnd) p.screen.lineEnd();
  if (p.screen.mode() == ScreenMode::Text)
    p.host.echoText(text, p.screen.textColour(), p.screen.textBackground(), lineEnd);
}

void showReport(Platform& p, const FatalError& error, const std::string& moduleName) {
  p.files.abandon();
  p.display.cursorShown = false;
  const bool graphics = p.screen.mode() == ScreenMode::Graphics;
  if (graphics) p.screen.setTextColour(15);
  reportText(p, "", true);
  reportText(p, fatalReportLine(error, moduleName), true);
  // A terminal that already shows the report needs no second copy of it.
  if (!p.host.echoReachesStderr()) {
    std::fprintf(stderr, "%s\n", errorLine(error, moduleName).c_str());
    std::fflush(stderr);
  }
  try {
    if (p.host.isConsole()) {
      reportText(p, "", true);
      reportText(p, "Hit any key to return to system", false);
      // A moment to see the report before a key typed in the heat of the moment ends it.
      p.host.sleepUntil(p.host.now() + 0.5);
      p.keyboard.discardPending();
      p.keyboard.waitForKey();
      reportText(p, "", true);
    }
  } catch (const HostStop&) {
    // The window closed or the script ended during the wait: the program ends all the same.
  }
  if (graphics) p.screen.setTextScreen();
}

// Silences the speaker however the program ends.
struct SpeakerStop {
  Sound& sound;
  ~SpeakerStop() {
    try {
      sound.stop();
    } catch (...) {
      // Nothing more can be done about a speaker that will not stop.
    }
  }
};

}  // namespace

int runProgram(Platform& platform, const std::string& moduleName, const std::function<void()>& body) {
  SpeakerStop stop{platform.sound};
  try {
    body();
    return 0;
  } catch (const FatalError& error) {
    showReport(platform, error, moduleName);
    return 1;
  } catch (const HostStop& stopped) {
    platform.files.abandon();
    return stopped.status;
  }
}

}  // namespace tb
