// Faults of the data files, end to end through the programs: missing, empty, short, binary
// and huge files for every program that reads them, and a read-only folder and a full disk
// for every program that writes. Each ends in the report of the file operations with its
// message (the editor shows it on its prompt screen and goes on), leaves what was on disk as
// it was, and never crashes.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "datafiles/highscores.h"
#include "editor/pixsmith.h"
#include "game/endings.h"
#include "game/game.h"
#include "game/tblast.h"
#include "platform/headless_host.h"
#include "platform/numbers.h"
#include "platform/run_script.h"
#include "platform/text_reader.h"
#include "reset/tbclear.h"
#include "tests/support/support.h"
#include "tools/mash_engine.h"

namespace {

namespace fs = std::filesystem;
using Program = std::function<int(tb::Platform&)>;

constexpr long kMorning = 9L * 60 * 60 * 100;

const std::string kDefaultDat = "10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n0\r\n\"\"\r\n";
const std::string kTilesDat = "10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n1\r\n\"TILES\"\r\n";
const std::string kDefaultHis = "999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n";

std::string builtInGfx() {
  std::string out;
  for (float v : tb::builtInTileData()) out += tb::formatNumber(v) + "\r\n";
  return out;
}

// The text without its last line.
std::string withoutLastLine(const std::string& text) { return text.substr(0, text.rfind("\r\n", text.size() - 3) + 2); }

// Bytes of every value but the field separators, so that the whole file is one field and
// the second read is past its end.
std::string binaryBytes() {
  mash::Rng rng(5);
  std::string out;
  while (out.size() < 4096) {
    const char c = static_cast<char>(rng.below(256));
    if (c != '\r' && c != '\n' && c != ',' && c != ' ') out += c;
  }
  return out;
}

struct Ending {
  int status = -1;
  std::string message;  // the fatal report's, "" when there was none
  std::string screen;   // the text on the screen at the end, row after row
};

// Runs a program in the current folder with a script of keys; the script's end also ends
// the report's key wait.
Ending runWith(const Program& program, const std::string& script) {
  tb::HeadlessHost host(kMorning);
  tb::Platform p(host);
  tb::loadScript(host, script, ".");
  mash::StderrCapture capture;
  const int status = program(p);
  std::string screen;
  for (const auto& row : tb::readScreenText(p.display)) screen += row + "\n";
  return {status, mash::reportMessage(capture.text()), screen};
}

// The ending in words: the status, and the message of the fatal report, or for a program that
// goes on (the editor reports a file it cannot load or save on its prompt screen and waits
// for a key there) the message on the screen.
std::string reported(bool goesOn, const Ending& end, const char* message) {
  std::string out = "status " + std::to_string(end.status) + ", " + end.message;
  if (goesOn) out += end.screen.find(std::string(message) + ": ") != std::string::npos ? message : "(not shown)";
  return out;
}

// The script's end stops a program that goes on: status 3.
std::string expectedEnding(bool goesOn, const char* message) {
  return std::string(goesOn ? "status 3, " : "status 1, ") + message;
}

// The game with a record to enter: checkHighScore after an Easy win in 37 seconds.
int recordWin(tb::Platform& p) {
  tb::Game game(p);
  return tb::runProgram(p, "TBLAST", [&] {
    p.screen.setGraphicsScreen();
    game.play.gameMode = tb::mode::Easy;
    game.play.timeUsed = 37;
    tb::checkHighScore(game);
  });
}

// The files of the current folder, name by name.
std::map<std::string, std::string> folder() {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(".")) {
    std::ifstream in(entry.path(), std::ios::binary);
    out[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

void lay(const std::map<std::string, std::string>& files) {
  for (const auto& [name, bytes] : files) mash::writeFile(name, bytes);
}

// A program reading a data file, and the files it needs besides.
struct Reader {
  const char* name;
  Program program;
  const char* script;
  const char* file;
  std::string whole;                          // the file as its writer makes it
  std::map<std::string, std::string> others;  // what else the folder holds
  bool goesOn = false;                        // reports on the screen and goes on
};

const std::vector<Reader>& readers() {
  // Intro ended at 5 s, the main menu from 7 s on.
  // clang-format off
  static const std::vector<Reader> list = {
      {"game start-up", tb::runTblast, "", tb::kSettingsFile, kDefaultDat, {{tb::kHighScoreFile, kDefaultHis}}},
      {"game high-score list", tb::runTblast, "{wait 5}x{wait 2}{Down}{Down}{Down}{Enter}{wait 0.5}{Down}{Down}{Enter}{wait 3}",
       tb::kHighScoreFile, kDefaultHis, {{tb::kSettingsFile, kDefaultDat}}},
      {"game tile set", tb::runTblast, "", "TILES.GFX", builtInGfx(),
       {{tb::kSettingsFile, kTilesDat}, {tb::kHighScoreFile, kDefaultHis}}},
      {"editor load", tb::runPixsmith, "{wait 1}LTILES{Enter}{wait 1}", "TILES.GFX", builtInGfx(), {}, true},
  };
  // clang-format on
  return list;
}

TEST(FileFaults, BadDataFilesEndInTheirReport) {
  struct Content {
    const char* name;
    std::function<std::string(const std::string& whole)> make;  // nullptr: the file is missing
    const char* message;
  };
  // clang-format off
  const Content contents[] = {
      {"missing", nullptr, tb::message::fileNotFound},
      {"empty", [](const std::string&) { return std::string(); }, tb::message::inputPastEnd},
      {"short", withoutLastLine, tb::message::inputPastEnd},
      {"binary", [](const std::string&) { return binaryBytes(); }, tb::message::inputPastEnd},
  };
  // clang-format on
  for (const Reader& r : readers()) {
    for (const Content& c : contents) {
      SCOPED_TRACE(std::string(r.name) + ", " + c.name);
      tbtest::TempDir dir;
      lay(r.others);
      if (c.make) mash::writeFile(r.file, c.make(r.whole));
      const auto before = folder();
      const Ending end = runWith(r.program, r.script);
      EXPECT_EQ(reported(r.goesOn, end, c.message), expectedEnding(r.goesOn, c.message));
      EXPECT_EQ(folder(), before);
    }
    // The whole file reads: the same road goes on past it.
    SCOPED_TRACE(r.name);
    tbtest::TempDir dir;
    lay(r.others);
    mash::writeFile(r.file, r.whole);
    EXPECT_EQ(runWith(r.program, r.script).status, 3);
  }
}

long peakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(FileFaults, HugeOneLineFilesAreReadInBoundedMemory) {
  tbtest::TempDir dir;
  constexpr std::size_t kChunk = 1 << 20, kChunks = 100;
  const std::string chunk(kChunk, '7');
  {
    std::ofstream out("HUGE", std::ios::binary);
    for (std::size_t i = 0; i < kChunks; ++i) out.write(chunk.data(), static_cast<std::streamsize>(kChunk));
    ASSERT_TRUE(out.good());
  }
  // Still the one line of sevens, all of it.
  auto intact = [&](const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::string got(kChunk, '\0');
    std::size_t total = 0;
    while (in.read(got.data(), static_cast<std::streamsize>(kChunk)) || in.gcount() > 0) {
      const auto n = static_cast<std::size_t>(in.gcount());
      if (got.compare(0, n, chunk, 0, n) != 0) return false;
      total += n;
    }
    return total == kChunk * kChunks;
  };
  const long before = peakKilobytes();
  for (const Reader& r : readers()) {
    SCOPED_TRACE(r.name);
    lay(r.others);
    fs::rename("HUGE", r.file);
    const Ending end = runWith(r.program, r.script);
    EXPECT_EQ(reported(r.goesOn, end, tb::message::inputPastEnd), expectedEnding(r.goesOn, tb::message::inputPastEnd));
    EXPECT_TRUE(intact(r.file));
    fs::rename(r.file, "HUGE");
  }
  // The reset tool replaces huge files like any other.
  fs::copy_file("HUGE", tb::kHighScoreFile, fs::copy_options::overwrite_existing);
  fs::rename("HUGE", tb::kSettingsFile);
  EXPECT_EQ(runWith(tb::runTbclear, "").status, 0);
  EXPECT_EQ(dir.read(tb::kSettingsFile), kDefaultDat);
  EXPECT_EQ(dir.read(tb::kHighScoreFile), kDefaultHis);
  // Read a buffer at a time: far below the file's 100 MB.
  EXPECT_LT(peakKilobytes() - before, 32 * 1024);
}

// A program writing a data file over an old one of a layout it never writes itself, so a
// write that got through would show.
struct Writer {
  const char* name;
  Program program;
  const char* script;
  std::map<std::string, std::string> old;
  bool goesOn = false;  // reports on the screen and goes on
};

const std::vector<Writer>& writers() {
  // clang-format off
  static const std::vector<Writer> list = {
      {"game quit with save", tb::runTblast,
       "{wait 5}x{wait 2}{Down}{Down}{Down}{Down}{Down}{Enter}{wait 0.5}y{wait 1}",
       {{tb::kSettingsFile, "10,10,10,200,1,0,1,0,\"\"\r\n"}, {tb::kHighScoreFile, kDefaultHis}}},
      {"game record", recordWin, "{wait 1}Pim{Enter}{wait 1}",
       {{tb::kHighScoreFile, "999,\"Pim\",999,\"Pim\",999,\"Pim\",999,\"Pim\"\r\n"}}},
      {"editor save", tb::runPixsmith, "{wait 1}SOLD{Enter}{wait 1}", {{"OLD.GFX", builtInGfx()}}, true},
      {"reset tool", tb::runTbclear, "",
       {{tb::kSettingsFile, "10,10,10,200,1,0,1,0,\"\"\r\n"}, {tb::kHighScoreFile, "999,\"Pim\",999\r\n"}}},
  };
  // clang-format on
  return list;
}

// Runs body in a child process made ready by setup; gives back what body returned, or
// "skip: " and the reason when setup could not be done.
std::string inChild(const std::function<std::string()>& setup, const std::function<std::string()>& body) {
  return tbtest::inChildProcess([&] {
    const std::string why = setup();
    return why.empty() ? body() : "skip: " + why;
  });
}

// What a writer's run came to, in words: the message, whether the old files are as they
// were, and what else the folder holds (besides the names in ignore).
std::string writeOutcome(const Writer& w, const std::set<std::string>& ignore, const char* message) {
  const Ending end = runWith(w.program, w.script);
  std::string out = reported(w.goesOn, end, message);
  auto now = folder();
  for (const auto& [name, bytes] : w.old) {
    out += now[name] == bytes ? ", " + name + " kept" : ", " + name + " changed";
    now.erase(name);
  }
  for (const auto& [name, bytes] : now)
    if (!ignore.count(name)) out += ", " + name + " left";
  return out;
}

std::string expectedOutcome(const Writer& w, const char* message) {
  std::string out = expectedEnding(w.goesOn, message);
  for (const auto& [name, bytes] : w.old) out += ", " + name + " kept";
  return out;
}

// Makes the folder read-only, and its files too when asked, for a user the permissions bind:
// the superuser writes anyway, so then the child becomes nobody, who owns folder and files.
// Gives the reason when that cannot be done.
std::string readOnlyFolder(const tbtest::TempDir& dir, bool filesToo) {
  if (::geteuid() == 0) {
    const uid_t nobody = 65534;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (::chown(entry.path().c_str(), nobody, nobody) != 0) return "cannot give the files away";
    if (::chown(dir.path().c_str(), nobody, nobody) != 0) return "cannot give the folder away";
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) return "cannot become nobody";
  }
  if (filesToo)
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (::chmod(entry.path().c_str(), 0444) != 0) return "cannot make the files read-only";
  return ::chmod(dir.path().c_str(), 0555) == 0 ? "" : "cannot make the folder read-only";
}

TEST(FileFaults, AReadOnlyFolderOfReadOnlyFilesRefusesEveryWrite) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    tbtest::TempDir dir;
    lay(w.old);
    const std::string got = inChild([&] { return readOnlyFolder(dir, true); },
                                    [&] { return writeOutcome(w, {}, tb::message::permissionDenied); });
    if (got.rfind("skip: ", 0) == 0) GTEST_SKIP() << got;
    EXPECT_EQ(got, expectedOutcome(w, tb::message::permissionDenied));
  }
}

// What a writer's run leaves: its status, then each file of the folder with its bytes.
std::string writtenFiles(const Writer& w) {
  std::string out = "status " + std::to_string(runWith(w.program, w.script).status) + "\n";
  for (const auto& [name, bytes] : folder()) out += name + ":\n" + bytes + "\n";
  return out;
}

// A shared install: the files may be written, the folder takes no new file. Each writer
// writes its files over in place, the same bytes it writes anywhere else.
TEST(FileFaults, AReadOnlyFolderOfWritableFilesIsWrittenInPlace) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    std::string expected;
    {
      tbtest::TempDir dir;
      lay(w.old);
      expected = writtenFiles(w);
    }
    tbtest::TempDir dir;
    lay(w.old);
    const std::string got = inChild([&] { return readOnlyFolder(dir, false); }, [&] { return writtenFiles(w); });
    if (got.rfind("skip: ", 0) == 0) GTEST_SKIP() << got;
    EXPECT_EQ(got, expected);
  }
}

// Runs the reset tool of the build in the current folder and kills it after a moment, again
// and again: wherever the kill lands, each data file has at most one temporary file beside it,
// and a run that is let be puts the files right and leaves none.
TEST(FileFaults, KilledResetRunsLeaveAtMostOneTemporaryFileEach) {
  tbtest::TempDir dir;
  const std::string tbclear = std::string(TB_BUILD_DIR) + "/reset/tbclear";
  mash::Rng rng(11);
  for (int run = 0; run < 60; ++run) {
    const pid_t child = ::fork();
    if (child == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::execl(tbclear.c_str(), "tbclear", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::usleep(static_cast<useconds_t>(rng.below(3000)));
    ::kill(child, run % 2 == 0 ? SIGKILL : SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  std::set<std::string> allowed = {tb::kSettingsFile, tb::kHighScoreFile, ".TBLAST.DAT.tmp", ".TBLAST.HIS.tmp"};
  for (const auto& [name, bytes] : folder()) EXPECT_TRUE(allowed.count(name)) << name;
  EXPECT_EQ(runWith(tb::runTbclear, "").status, 0);
  const auto after = folder();
  EXPECT_EQ(after,
            (std::map<std::string, std::string>{{tb::kSettingsFile, kDefaultDat}, {tb::kHighScoreFile, kDefaultHis}}));
}

TEST(FileFaults, AFullDiskRefusesEveryWrite) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    tbtest::TempDir dir;
    const std::string got = inChild(
        [&]() -> std::string {
          // A small disk of its own, seen by this child alone.
          if (::unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
          if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return "mounts are not private";
          if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0)
            return std::string("no tmpfs: ") + std::strerror(errno);
          if (::chdir(dir.path().c_str()) != 0) return "cannot enter the small disk";
          lay(w.old);
          // Fill what is left of it.
          std::FILE* fill = std::fopen("FILL", "wb");
          if (fill == nullptr) return "cannot fill the disk";
          const std::string block(4096, 'f');
          while (std::fwrite(block.data(), 1, block.size(), fill) == block.size() && std::fflush(fill) == 0) {}
          std::fclose(fill);
          return "";
        },
        [&] { return writeOutcome(w, {"FILL"}, tb::message::diskFull); });
    if (got.rfind("skip: ", 0) == 0) GTEST_SKIP() << got;
    EXPECT_EQ(got, expectedOutcome(w, tb::message::diskFull));
  }
}

}  // namespace
