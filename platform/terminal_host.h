// The reset tool's host: plain POSIX, no window. Nothing is drawn: each item printed on the text
// screen goes to standard output through echoText, in ANSI colours when that is a terminal (a
// line end is a newline). It is a console when both input and output are terminals; keys then
// come from the input terminal, made raw at the first look. Its clock is the steady clock from
// the host's start; the speaker is silent. A report shows once where standard error writes to
// the same terminal as the output.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/pacing.h"

namespace tb {

class TerminalHost : public Host {
 public:
  // Talks to the terminal on inputFd and outputFd (standard input and output by default).
  explicit TerminalHost(int inputFd = 0, int outputFd = 1);
  // Gives the terminal back its own settings if takeKeys had made it raw.
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  void attach(const Display* display) override;
  void pass() override;
  double now() override;
  void sleepUntil(double t) override;
  long timeOfDayHundredths() override;
  void takeKeys(std::vector<std::string>& out) override;
  void speakerPlay(double start, double end, int freq) override;
  void speakerStop(double t) override;
  bool isConsole() override;
  void echoText(const std::string& text, int foreground, int background, bool lineEnd) override;
  bool echoReachesStderr() override;

 private:
  // Sleeps until now() reaches t; sleepUntil also starts the passes' count afresh.
  void wait(double t);

  int in_;
  int out_;
  bool console_;
  bool colour_;
  double start_;
  PassPacer pacer_;
};

// The ANSI SGR code that shows DOS colour 0 to 15 as a foreground (30-37, bright ones 90-97).
int ansiForeground(int colour);
// The ANSI SGR code that shows DOS colour 0 to 7 as a background (40-47).
int ansiBackground(int colour);
// Turns bytes read from a terminal into key strings: Enter, Backspace, Esc, and the arrow,
// editing and function keys' escape sequences as the keyboard's extended key strings.
void terminalKeys(std::string_view bytes, std::vector<std::string>& out);

}  // namespace tb
