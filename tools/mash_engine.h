// Key-mashing: random key streams drive the programs from start on the headless host, in a
// folder of their own data files, restarting them whenever they end, while a watch checks
// that they never hang, never fail where no file error is to be expected, and that every
// data file they write reads back whole. Used by the short runs among the tests and by the
// long-run driver tools/mash.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace mash {

// A fault the mash found: the program hung, failed where it must not, or wrote a bad file.
struct Fault {
  std::string what;
};

// Changes on every pass and wait of any mashed program: a thread that sees it stand still
// for long in real time has found a loop that never reaches the host.
extern std::atomic<std::uint64_t> activity;

// A small, fully specified generator, so that a seed means the same run everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 to n - 1.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // [0, 1).
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  double between(double low, double high) { return low + (high - low) * unit(); }

 private:
  std::uint64_t state_;
};

// Sends standard error to a file while it lives: the fatal report's line lands there.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  // Ends the capture and gives what was written.
  std::string text();

 private:
  void restore();
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

// The message of the last fatal report in a program's standard error, "" when there is none.
std::string reportMessage(const std::string& text);

// A program the mash can start: its entry on a Platform, and how often it is chosen.
struct Program {
  std::string name;
  std::function<int(tb::Platform&)> run;
  int weight = 1;
};

// The game and the editor, the game more often: it has far more screens.
std::vector<Program> programs();

// One kind of folder: how it is laid out and which fatal reports are a fair end there.
struct FolderKind {
  std::string name;
  std::function<void()> lay;       // writes the folder's files into the current directory
  std::set<std::string> expected;  // report messages that are no fault here
  std::vector<std::string> words;  // names worth typing whole (the tile sets of the folder)
};

// Writes bytes to the file name in the current folder.
void writeFile(const std::string& name, const std::string& bytes);

// The folders that are mashed: the reset files, hand-edited files with values the programs
// never write, and tile sets of their own.
std::vector<FolderKind> folderKinds();

// What mashing one folder came to.
struct Summary {
  double virtualSeconds = 0;
  int runs = 0;
  std::map<std::string, int> endings;  // "quit", "time up" or the report's message
  std::map<std::string, int> writes;   // rewrites that read back whole, by kind of file
  double longestSilence = 0;           // the longest stretch between two polls, virtual s
  std::vector<std::string> faults;     // each with the run and moment it was found
};

// Mashes the programs in the current directory, laid out as kind says, for seconds of
// virtual time from seed; stops at the first fault.
Summary mashFolder(const FolderKind& kind, std::uint64_t seed, double seconds,
                   const std::vector<Program>& progs = programs());

// One line of figures for a summary.
std::string describe(const Summary& s);

}  // namespace mash
