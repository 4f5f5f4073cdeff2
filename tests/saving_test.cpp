// Saves of one file racing in processes of their own, some of them killed part way: whoever
// wins, the file is always one whole version, and a save that says it succeeded has its
// records in place until a later save replaces them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "tests/support.h"

namespace {

constexpr const char* kFile = "TBLAST.HIS";
constexpr int kSavers = 3;

// The records of one saver: enough of them that the saves overlap.
std::vector<std::string> recordsOf(int round, int saver) {
  std::vector<std::string> records;
  for (int k = 0; k < 3000; ++k)
    records.push_back("round " + std::to_string(round) + " saver " + std::to_string(saver) + " record " + std::to_string(k));
  return records;
}

// The file those records make.
std::string fileOf(const std::vector<std::string>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += "\"" + r + "\"\r\n";
  return bytes;
}

std::string readWhole(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// In a saver: its number, noted in LOG each time one of its renames has put its file in place
// (still under the lock, so the log is in the order of the renames).
int gSaver = -1;
int loggedRename(const char* from, const char* to) {
  const int result = ::rename(from, to);
  if (result == 0) {
    const int log = ::open("LOG", O_WRONLY | O_APPEND | O_CREAT, 0600);
    const char line[] = {static_cast<char>('0' + gSaver), '\n'};
    if (log >= 0 && ::write(log, line, sizeof line) != sizeof line) ::_exit(3);
    if (log >= 0) ::close(log);
  }
  return result;
}

pid_t startSaver(int round, int saver) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  gSaver = saver;
  tb::saveCalls().rename = loggedRename;
  try {
    tb::TextFiles files;
    files.openOutput(kFile);
    for (const auto& r : recordsOf(round, saver)) files.writeRecord(r);
    files.closeFile();
  } catch (const tb::FatalError&) {
    ::_exit(1);
  }
  ::_exit(0);
}

// Rounds of kSavers racing saves, one of them killed at a random moment every other round;
// a reader (this process) reads the file all the while. Every fault found, one line each.
std::string raceRounds(int rounds) {
  std::string faults;
  std::mt19937 rng(20);
  std::string previous = fileOf({"before"});
  std::ofstream(kFile, std::ios::binary) << previous;
  for (int round = 0; round < rounds; ++round) {
    ::unlink("LOG");
    std::vector<std::string> versions = {previous};
    for (int s = 0; s < kSavers; ++s) versions.push_back(fileOf(recordsOf(round, s)));
    const std::set<std::string> whole(versions.begin(), versions.end());
    std::vector<pid_t> savers;
    for (int s = 0; s < kSavers; ++s) savers.push_back(startSaver(round, s));
    const int victim = round % 2 == 0 ? static_cast<int>(rng() % kSavers) : -1;
    const auto killAt = std::uniform_int_distribution<int>(0, 3000)(rng);
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> status(kSavers, -2);  // -2 while it runs
    std::size_t torn = SIZE_MAX;           // the length of a read that was no whole version
    for (int left = kSavers; left > 0;) {
      if (victim >= 0 && status[victim] == -2 &&
          std::chrono::steady_clock::now() - start > std::chrono::microseconds(killAt))
        ::kill(savers[victim], SIGKILL);
      const std::string seen = readWhole(kFile);
      if (!whole.count(seen)) torn = seen.size();
      for (int s = 0; s < kSavers; ++s) {
        int raw = 0;
        if (status[s] == -2 && ::waitpid(savers[s], &raw, WNOHANG) == savers[s]) {
          status[s] = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
          --left;
        }
      }
    }
    if (torn != SIZE_MAX)
      faults += "round " + std::to_string(round) + ": a reader saw " + std::to_string(torn) + " bytes of no whole version\n";
    for (int s = 0; s < kSavers; ++s)
      if (s != victim && status[s] != 0)
        faults += "round " + std::to_string(round) + ": saver " + std::to_string(s) + " failed (" + std::to_string(status[s]) + ")\n";
    // The last rename logged is the version in place; a victim killed right after its rename
    // may have missed its line.
    const std::string log = readWhole("LOG");
    const std::string now = readWhole(kFile);
    const std::string expected = log.empty() ? previous : versions[static_cast<std::size_t>(log[log.size() - 2] - '0' + 1)];
    const bool victimsOwn = victim >= 0 && now == versions[static_cast<std::size_t>(victim + 1)];
    if (now != expected && !victimsOwn)
      faults += "round " + std::to_string(round) + ": the file is not the last version saved (" + std::to_string(log.size() / 2) + " renames)\n";
    previous = now;
    if (std::count(faults.begin(), faults.end(), '\n') >= 10) break;  // enough to see what is wrong
  }
  return faults;
}

TEST(SavingRaces, RacingSaversLeaveOneWholeFileAndTellTheTruth) {
  tbtest::TempDir dir;
  // TB_SAVE_RACE_ROUNDS=1000 for the long measurement.
  const char* rounds = std::getenv("TB_SAVE_RACE_ROUNDS");
  EXPECT_EQ(raceRounds(rounds != nullptr ? std::atoi(rounds) : 60), "");
}

}  // namespace
