// The options file TBLAST.DAT and the high-score file TBLAST.HIS.
#include <gtest/gtest.h>

#include "datafiles/highscores.h"
#include "datafiles/record_layout.h"
#include "datafiles/settings.h"
#include "platform/fatal.h"
#include "tests/support/support.h"

namespace {

using tb::HighScoreTable;
using tb::Settings;

// Checks loading and saving of both data files against exact bytes in a temporary folder, then the
// layout strings that describe their fields. Each test lays a file down or saves one, loads it
// through TextFiles and compares the fields. Failing loads go through fatalMessage, which turns
// the thrown error into text that can be compared.
const std::string kDefaultDat = "10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n0\r\n\"\"\r\n";
const std::string kDefaultHis = "999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n";

// The numbers stand in the order of the file's first eight records, and floats are compared
// exactly, so pass values such as 2.5 that a float holds without rounding.
void expectSettings(const Settings& s, std::array<float, 8> numbers, const std::string& name) {
  const std::array<float, 8> got = {s.columns,           s.rows,        s.mineCount,     s.animationDelay, s.soundOn,
                                    s.continuousAtStart, s.explosionOn, s.customGraphics};
  EXPECT_EQ(got, numbers);
  EXPECT_EQ(s.graphicsName, name);
}

// The message of the fatal error that action ends in ("" when it ends normally).
template <class Action>
std::string fatalMessage(Action action) {
  // Only FatalError is caught; another exception escapes and fails the test. A load that wrongly
  // succeeds gives "", which matches no expected message.
  try {
    action();
  } catch (const tb::FatalError& e) {
    return e.text;
  }
  return "";
}

TEST(Settings, DefaultFileGivesTheDefaults) {
  tbtest::TempDir dir;
  dir.write("TBLAST.DAT", kDefaultDat);
  tb::TextFiles files;
  const Settings s = tb::loadSettings(files);
  expectSettings(s, {10, 10, 10, 200, 1, 0, 1, 0}, "");
  EXPECT_FALSE(files.isOpen());
}

TEST(Settings, CommaSeparatedFieldsAreTakenAsTheyAre) {
  tbtest::TempDir dir;
  // Values no menu would make: read without any range test.
  dir.write("TBLAST.DAT", "40,-3,2.5,0,7,1,0,1,\"My Set\"\r\n");
  tb::TextFiles files;
  expectSettings(tb::loadSettings(files), {40, -3, 2.5f, 0, 7, 1, 0, 1}, "My Set");
}

TEST(Settings, ShortFileStopsAtTheFirstMissingField) {
  // Only the eight numbers are listed, not the graphics name, so even fields = 8 is one field
  // short. At fields = 0 the file exists but is empty, which must report inputPastEnd and not
  // fileNotFound.
  const std::string lines[] = {"10\r\n", "10\r\n", "10\r\n", "200\r\n", "1\r\n", "0\r\n", "1\r\n", "0\r\n"};
  for (int fields = 0; fields <= 8; ++fields) {
    SCOPED_TRACE(fields);
    tbtest::TempDir dir;
    std::string text;
    for (int i = 0; i < fields; ++i) text += lines[i];
    dir.write("TBLAST.DAT", text);
    tb::TextFiles files;
    EXPECT_EQ(fatalMessage([&] { tb::loadSettings(files); }), tb::message::inputPastEnd);
  }
}

TEST(Settings, MissingFileIsNotFound) {
  tbtest::TempDir dir;
  tb::TextFiles files;
  EXPECT_EQ(fatalMessage([&] { tb::loadSettings(files); }), tb::message::fileNotFound);
}

TEST(Settings, SaveWritesNineRecordsByteForByte) {
  struct Case {
    Settings settings;
    std::string bytes;
  };
  Settings tileSet;
  tileSet.customGraphics = 1;
  tileSet.graphicsName = "myTiles";  // as typed: no extension, no case change
  // clang-format off
  const Case cases[] = {
      {Settings{}, kDefaultDat},
      {Settings{30, 15, 80, 0, 0, 1, 0, 0, ""}, "30\r\n15\r\n80\r\n0\r\n0\r\n1\r\n0\r\n0\r\n\"\"\r\n"},
      {tileSet, "10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n1\r\n\"myTiles\"\r\n"},
  };
  // clang-format on
  for (const auto& c : cases) {
    tbtest::TempDir dir;
    tb::TextFiles files;
    tb::saveSettings(files, c.settings);
    EXPECT_EQ(dir.read("TBLAST.DAT"), c.bytes);
    // Loading through the same TextFiles shows that the save left it ready to open the file again,
    // and that the quotes around the name are not part of the value.
    const Settings back = tb::loadSettings(files);
    expectSettings(
        back,
        {c.settings.columns, c.settings.rows, c.settings.mineCount, c.settings.animationDelay, c.settings.soundOn,
         c.settings.continuousAtStart, c.settings.explosionOn, c.settings.customGraphics},
        c.settings.graphicsName);
  }
}

TEST(HighScores, DefaultFileReadsAndChangedTableWritesBack) {
  tbtest::TempDir dir;
  dir.write("TBLAST.HIS", kDefaultHis);
  tb::TextFiles files;
  HighScoreTable table = tb::loadHighScores(files);
  for (const auto& entry : table) {
    EXPECT_EQ(entry.seconds, 999);
    EXPECT_EQ(entry.name, "Pim");
  }
  table[1] = {37, "Ada Lovelace"};
  table[3] = {5, ""};
  tb::saveHighScores(files, table);
  EXPECT_EQ(dir.read("TBLAST.HIS"), "999\r\n\"Pim\"\r\n37\r\n\"Ada Lovelace\"\r\n999\r\n\"Pim\"\r\n5\r\n\"\"\r\n");
  EXPECT_EQ(tb::loadHighScores(files)[1].name, "Ada Lovelace");
}

TEST(HighScores, HandEditedFileIsReadFieldByField) {
  tbtest::TempDir dir;
  // Commas and line ends both part fields, quotes are optional, and the last field needs no line
  // end. The eight fields pair up across lines, so 2 and y, the seventh and eighth, become
  // table[3].
  dir.write("TBLAST.HIS", "36.5,Bo,999,\"Pim\"\r\n1,x\r\n2,y");
  tb::TextFiles files;
  const HighScoreTable table = tb::loadHighScores(files);
  EXPECT_EQ(table[0].seconds, 36.5f);
  EXPECT_EQ(table[0].name, "Bo");
  EXPECT_EQ(table[3].seconds, 2);
  EXPECT_EQ(table[3].name, "y");
}

TEST(HighScores, ShortOrMissingFileIsFatal) {
  tbtest::TempDir dir;
  // Each call makes its own TextFiles, so the first failure cannot affect the second load.
  auto load = [] {
    tb::TextFiles files;
    tb::loadHighScores(files);
  };
  EXPECT_EQ(fatalMessage(load), tb::message::fileNotFound);
  // Seven characters are the quoted Pim (5) and its CR LF (2); the last 999 stays whole, and only
  // the eighth field is missing.
  dir.write("TBLAST.HIS", kDefaultHis.substr(0, kDefaultHis.size() - 7));  // the last name gone
  EXPECT_EQ(fatalMessage(load), tb::message::inputPastEnd);
}

// The layouts the uploads and the mash check files by, whatever the case of the name.
TEST(RecordLayout, OfEachDataFile) {
  EXPECT_EQ(tb::recordLayout("tblast.dat"), "nnnnnnnnt");
  EXPECT_EQ(tb::recordLayout("TBLAST.HIS"), "ntntntnt");
  // 1600 numbers are 16 tiles of 10 x 10 cells.
  EXPECT_EQ(tb::recordLayout("Tiles.gfx"), std::string(1600, 'n'));
  // An extension with no name before it gets the empty layout, just like a file of an unknown
  // kind.
  EXPECT_EQ(tb::recordLayout(".GFX"), "");
  EXPECT_EQ(tb::recordLayout("NOTES.TXT"), "");
}

}  // namespace
