// The reset tool and the terminal host it runs on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>

#include "platform/platform.h"
#include "platform/terminal_host.h"
#include "reset/tbclear.h"
#include "tests/support/support.h"

namespace {

const std::string kDefaultHis = "999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n";
const std::string kDefaultDat = "10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n0\r\n\"\"\r\n";
const std::string kMessage = "Tumbleblast High Scores and Options have been resetted.";

// A host whose clock reads a chosen time of day and which keeps every printed item.
class EchoHost : public tbtest::NullHost {
 public:
  struct Item {
    std::string text;
    int foreground;
    int background;
    bool lineEnd;
  };
  explicit EchoHost(long hundredths) : hundredths_(hundredths) {}
  long timeOfDayHundredths() override { return hundredths_; }
  void echoText(const std::string& text, int foreground, int background, bool lineEnd) override {
    items.push_back({text, foreground, background, lineEnd});
  }
  std::string echoed() const {
    std::string all;
    for (const auto& item : items) all += item.text + (item.lineEnd ? "\n" : "");
    return all;
  }
  std::vector<Item> items;

 private:
  long hundredths_;
};

struct Outcome {
  int status;
  std::vector<EchoHost::Item> items;
  std::string echoed;
};

Outcome runAt(long hundredths) {
  EchoHost host(hundredths);
  tb::Platform platform(host);
  const int status = tb::runTbclear(platform);
  return {status, host.items, host.echoed()};
}

TEST(Tbclear, WritesBothDefaultFilesAndSaysSo) {
  tbtest::TempDir dir;
  dir.write("TBLAST.DAT", "30,15,80,0,0,1,0,1,\"MINE\"\r\n");  // replaced, not appended to
  const Outcome run = runAt(4'523'456);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read("TBLAST.HIS"), kDefaultHis);
  EXPECT_EQ(dir.read("TBLAST.DAT"), kDefaultDat);
  ASSERT_EQ(run.items.size(), 1u);
  EXPECT_EQ(run.items[0].text, kMessage);
  EXPECT_TRUE(run.items[0].lineEnd);
  EXPECT_EQ(run.items[0].background, 0);
}

TEST(Tbclear, TwoRunsGiveIdenticalFiles) {
  tbtest::TempDir dir;
  runAt(100);
  const std::string his = dir.read("TBLAST.HIS"), dat = dir.read("TBLAST.DAT");
  runAt(7'654'321);
  EXPECT_EQ(dir.read("TBLAST.HIS"), his);
  EXPECT_EQ(dir.read("TBLAST.DAT"), dat);
  EXPECT_EQ(his, kDefaultHis);
}

TEST(Tbclear, ColourIsNeverBlack) {
  tbtest::TempDir dir;
  std::set<int> colours;
  // Times of day spread over the whole day, each a different seed.
  for (long t = 0; t < 8'640'000; t += 8'640'000 / 400 + 7) {
    const Outcome run = runAt(t);
    ASSERT_EQ(run.items.size(), 1u);
    const int colour = run.items[0].foreground;
    ASSERT_GE(colour, 1) << t;
    ASSERT_LE(colour, 15) << t;
    colours.insert(colour);
  }
  EXPECT_EQ(colours.size(), 15u);  // every colour from 1 to 15 comes up, the ends included
}

TEST(Tbclear, PrintsWhereTheTextScreenStands) {
  tbtest::TempDir dir;
  EchoHost host(0);
  tb::Platform platform(host);
  platform.screen.printText("C:\\GAMES>", false);
  platform.screen.setCursor(10, 7);
  ASSERT_EQ(tb::runTbclear(platform), 0);
  EXPECT_EQ(platform.display.cell(1, 1).ch, 'C');  // nothing cleared
  for (std::size_t i = 0; i < kMessage.size(); ++i)
    ASSERT_EQ(platform.display.cell(10, 7 + static_cast<int>(i)).ch, kMessage[i]) << i;
  EXPECT_EQ(platform.screen.cursorRow(), 11);
  EXPECT_EQ(platform.screen.cursorColumn(), 1);
  EXPECT_EQ(platform.screen.mode(), tb::ScreenMode::Text);
}

// A file that cannot be written: its name is taken by a folder with something in it.
void blockFile(const tbtest::TempDir& dir, const std::string& name) {
  std::filesystem::create_directory(dir.path() / name);
  dir.write(name + "/KEEP", "x");
}

TEST(Tbclear, FailureOnTheOptionsFileLeavesTheHighScoresReset) {
  tbtest::TempDir dir;
  blockFile(dir, "TBLAST.DAT");
  const Outcome run = runAt(0);
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(dir.read("TBLAST.HIS"), kDefaultHis);
  EXPECT_NE(run.echoed.find(" in module TBCLEAR  at address "), std::string::npos) << run.echoed;
  EXPECT_EQ(run.echoed.find(kMessage), std::string::npos);
}

TEST(Tbclear, FailureOnTheHighScoreFileWritesNothing) {
  tbtest::TempDir dir;
  blockFile(dir, "TBLAST.HIS");
  const Outcome run = runAt(0);
  EXPECT_NE(run.status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "TBLAST.DAT"));
  EXPECT_NE(run.echoed.find(" in module TBCLEAR  at address "), std::string::npos) << run.echoed;
}

TEST(Tbclear, ReadOnlyFolderIsFatal) {
  tbtest::TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const int probe = ::open((dir.path() / "PROBE").c_str(), O_CREAT | O_WRONLY, 0644);
  if (probe >= 0) {  // the superuser writes anyway; the folder-name cases above still hold
    ::close(probe);
    GTEST_SKIP() << "permissions do not stop this user";
  }
  const Outcome run = runAt(0);
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.echoed.find(" in module TBCLEAR  at address "), std::string::npos) << run.echoed;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "TBLAST.HIS"));
}

// A file that cannot be written: its name is taken by a folder with something in it.
void blockFile(const tbtest::TempDir& dir, const std::string& name);

// tbclear --missing: only what the folder lacks is written, and named; the player's files, a
// link that leads nowhere yet and a name in other letters are kept as they are.
TEST(TbclearMissing, WritesAndNamesOnlyTheMissingFiles) {
  namespace fs = std::filesystem;
  const std::string kPlayersDat = "30\r\n15\r\n80\r\n", kPlayersHis = "37\r\n\"Ann\"\r\n";
  const struct {
    const char* name;
    std::function<void(tbtest::TempDir&)> lay;
    const char* said;
    std::string dat, his;  // afterwards, as standing says
    // clang-format off
  } cases[] = {
      {"neither", [](tbtest::TempDir&) {}, "wrote the default TBLAST.DAT TBLAST.HIS\n", kDefaultDat, kDefaultHis},
      {"no options", [&](tbtest::TempDir& d) { d.write("TBLAST.HIS", kPlayersHis); },
       "wrote the default TBLAST.DAT\n", kDefaultDat, kPlayersHis},
      {"no best times", [&](tbtest::TempDir& d) { d.write("TBLAST.DAT", kPlayersDat); },
       "wrote the default TBLAST.HIS\n", kPlayersDat, kDefaultHis},
      {"both", [&](tbtest::TempDir& d) { d.write("TBLAST.DAT", kPlayersDat), d.write("TBLAST.HIS", kPlayersHis); },
       "", kPlayersDat, kPlayersHis},
      {"dangling link", [](tbtest::TempDir&) { fs::create_symlink("/nowhere/TBLAST.DAT", "TBLAST.DAT"); },
       "wrote the default TBLAST.HIS\n", "-> /nowhere/TBLAST.DAT", kDefaultHis},
      {"small letters", [&](tbtest::TempDir& d) { d.write("tblast.his", kPlayersHis); },
       "wrote the default TBLAST.DAT\n", kDefaultDat, "none"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tbtest::TempDir dir;
    c.lay(dir);
    EchoHost host(0);
    tb::Platform platform(host);
    EXPECT_EQ(tb::runTbclearMissing(platform), 0);
    EXPECT_EQ(host.echoed(), c.said);
    // What stands under a name: the link, nothing, or the file's bytes.
    const auto standing = [&dir](const char* name) {
      if (fs::is_symlink(name)) return "-> " + fs::read_symlink(name).string();
      return fs::exists(name) ? dir.read(name) : std::string("none");
    };
    EXPECT_EQ(standing("TBLAST.DAT"), c.dat);
    EXPECT_EQ(standing("TBLAST.HIS"), c.his);
    if (std::string(c.name) == "small letters") {
      EXPECT_EQ(dir.read("tblast.his"), kPlayersHis);
    }
  }
}

// A file it cannot write is the usual report and the status 1, with nothing named: here the
// folder it runs in was removed under it.
TEST(TbclearMissing, AFileItCannotWriteIsFatalAndNamesNothing) {
  tbtest::TempDir dir;
  std::filesystem::create_directory("gone");
  std::filesystem::current_path("gone");
  std::filesystem::remove(dir.path() / "gone");
  EchoHost host(0);
  tb::Platform platform(host);
  EXPECT_EQ(tb::runTbclearMissing(platform), 1);
  EXPECT_NE(host.echoed().find(" in module TBCLEAR  at address "), std::string::npos) << host.echoed();
  EXPECT_EQ(host.echoed().find("wrote"), std::string::npos);
}

TEST(TerminalHost, AnsiColoursOfTheDosColours) {
  const int foreground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(tb::ansiForeground(c), foreground[c]) << c;
  const int background[8] = {40, 44, 42, 46, 41, 45, 43, 47};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(tb::ansiBackground(c), background[c]) << c;
}

TEST(TerminalHost, KeysFromTerminalBytes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> keys;
  };
  // clang-format off
  const Case cases[] = {
      {"a\r\n", {"a", tb::key::enter, tb::key::enter}},
      {"\x7f\b", {tb::key::backspace, tb::key::backspace}},
      {"\x1b", {tb::key::esc}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {tb::key::up, tb::key::down, tb::key::right, tb::key::left}},
      {"\x1bOA\x1bOH\x1b[F", {tb::key::up, tb::key::home, tb::key::end}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {tb::key::ins, tb::key::del, tb::key::pageUp, tb::key::pageDown}},
      {"\x1bOP\x1b[15~\x1b[21~", {tb::key::function(1), tb::key::function(5), tb::key::function(10)}},
      {"\x1b[1;5A", {tb::key::up}},           // with Ctrl: still the arrow
      {"\x1b[99~x", {"x"}},                   // a key the keyboard does not have
      {"\x1b[12", {tb::key::esc, "[", "1", "2"}},  // cut short
  };
  // clang-format on
  for (const auto& c : cases) {
    std::vector<std::string> keys;
    tb::terminalKeys(c.bytes, keys);
    EXPECT_EQ(keys, c.keys) << c.bytes.substr(1);
  }
}

TEST(TerminalHost, PlainTextWhenOutputIsNoTerminal) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    tb::TerminalHost host(fds[0], fds[1]);
    EXPECT_FALSE(host.isConsole());
    host.echoText("File not found", 12, 1, true);
    host.echoText("A", 7, 0, false);
  }
  ::close(fds[1]);
  char buffer[64];
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n > 0 ? n : 0)), "File not found\nA");
}

// A pseudo-terminal: the host sees a terminal on the far end, the test types and reads on the near.
struct Pty {
  int near = -1;
  int far = -1;
  Pty() {
    near = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (near < 0 || ::grantpt(near) != 0 || ::unlockpt(near) != 0) return;
    far = ::open(::ptsname(near), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    if (far >= 0) ::close(far);
    if (near >= 0) ::close(near);
  }
  std::string readAll() const {
    std::string all;
    char buffer[256];
    ::fcntl(near, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(near, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
    return all;
  }
};

TEST(TerminalHost, ColoursAndRawKeysOnATerminal) {
  Pty pty;
  if (pty.far < 0) GTEST_SKIP() << "no pseudo-terminal here";
  termios before{};
  ASSERT_EQ(tcgetattr(pty.far, &before), 0);
  {
    tb::TerminalHost host(pty.far, pty.far);
    EXPECT_TRUE(host.isConsole());
    host.echoText("Hi", 14, 0, true);
    host.echoText("Yo", 1, 4, false);
    host.echoText("", 7, 0, true);  // a bare line end
    // The background too, black (ANSI 40) included; both reset after the text.
    EXPECT_EQ(pty.readAll(), "\x1b[93;40mHi\x1b[0m\r\n\x1b[34;41mYo\x1b[0m\r\n");

    std::vector<std::string> keys;
    host.takeKeys(keys);  // makes the terminal raw
    EXPECT_TRUE(keys.empty());
    termios raw{};
    ASSERT_EQ(tcgetattr(pty.far, &raw), 0);
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    ASSERT_EQ(::write(pty.near, "k\x1b[A\r", 5), 5);
    for (int tries = 0; keys.size() < 3 && tries < 5000; ++tries) {
      host.takeKeys(keys);
      if (keys.size() < 3) ::usleep(1000);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"k", tb::key::up, tb::key::enter}));
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty.far, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
}

// The message in its colour on black (background 0), whatever the terminal's own colours.
TEST(Tbclear, OnATerminalTheMessageStandsOnBlack) {
  Pty pty;
  if (pty.far < 0) GTEST_SKIP() << "no pseudo-terminal here";
  tbtest::TempDir dir;
  {
    tb::TerminalHost host(pty.far, pty.far);
    tb::Platform platform(host);
    ASSERT_EQ(tb::runTbclear(platform), 0);
  }
  const std::string shown = pty.readAll();
  EXPECT_TRUE(std::regex_match(shown, std::regex("\x1b\\[(3[1-7]|9[0-7]);40m" + kMessage + "\x1b\\[0m\r\n"))) << shown;
}

TEST(TerminalHost, ClocksMoveOn) {
  tb::TerminalHost host;
  const double start = host.now();
  host.sleepUntil(start + 0.01);
  EXPECT_GE(host.now(), start + 0.01);
  const long t = host.timeOfDayHundredths();
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 8'640'000);
}

}  // namespace
