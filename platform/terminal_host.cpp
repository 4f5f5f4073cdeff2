#include "platform/terminal_host.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "platform/clock.h"
#include "platform/keys.h"

namespace tb {

namespace {

// The terminal made raw, kept where the exit and signal handlers can give it back.
struct RawTerminal {
  int fd = -1;
  termios saved{};
};
RawTerminal gRaw;
volatile std::sig_atomic_t gRawActive = 0;

void restoreTerminal() {
  if (gRawActive) {
    tcsetattr(gRaw.fd, TCSANOW, &gRaw.saved);
    gRawActive = 0;
  }
}

extern "C" void restoreOnSignal(int sig) {
  restoreTerminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

extern "C" void restoreAtExit() { restoreTerminal(); }

void makeRaw(int fd) {
  if (gRawActive) return;
  termios t{};
  if (tcgetattr(fd, &t) != 0) return;
  gRaw.fd = fd;
  gRaw.saved = t;
  static bool handlersInstalled = false;
  if (!handlersInstalled) {
    handlersInstalled = true;
    std::atexit(restoreAtExit);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, restoreOnSignal);
  }
  // Keys one by one, not echoed, without waiting; Ctrl+C still interrupts.
  t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  t.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd, TCSANOW, &t) == 0) gRawActive = 1;
}

void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to write to: the text is lost, the program goes on
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The key of a CSI sequence "ESC [ params final", or "" for one the keyboard does not have.
std::string csiKey(std::string_view params, char final) {
  switch (final) {
    case 'A': return key::up;
    case 'B': return key::down;
    case 'C': return key::right;
    case 'D': return key::left;
    case 'H': return key::home;
    case 'F': return key::end;
    case '~': break;
    default: return "";
  }
  int n = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > 99) return "";
  }
  switch (n) {
    case 1:
    case 7: return key::home;
    case 2: return key::ins;
    case 3: return key::del;
    case 4:
    case 8: return key::end;
    case 5: return key::pageUp;
    case 6: return key::pageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return key::function(n - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return key::function(n - 11);
    default: return "";
  }
}

// The key of an SS3 sequence "ESC O final".
std::string ss3Key(char final) {
  if (final >= 'P' && final <= 'S') return key::function(final - 'P' + 1);
  return csiKey("", final);
}

}  // namespace

int ansiForeground(int colour) {
  // DOS colours are blue, green, red in bits 0 to 2; ANSI has red, green, blue.
  static constexpr int kAnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  colour &= 15;
  return (colour < 8 ? 30 : 90) + kAnsiHue[colour & 7];
}

int ansiBackground(int colour) { return ansiForeground(colour & 7) + 10; }

void terminalKeys(std::string_view bytes, std::vector<std::string>& out) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i++];
    if (c == '\r' || c == '\n') {
      out.push_back(key::enter);
    } else if (c == 127 || c == 8) {
      out.push_back(key::backspace);
    } else if (c == 27 && i + 1 < bytes.size() && bytes[i] == 'O') {
      const std::string k = ss3Key(bytes[i + 1]);
      if (!k.empty()) out.push_back(k);
      i += 2;
    } else if (c == 27 && i < bytes.size() && bytes[i] == '[') {
      std::size_t end = i + 1;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end == bytes.size()) {  // cut short: the Esc key, then what was typed after it
        out.push_back(key::esc);
        continue;
      }
      const std::string k = csiKey(bytes.substr(i + 1, end - i - 1), bytes[end]);
      if (!k.empty()) out.push_back(k);
      i = end + 1;
    } else {
      out.emplace_back(1, c);
    }
  }
}

TerminalHost::TerminalHost(int inputFd, int outputFd)
    : in_(inputFd),
      out_(outputFd),
      console_(isatty(inputFd) == 1 && isatty(outputFd) == 1),
      colour_(isatty(outputFd) == 1),
      start_(0) {
  start_ = now();
}

TerminalHost::~TerminalHost() {
  if (gRawActive && gRaw.fd == in_) restoreTerminal();
}

void TerminalHost::attach(const Display*) {}

void TerminalHost::pass() {
  if (!pacer_.pass()) return;
  const double t = now();
  wait(pacer_.due(t));
}

double TerminalHost::now() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count() - start_;
}

void TerminalHost::sleepUntil(double t) {
  wait(t);
  // Passes after a wait start their own count: the time slept owes the loop nothing.
  pacer_.restart(now());
}

void TerminalHost::wait(double t) {
  for (double left = t - now(); left > 0; left = t - now())
    std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

long TerminalHost::timeOfDayHundredths() { return localTimeOfDayHundredths(); }

void TerminalHost::takeKeys(std::vector<std::string>& out) {
  if (!console_) return;
  makeRaw(in_);
  if (!gRawActive || gRaw.fd != in_) return;  // a terminal still waiting for whole lines would block
  std::string bytes;
  char buffer[64];
  for (;;) {
    const ssize_t n = ::read(in_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  terminalKeys(bytes, out);
}

void TerminalHost::speakerPlay(double, double, int) {}

void TerminalHost::speakerStop(double) {}

bool TerminalHost::isConsole() { return console_; }

void TerminalHost::echoText(const std::string& text, int foreground, int background, bool lineEnd) {
  std::string line;
  if (colour_ && !text.empty()) {
    // Both colours, also the black background, so that the text reads on a light terminal too;
    // then both back to the terminal's own.
    line = "\x1b[" + std::to_string(ansiForeground(foreground)) + ";" + std::to_string(ansiBackground(background)) +
           "m" + text + "\x1b[0m";
  } else {
    line = text;
  }
  if (lineEnd) line += "\n";
  writeAll(out_, line);
}

bool TerminalHost::echoReachesStderr() { return colour_ && isatty(STDERR_FILENO) == 1; }

}  // namespace tb
