// The window host's logs for the tests, each asked for by naming its file in an environment
// variable (TB_FRAME_LOG, TB_KEY_LOG, TB_AUDIO_LOG), and the clocks they are kept on.
#pragma once
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace tb {

// Seconds on the monotonic clock.
double monotonicSeconds();
// The time the thread has waited to run so far, from the kernel's scheduling figures (fd, an
// open /proc/thread-self/schedstat); 0 where they cannot be read.
double readWaiting(int fd);

// The lines of a log. They are kept in memory and written when the host closes, so that a slow
// disk never holds up the program's timing; each is kept by one thread.
class LogLines {
 public:
  explicit LogLines(const char* variable) : on_(std::getenv(variable) && *std::getenv(variable)) {
    if (on_) text_.reserve(1 << 20);
  }
  explicit operator bool() const { return on_; }
  const std::string& text() const { return text_; }

  template <typename... Args>
  void line(const char* format, Args... args) {
    if (!on_) return;
    char text[192];
    const int n = std::snprintf(text, sizeof text, format, args...);
    if (n > 0) text_.append(text, std::min(static_cast<std::size_t>(n), sizeof text - 1));
  }

 private:
  bool on_;
  std::string text_;
};

// Writes the parts, in order, to the file that variable names, if it names one.
void writeLog(const char* variable, std::initializer_list<const LogLines*> parts);

}  // namespace tb
