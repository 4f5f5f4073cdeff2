// Shared test fixtures.
#pragma once
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/host.h"

namespace tbtest {

// A pointer event at picture point (x, y).
inline tb::MouseEvent pointerEvent(tb::MouseEvent::Kind kind, int x, int y,
                                   tb::MouseButton button = tb::MouseButton::Left, int clicks = 1) {
  return tb::MouseEvent{.kind = kind, .button = button, .x = x, .y = y, .clicks = clicks};
}

// A host that does nothing: for services tested without a clock or keys.
class NullHost : public tb::Host {
 public:
  void attach(const tb::Display*) override {}
  void pass() override {}
  double now() override { return 0; }
  void sleepUntil(double) override {}
  long timeOfDayHundredths() override { return 0; }
  void takeKeys(std::vector<std::string>&) override {}
  void speakerPlay(double, double, int) override {}
  void speakerStop(double) override {}
  bool isConsole() override { return false; }
};

// Makes a fresh empty directory and makes it current; the old current directory comes back
// when the fixture ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes bytes to a file in the directory.
  void write(const std::string& name, const std::string& bytes) const;
  // Reads a file of the directory whole ("" when it is missing).
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Runs body in a forked child process and gives back the text it returned (or a line saying
// how the child died), for what must not touch the test process: dropped privileges, mounts.
std::string inChildProcess(const std::function<std::string()>& body);

// What a command run by runCommand did: its exit status (-1 when a signal ended it) and what
// it printed on standard output and standard error.
struct Ran {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a shell command line, its output caught in files of a folder of its own, so that the
// current folder holds only what the command itself writes there.
Ran runCommand(const std::string& command);

// The colours other than black in the text cells of row, from column on for length cells.
inline std::set<int> inkColours(const tb::Display& shown, int row, int column, int length) {
  std::set<int> colours;
  for (int y = 8 * (row - 1); y < 8 * row; ++y)
    for (int x = 8 * (column - 1); x < 8 * (column - 1 + length); ++x)
      if (shown.pixel(x, y) != 0) colours.insert(shown.pixel(x, y));
  return colours;
}

}  // namespace tbtest
