// The reset tool's host: plain POSIX, no window. Printed text goes to standard output, in ANSI
// colours on a terminal; keys come from a terminal in raw mode; the speaker is silent.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace tb {

class TerminalHost : public Host {
 public:
  // Talks to the terminal on inputFd and outputFd (standard input and output by default).
  explicit TerminalHost(int inputFd = 0, int outputFd = 1);
  // Gives the terminal back its own settings if takeKeys had made it raw.
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Nothing to show: the text screen lives on the terminal through echoText.
  void attach(const Display* display) override;
  // Paces the passes of a polling loop to kPassesPerSecond.
  void pass() override;
  // Seconds on the steady clock since the host was made.
  double now() override;
  // Sleeps until now() reaches t.
  void sleepUntil(double t) override;
  // Local time of day in hundredths since midnight.
  long timeOfDayHundredths() override;
  // On a console: the keys waiting on the input terminal (made raw at the first call).
  void takeKeys(std::vector<std::string>& out) override;
  // Silent: the terminal has no speaker.
  void speakerPlay(double start, double end, int freq) override;
  // Silent.
  void speakerStop(double t) override;
  // True when both input and output are terminals.
  bool isConsole() override;
  // Writes the item to the output, in its colours on a terminal; a line end is a newline.
  void echoText(const std::string& text, int foreground, int background, bool lineEnd) override;
  // True when the output and standard error are both terminals: the report shows once.
  bool echoReachesStderr() override;

 private:
  int in_;
  int out_;
  bool console_;
  bool colour_;
  double start_;
  double nextPass_ = 0;
};

// The ANSI SGR code that shows DOS colour 0 to 15 as a foreground (30-37, bright ones 90-97).
int ansiForeground(int colour);
// The ANSI SGR code that shows DOS colour 0 to 7 as a background (40-47).
int ansiBackground(int colour);
// Turns bytes read from a terminal into key strings: Enter, Backspace, Esc, and the arrow,
// editing and function keys' escape sequences as the keyboard's extended key strings.
void terminalKeys(std::string_view bytes, std::vector<std::string>& out);

}  // namespace tb
