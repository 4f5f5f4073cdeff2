#include <gtest/gtest.h>

#include <filesystem>

#include "platform/text_reader.h"
#include "tests/game/menu_scenario.h"
#include "tests/support/support.h"

using tb::ScreenId;
namespace key = tb::key;

namespace {

const char* const kDefaultSettings = "10\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n0\r\n\"\"\r\n";

// A tile-set file with every tile in one colour of its own, 100 + tile number.
void writeTileFile(const tbtest::TempDir& dir, const std::string& name) {
  std::string gfx;
  for (int tile = 1; tile <= tb::kTileCount; ++tile)
    for (int i = 0; i < 100; ++i) gfx += std::to_string(100 + tile) + "\r\n";
  dir.write(name, gfx);
}

bool tilesFromFile(const tb::TileSet& tiles) {
  for (int tile = 1; tile <= tb::kTileCount; ++tile)
    if (tiles[tile].pixels != std::vector<std::uint8_t>(100, static_cast<std::uint8_t>(100 + tile))) return false;
  return true;
}

// Line n (from 1) of a file with CR LF line ends.
std::string line(const std::string& file, int n) {
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = file.find("\r\n", start) + 2;
  return file.substr(start, file.find("\r\n", start) - start);
}

// The first line of the screen: what is in use.
std::string currentGraphics(const tbtest::Shot& shot) {
  return tbtest::textAt(tb::readGraphicsText(shot.display), 2, 2);
}

class ChangeGraphics : public testing::Test {
 protected:
  void SetUp() override {
    writeTileFile(dir, "TILESET8.GFX");
    builtIn = s.game.tiles;
    s.platform.screen.clearScreen();
  }
  // Starts from the tiles of TILESET8.GFX, as if chosen earlier under the name typed.
  void useTileFile(const std::string& typed) {
    s.platform.files.openInput("TILESET8.GFX");
    tb::buildTileSet(s.platform.screen, s.platform.files, s.game.tiles);
    s.platform.files.closeFile();
    s.platform.screen.clearScreen();
    s.game.settings.customGraphics = 1;
    s.game.settings.graphicsName = typed;
  }
  // Answers Y, takes a picture of the list and the name's prompt, and types no name: the text
  // of that picture.
  std::vector<std::string> promptListed() {
    tbtest::Shot prompt;
    const double t = s.type(s.host.now() + 0.1, {"y", "e"});
    s.shotAt(t + 0.2, prompt);
    s.typeLine(t + 0.3, "");
    s.stopAfter(t + 3);
    EXPECT_EQ(tb::changeGraphics(s.game), ScreenId::MainMenu);
    return tb::readGraphicsText(prompt.display);
  }
  tbtest::TempDir dir;
  tbtest::MenuScenario s;
  tb::TileSet builtIn;
};

// The first screen, and the answers that change nothing: N, and E with an empty name.
TEST_F(ChangeGraphics, NoAndEmptyNameChangeNothing) {
  for (const std::vector<std::string>& keys : {std::vector<std::string>{"n"}, {"y", "E", key::enter}}) {
    SCOPED_TRACE(keys.size());
    s.platform.screen.clearScreen();
    tbtest::Shot first;
    const double t0 = s.host.now();
    s.shotAt(t0 + 0.05, first);
    s.type(t0 + 0.1, {"x", "Z", key::enter});  // ignored at the question
    const double end = s.type(t0 + 0.3, keys);
    s.stopAfter(end + 2);

    EXPECT_EQ(tb::changeGraphics(s.game), ScreenId::MainMenu);
    EXPECT_EQ(s.game.settings.customGraphics, 0);
    EXPECT_EQ(s.game.settings.graphicsName, "");
    EXPECT_EQ(s.game.tiles.tiles, builtIn.tiles);

    const tb::Display& d = first.display;
    EXPECT_EQ(currentGraphics(first), "Current Graphics : Built-in Default");
    EXPECT_EQ(tbtest::cellColours(d, 2, 2, 17), std::set<int>{48});
    EXPECT_EQ(tbtest::cellColours(d, 2, 19, 2), std::set<int>{23});
    EXPECT_EQ(tbtest::cellColours(d, 2, 21, 16), std::set<int>{40});
    EXPECT_EQ(tbtest::textAt(tb::readGraphicsText(d), 4, 2), "Do you wish to change graphics? (Y/N)");
    EXPECT_EQ(tbtest::cellColours(d, 4, 2, 37), std::set<int>{35});
    for (int x = 0; x < 320; ++x) {
      EXPECT_EQ(d.pixel(x, 6), 32);
      EXPECT_EQ(d.pixel(x, 16), 32);
    }
  }
}

struct ChoiceCase {
  const char* name;
  bool startFromFile;
  std::vector<std::string> answers;
  std::string typed;
  float customGraphics;
  std::string graphicsName;
  bool fileTiles;
  std::string shownFirst;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class ChangeGraphicsChoice : public ChangeGraphics, public testing::WithParamInterface<ChoiceCase> {};

// D rebuilds the built-in tiles, E loads the file named as typed; either choice is what a save
// then writes on lines 8 and 9 of TBLAST.DAT.
TEST_P(ChangeGraphicsChoice, RebuildsTheTilesAndSavesTheChoice) {
  const ChoiceCase& c = GetParam();
  if (c.startFromFile) useTileFile("Tileset8");
  tbtest::Shot first, question, prompt;
  s.shotAt(0.05, first);
  s.shotAt(0.125, question);
  double t = s.type(0.1, c.answers);
  s.shotAt(t, prompt);
  if (!c.typed.empty()) t = s.typeLine(t + 0.05, c.typed);
  s.stopAfter(t + 2);

  EXPECT_EQ(tb::changeGraphics(s.game), ScreenId::MainMenu);
  EXPECT_EQ(s.game.settings.customGraphics, c.customGraphics);
  EXPECT_EQ(s.game.settings.graphicsName, c.graphicsName);
  if (c.fileTiles)
    EXPECT_TRUE(tilesFromFile(s.game.tiles));
  else
    EXPECT_EQ(s.game.tiles.tiles, builtIn.tiles);
  EXPECT_EQ(currentGraphics(first), "Current Graphics : " + c.shownFirst);

  const auto asked = tb::readGraphicsText(question.display);
  EXPECT_EQ(tbtest::textAt(asked, 4, 1), "Do you want to use the default or");
  EXPECT_EQ(tbtest::textAt(asked, 5, 1), "load an external file? (D/E)");
  EXPECT_EQ(tbtest::cellColours(question.display, 4, 1, 39), std::set<int>{35});
  if (!c.typed.empty()) {
    const auto text = tb::readGraphicsText(prompt.display);
    EXPECT_EQ(tbtest::textAt(text, 4, 1), "Enter the name of the graphics file,");
    EXPECT_EQ(tbtest::textAt(text, 5, 1), "Without the (.GFX) extension.");
    EXPECT_EQ(tbtest::textAt(text, 6, 1), "(Leave blank to cancel)");
    EXPECT_EQ(tbtest::cellColours(prompt.display, 6, 1, 23), std::set<int>{35});
    EXPECT_EQ(tbtest::textAt(text, 7, 1), "?");
  }

  dir.write("TBLAST.DAT", kDefaultSettings);
  tb::saveSettings(s.platform.files, s.game.settings);
  const std::string saved = dir.read("TBLAST.DAT");
  EXPECT_EQ(line(saved, 8), c.customGraphics == 1 ? "1" : "0");
  EXPECT_EQ(line(saved, 9), "\"" + c.graphicsName + "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ChangeGraphicsChoice,
    testing::Values(ChoiceCase{"DefaultAfterAFile", true, {"y", "d"}, "", 0, "", false, "Tileset8.GFX"},
                    ChoiceCase{"DefaultAgain", false, {"Y", "D"}, "", 0, "", false, "Built-in Default"},
                    ChoiceCase{"FileAsTyped", false, {"Y", "e"}, "Tileset8", 1, "Tileset8", true, "Built-in Default"},
                    ChoiceCase{"SameFileAgain", true, {"y", "E"}, "tileset8", 1, "tileset8", true, "Tileset8.GFX"}),
    tbtest::CaseName());

// A nine-character name clears row 7 and asks again; the next visit shows the name loaded.
TEST_F(ChangeGraphics, NineCharacterNameIsAskedAgain) {
  tbtest::Shot again;
  double t = s.type(0.1, {"y", "e"});
  t = s.typeLine(t, "tileset89");
  s.shotAt(t, again);
  t = s.typeLine(t + 0.05, "tileset8");
  tbtest::Shot next;
  s.shotAt(t + 0.5, next);
  s.type(t + 0.6, {"N"});
  s.stopAfter(t + 3);

  EXPECT_EQ(tb::changeGraphics(s.game), ScreenId::MainMenu);
  EXPECT_EQ(tbtest::textAt(tb::readGraphicsText(again.display), 7, 1), "?");
  EXPECT_EQ(s.game.settings.graphicsName, "tileset8");
  EXPECT_TRUE(tilesFromFile(s.game.tiles));

  s.platform.screen.clearScreen();
  EXPECT_EQ(tb::changeGraphics(s.game), ScreenId::MainMenu);
  EXPECT_EQ(currentGraphics(next), "Current Graphics : tileset8.GFX");
  EXPECT_EQ(tbtest::cellColours(next.display, 2, 21, 12), std::set<int>{40});
}

// A name that cannot be loaded is reported on the screen; a key goes back to the menu with the
// tiles and the Settings as they were, and nothing reaches TBLAST.DAT.
struct FailureCase {
  const char* name;
  std::string typed;
  std::string report;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ChangeGraphicsFailure : public ChangeGraphics, public testing::WithParamInterface<FailureCase> {};

TEST_P(ChangeGraphicsFailure, IsReportedAndChangesNothing) {
  const FailureCase& c = GetParam();
  dir.write("TBLAST.DAT", kDefaultSettings);
  dir.write("SHORT.GFX", "1\r\n2\r\n3\r\n");
  std::filesystem::create_directory(dir.path() / "FOLDER.GFX");
  useTileFile("Tileset8");
  const tb::TileSet before = s.game.tiles;
  tbtest::Shot report, waiting;
  const double t = s.typeLine(s.type(0.1, {"y", "e"}), c.typed);
  s.shotAt(t + 0.5, report);
  s.shotAt(t + 2.0, waiting);
  s.type(t + 2.5, {"x"});
  s.stopAfter(t + 5);

  EXPECT_EQ(tb::changeGraphics(s.game), ScreenId::MainMenu);
  const auto text = tb::readGraphicsText(report.display);
  EXPECT_EQ(tbtest::textAt(text, 9, 1), c.report);
  EXPECT_EQ(tbtest::textAt(text, 10, 1), "The tiles in use are kept.");
  EXPECT_EQ(tbtest::textAt(text, 12, 1), "Hit any key to return to the menu");
  // Still waiting for the key long after the report: the report is not a flash.
  EXPECT_EQ(tbtest::textAt(tb::readGraphicsText(waiting.display), 9, 1), c.report);
  EXPECT_EQ(s.game.tiles.tiles, before.tiles);
  EXPECT_EQ(s.game.settings.customGraphics, 1);
  EXPECT_EQ(s.game.settings.graphicsName, "Tileset8");
  EXPECT_FALSE(s.platform.files.isOpen());
  EXPECT_EQ(dir.read("TBLAST.DAT"), kDefaultSettings);
}

INSTANTIATE_TEST_SUITE_P(Names, ChangeGraphicsFailure,
                         testing::Values(FailureCase{"NoSuchFile", "NIHGT", "File not found: NIHGT.GFX"},
                                         FailureCase{"TypedWithItsExtension", "set.gfx", "Bad file name: set.gfx.GFX"},
                                         FailureCase{"ShortFile", "short", "Input past end of file: short.GFX"},
                                         FailureCase{"AFolder", "folder", "Path/File access error: folder.GFX"}),
                         tbtest::CaseName());

// The prompt lists the tile sets of the folder by the names to type, in order; files that are
// no tile set, or whose names cannot be typed, are left out.
TEST_F(ChangeGraphics, ThePromptListsTheTileSetsOfTheFolder) {
  dir.write("alpha.gfx", "");
  dir.write("ZED.GFX", "");
  dir.write("NOTES.TXT", "");
  dir.write("TOOLONGNAME.GFX", "");
  std::filesystem::create_directory(dir.path() / "SUB.GFX");
  const auto text = promptListed();
  EXPECT_EQ(tbtest::textAt(text, 9, 1), "Tile sets in this folder:");
  EXPECT_EQ(tbtest::textAt(text, 10, 1), "ALPHA     TILESET8  ZED");
  EXPECT_EQ(tbtest::textAt(text, 11, 1), "");
}

// The list has room for 52 names; with more, the last place counts the rest.
TEST_F(ChangeGraphics, AFullListCountsWhatItLeavesOut) {
  // With TILESET8: 52 sets fill the list, 61 leave 10 out.
  for (const auto& [more, lastRow] : std::vector<std::pair<int, std::string>>{
           {51, "SET149    SET150    SET151    TILESET8"}, {60, "SET149    SET150    SET151    +10 more"}}) {
    SCOPED_TRACE(more);
    for (int i = 1; i <= more; ++i) dir.write("SET" + std::to_string(100 + i) + ".GFX", "");
    s.platform.screen.clearScreen();
    const auto text = promptListed();
    EXPECT_EQ(tbtest::textAt(text, 10, 1), "SET101    SET102    SET103    SET104");
    EXPECT_EQ(tbtest::textAt(text, 22, 1), lastRow);
  }
}

}  // namespace
