/*
 * Reads the monotonic clock and the kernel's figure for time spent waiting to run, and joins logs
 * kept in memory into one file when a variable names it.
 */
#include "platform/sdl/sdl_logs.h"

#include <time.h>
#include <unistd.h>

namespace tb {

double monotonicSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double readWaiting(int fd) {
  char text[96];
  // Reading at offset 0 takes the figures afresh from the same open descriptor each time; one byte
  // is left for the terminator.
  const ssize_t n = fd >= 0 ? pread(fd, text, sizeof text - 1, 0) : -1;
  if (n <= 0) return 0;
  text[n] = 0;
  // "running waiting slices", in nanoseconds: read on every tone, so without scanf.
  char* end = nullptr;
  std::strtoull(text, &end, 10);
  if (end == text) return 0;
  const char* second = end;
  // The first number is only stepped over: "7000 2500000 12" gives 0.0025 seconds.
  const unsigned long long waiting = std::strtoull(second, &end, 10);
  if (end == second) return 0;
  return static_cast<double>(waiting) / 1e9;
}

void writeLog(const char* variable, std::initializer_list<const LogLines*> parts) {
  const char* path = std::getenv(variable);
  if (!path || !*path) return;
  std::FILE* f = std::fopen(path, "w");
  bool ok = f != nullptr;
  for (const LogLines* part : parts)
    if (ok) ok = std::fwrite(part->text().data(), 1, part->text().size(), f) == part->text().size();
  if (f && std::fclose(f) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", variable, path);
}

}  // namespace tb
