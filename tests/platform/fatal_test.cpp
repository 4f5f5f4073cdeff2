/*
 * Runs small program bodies under tb::runProgram and checks how each run ends: its status, the
 * line on standard error, the screen it leaves and the wait for a key. A Platform built on a
 * headless host gives the body its screen and files, and the host plays a script of keys in
 * virtual time set by typeAt and endAt. A body may return, throw HostStop or end in a fatal error;
 * the error is reported on the screen and on standard error, where the name of the file is added
 * if there is one.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "datafiles/gfx_file.h"
#include "datafiles/highscores.h"
#include "datafiles/settings.h"
#include "platform/fatal.h"
#include "platform/headless_host.h"
#include "platform/platform.h"
#include "platform/text_reader.h"
#include "tests/support/support.h"

namespace {

// The module name is filled up with blanks to eight characters before " at address", so TBLAST is
// followed by three blanks in all and PIXSMITH by one. The error's third argument, the file name,
// has no place in this line.
TEST(FatalReport, LineNamesMessageModuleAndAddress) {
  const struct {
    const char* message;
    tb::Location where;
    const char* module;
    const char* line;
    // clang-format off
  } cases[] = {
      {tb::message::fileNotFound, tb::where::openInput, "TBLAST",
       "File not found in module TBLAST   at address 3000:0010"},
      {tb::message::inputPastEnd, tb::where::readField, "PIXSMITH",
       "Input past end of file in module PIXSMITH at address 3000:0030"},
      {tb::message::illegalFunctionCall, tb::where::putBlock, "TBCLEAR",
       "Illegal function call in module TBCLEAR  at address 1000:0050"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(tb::fatalReportLine(tb::FatalError(c.message, c.where, ""), c.module), c.line);
}

// The headless host, also keeping what was echoed, how often the speaker was stopped and
// the screen as it stood when the last key was taken.
class WatchedHost : public tb::HeadlessHost {
 public:
  // One call of echoText. The defaulted comparison lets a test compare a whole list of calls at
  // once.
  struct Echo {
    std::string text;
    int foreground, background;
    bool lineEnd;
    bool operator==(const Echo&) const = default;
  };
  void echoText(const std::string& text, int foreground, int background, bool lineEnd) override {
    echoed.push_back({text, foreground, background, lineEnd});
  }
  // Counts the call and still hands it on, so the headless host behaves as it would without the
  // watching.
  void speakerStop(double t) override {
    ++speakerStops;
    HeadlessHost::speakerStop(t);
  }
  // The base class fills the list first, and a copy is made only when a key really came. Copies
  // are needed because runProgram goes to the text screen after the key, when the report's picture
  // can no longer be read. A later key overwrites the copies of an earlier one.
  void takeKeys(std::vector<std::string>& out) override {
    HeadlessHost::takeKeys(out);
    if (!out.empty() && display() != nullptr) {
      screenAtKey = tb::readScreenText(*display());
      frameAtKey = display()->frame;
    }
  }
  std::vector<Echo> echoed;
  int speakerStops = 0;
  std::vector<std::string> screenAtKey;
  std::array<std::uint8_t, tb::kFrameWidth * tb::kFrameHeight> frameAtKey{};
};

// Rows are read back at the full width of the screen, so the blanks behind the text go before
// comparing; blanks in front stay, and an empty row becomes "".
std::string trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

TEST(RunProgram, ReportOnTheGraphicsScreenWaitsForAKeyThenShowsTheTextScreen) {
  tbtest::TempDir dir;  // holds no TBLAST.DAT
  WatchedHost host;
  host.typeAt(0.2, "a");  // typed before the report's pause ends: discarded
  host.typeAt(2.0, "b");
  // Ends the script should the second key not end the wait, so that the test cannot run on for
  // ever.
  host.endAt(5.0);
  tb::Platform p(host);
  testing::internal::CaptureStderr();
  int status = tb::runProgram(p, "TBLAST", [&] {
    p.screen.setGraphicsScreen();
    p.screen.setTextColour(40);
    p.screen.printText("Hello", true);
    (void)tb::loadSettings(p.files);
  });
  // Standard error has the program's name in small letters, and the file with its advice in
  // brackets; the screen shows neither.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tblast: File not found in module TBLAST   at address 3000:0010"
            " (TBLAST.DAT: run tbclear in this folder to create it)\n");
  EXPECT_EQ(status, 1);
  ASSERT_EQ(host.screenAtKey.size(), 25u);
  // The graphics screen has 40 columns, and the report's first 40 characters end in "at add", so
  // the rest goes on in the next row.
  const std::vector<std::string> expected = {"Hello",          "", "File not found in module TBLAST   at add",
                                             "ress 3000:0010", "", "Hit any key to return to system"};
  for (std::size_t row = 0; row < expected.size(); ++row) EXPECT_EQ(trimmed(host.screenAtKey[row]), expected[row]);
  // The report is in white whatever colour the program printed in.
  int white = 0, other = 0;
  for (int y = 16; y < 48; ++y)
    for (int x = 0; x < tb::kFrameWidth; ++x) {
      auto c = host.frameAtKey[static_cast<std::size_t>(y * tb::kFrameWidth + x)];
      white += c == 15;
      other += c != 0 && c != 15;
    }
  EXPECT_GT(white, 0);
  EXPECT_EQ(other, 0);
  // Ended by the second key, not by the first (virtual time passes in steps of 1/2000 s).
  EXPECT_GT(host.now(), 1.99);
  EXPECT_LT(host.now(), 2.1);
  EXPECT_EQ(p.screen.mode(), tb::ScreenMode::Text);
  EXPECT_EQ(host.speakerStops, 1);
}

// Only the files tbclear makes say how to make them, and only when they are missing.
TEST(RunProgram, AMissingFileOfTbclearsSaysToRunIt) {
  // The empty TBLAST.HIS and the folder TBLAST.DAT are there but cannot be used, so they get
  // another message and no advice; a missing tile set gets no advice either, since tbclear does
  // not make it.
  const struct {
    const char* name;
    const char* lays;  // a file laid first, empty (a folder for a name ending in /)
    std::function<void(tb::TextFiles&)> read;
    const char* line;
    // clang-format off
  } cases[] = {
      {"options", nullptr, [](tb::TextFiles& f) { (void)tb::loadSettings(f); },
       "File not found in module TBLAST   at address 3000:0010 (TBLAST.DAT: run tbclear in this folder to create it)"},
      {"best times", nullptr, [](tb::TextFiles& f) { (void)tb::loadHighScores(f); },
       "File not found in module TBLAST   at address 3000:0010 (TBLAST.HIS: run tbclear in this folder to create it)"},
      {"empty best times", "TBLAST.HIS", [](tb::TextFiles& f) { (void)tb::loadHighScores(f); },
       "Input past end of file in module TBLAST   at address 3000:0030 (TBLAST.HIS)"},
      {"options a folder", "TBLAST.DAT/", [](tb::TextFiles& f) { (void)tb::loadSettings(f); },
       "Path/File access error in module TBLAST   at address 3000:0010 (TBLAST.DAT)"},
      {"tile set", nullptr, [](tb::TextFiles& f) { (void)tb::readGfxFile(f, "TILES.GFX"); },
       "File not found in module TBLAST   at address 3000:0010 (TILES.GFX)"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tbtest::TempDir dir;
    // The null test comes first because a string cannot be made from a null pointer.
    if (c.lays && std::string(c.lays).ends_with('/'))
      std::filesystem::create_directory(std::string(c.lays));
    else if (c.lays)
      dir.write(c.lays, "");
    WatchedHost host;
    // Without a console the report does not wait for a key, and so none is scripted here.
    host.console = false;
    tb::Platform p(host);
    testing::internal::CaptureStderr();
    EXPECT_EQ(tb::runProgram(p, "TBLAST", [&] { c.read(p.files); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tblast: " + std::string(c.line) + "\n");
  }
}

TEST(RunProgram, ReportOnTheTextScreenKeepsItsColoursAndEchoes) {
  for (bool console : {false, true}) {
    SCOPED_TRACE(console);
    WatchedHost host;
    host.console = console;
    host.typeAt(1.0, "x");
    host.endAt(5.0);
    tb::Platform p(host);
    testing::internal::CaptureStderr();
    int status = tb::runProgram(p, "TBCLEAR", [&] {
      p.screen.setTextColour(14, 1);
      p.screen.locate(5, 10);
      p.screen.printText("abc", false);
      // Drops what the body's own printing echoed, so that only the report is compared below.
      host.echoed.clear();
      tb::fatalError(tb::message::diskFull, tb::where::writeRecord, "TBLAST.HIS");
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tbclear: Disk full in module TBCLEAR  at address 3000:0040 (TBLAST.HIS)\n");
    EXPECT_EQ(status, 1);
    const std::string line = "Disk full in module TBCLEAR  at address 3000:0040";
    // The first empty echo ends row 5, where "abc" left the cursor, and the report stands in row
    // 6. On a console another empty line follows, then the prompt in row 8 without a line end; the
    // last echo ends that row.
    std::vector<WatchedHost::Echo> echoes = {{"", 14, 1, true}, {line, 14, 1, true}};
    if (console) {
      echoes.push_back({"", 14, 1, true});
      echoes.push_back({"Hit any key to return to system", 14, 1, false});
      echoes.push_back({"", 14, 1, true});
    }
    EXPECT_EQ(host.echoed, echoes);
    auto rows = tb::readTextScreen(p.display);
    EXPECT_EQ(trimmed(rows[4]), "         abc");
    EXPECT_EQ(trimmed(rows[5]), line);
    // The attribute holds the foreground in the low four bits and the background above them: 14 on
    // 1 is 14 + 16 = 30.
    EXPECT_EQ(p.display.cell(6, 1).attr, 14 | (1 << 4));
    EXPECT_EQ(trimmed(rows[7]), console ? "Hit any key to return to system" : "");
    // Without a console the cursor stops below the report in row 7; the blank line and the prompt
    // take it on to row 9.
    EXPECT_EQ(p.screen.cursorRow(), console ? 9 : 7);
    EXPECT_EQ(p.screen.cursorColumn(), 1);
    // Only a console waits for the key.
    EXPECT_EQ(host.now() > 0.99, console);
  }
}

TEST(RunProgram, StatusOfEachEnding) {
  const struct {
    const char* name;
    std::function<void()> body;
    int status;
    // clang-format off
  } cases[] = {
      {"returns", [] {}, 0},
      {"host stop", [] { throw tb::HostStop{7}; }, 7},
      {"fatal error", [] { tb::fatalError(tb::message::deviceIoError, tb::where::closeFile); }, 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WatchedHost host;
    host.console = false;
    tb::Platform p(host);
    testing::internal::CaptureStderr();
    EXPECT_EQ(tb::runProgram(p, "TBLAST", c.body), c.status);
    // The text is not needed, but the capture must be ended before the next round can start
    // another.
    testing::internal::GetCapturedStderr();
    // Holds for every ending, the plain return included.
    EXPECT_EQ(host.speakerStops, 1);
  }
}

TEST(RunProgram, AScriptEndingDuringTheKeyWaitStillEndsOnTheTextScreen) {
  WatchedHost host;
  // No key is scripted, so the script runs out during the wait. The status must still be the fatal
  // error's 1.
  host.endAt(1.0);
  tb::Platform p(host);
  testing::internal::CaptureStderr();
  int status = tb::runProgram(p, "TBLAST", [&] {
    p.screen.setGraphicsScreen();
    tb::fatalError(tb::message::illegalFunctionCall, tb::where::tone);
  });
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tblast: Illegal function call in module TBLAST   at address 2000:0010\n");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(p.screen.mode(), tb::ScreenMode::Text);
}

TEST(RunProgram, AFatalErrorWhileWritingLeavesTheOldFileWhole) {
  tbtest::TempDir dir;
  dir.write("TBLAST.DAT", "old\r\n");
  WatchedHost host;
  host.console = false;
  tb::Platform p(host);
  testing::internal::CaptureStderr();
  // The body fails between openOutput and closeFile, with one record already written.
  tb::runProgram(p, "TBLAST", [&] {
    p.files.openOutput("TBLAST.DAT");
    p.files.writeRecord(10.0f);
    tb::fatalError(tb::message::illegalFunctionCall, tb::where::locate);
  });
  testing::internal::GetCapturedStderr();
  // p is still alive here, so it is runProgram that gave up the open file and not a destructor.
  EXPECT_FALSE(p.files.isOpen());
  EXPECT_EQ(dir.read("TBLAST.DAT"), "old\r\n");
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) (void)entry, ++count;
  // TBLAST.DAT alone: no temporary file is left beside it.
  EXPECT_EQ(count, 1u);
}

}  // namespace
