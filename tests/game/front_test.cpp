// The front end screen by screen on the headless host: start-up, intro, title artwork, main
// menu and quit screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/menus.h"
#include "game/title.h"
#include "platform/headless_host.h"
#include "platform/text_reader.h"
#include "tests/support/support.h"

namespace {

using tb::ScreenId;

constexpr long kNoon = 12L * 60 * 60 * 100;
constexpr double kUnit = 1.0 / 400;  // the speaker's time unit

bool silent(const tb::ToneRecord& t) { return t.freq == 0 || t.freq >= 20000; }

// A tile set in which tile t is all colour 100 + t.
std::string solidTileFile() {
  std::string text;
  for (int t = 1; t <= tb::kTileCount; ++t)
    for (int i = 0; i < 100; ++i) text += std::to_string(100 + t) + "\r\n";
  return text;
}

class Front : public ::testing::Test {
 protected:
  tbtest::TempDir dir;
  tb::HeadlessHost host{kNoon};
  tb::Platform p{host};
  tb::Game game{p};

  // Writes TBLAST.DAT with these settings, then runs the start-up.
  void startWith(const tb::Settings& settings = {}) {
    tb::saveSettings(p.files, settings);
    tb::startUp(game);
  }
  // Starts up with the tile set of solidTileFile, named as given; returns the settings.
  tb::Settings startWithSolidTiles(const std::string& name) {
    dir.write("SOLID.GFX", solidTileFile());
    tb::Settings settings;
    settings.customGraphics = 1;
    settings.graphicsName = name;
    startWith(settings);
    return settings;
  }
  void typeFrom(double t, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) host.typeAt(t += 0.01, key);
  }
  int pixel(int x, int y) const { return p.display.pixel(x, y); }
  // The colours other than 0 in the 8 × 8 text cell (row, column) of the graphics screen.
  std::set<int> cellColours(int row, int column) const {
    std::set<int> colours;
    for (int y = 8 * (row - 1); y < 8 * row; ++y)
      for (int x = 8 * (column - 1); x < 8 * column; ++x)
        if (pixel(x, y) != 0) colours.insert(pixel(x, y));
    return colours;
  }
  // The tile drawn with its top left at (x, y), or 0 when the cell is all black.
  int tileAt(int x, int y) const {
    for (int t = 1; t <= tb::kTileCount; ++t) {
      const tb::Block& tile = game.tiles[t];
      bool same = true;
      for (int i = 0; i < 100 && same; ++i) same = pixel(x + i % 10, y + i / 10) == tile.pixels[i];
      if (same) return t;
    }
    for (int i = 0; i < 100; ++i)
      if (pixel(x + i % 10, y + i / 10) != 0) return -1;
    return 0;
  }
  // Runs the intro to a key at until, noting PRESENTS's colour every 10 ms from 3 s on:
  // the colours in the order they came, each once per change.
  std::vector<int> presentsColours(double until) {
    std::vector<int> seen;
    for (double t = 3; t < until; t += 0.01)
      host.actAt(t, [this, &seen] {
        if (tb::readGraphicsText(p.display)[22].find("PRESENTS") == std::string::npos) return;
        std::set<int> colours = cellColours(23, 17);
        int colour = colours.size() == 1 ? *colours.begin() : -1;
        if (seen.empty() || seen.back() != colour) seen.push_back(colour);
      });
    host.typeAt(until, "x");
    tb::runIntro(game);
    return seen;
  }
  // Which of the odd positions 1 to 11 show the bar (colour 20 at the right end of the row).
  std::vector<int> barPositions() const {
    std::vector<int> found;
    for (int q = 1; q <= 11; q += 2)
      if (pixel(298, 8 * q + 87) == 20) found.push_back(q);
    return found;
  }
};

// --- start-up ---

TEST_F(Front, StartUpLeavesABlackGraphicsScreenAndTheMenuBar) {
  tb::Settings settings;
  settings.columns = 17;
  startWith(settings);
  EXPECT_EQ(p.display.mode, tb::ScreenMode::Graphics);
  for (std::uint8_t v : p.display.frame) ASSERT_EQ(v, 0);
  EXPECT_EQ(game.settings.columns, 17);
  EXPECT_TRUE(p.sound.foreground());
  EXPECT_EQ(game.menuBar.width, 280);
  EXPECT_EQ(game.menuBar.height, 9);
  EXPECT_EQ(game.menuBar.pixels, std::vector<std::uint8_t>(280 * 9, 20));
  const auto& data = tb::builtInTileData();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(game.tiles[tb::MINE].pixels[i], tb::tileColour(data[14 * 100 + i]));
}

TEST_F(Front, StartUpSeedsFromTheTimeOfDay) {
  startWith();
  auto stateAt = [&](long hundredths) {
    tb::HeadlessHost other(hundredths);
    tb::Platform q(other);
    tb::Game g(q);
    tb::startUp(g);
    return q.rng.state();
  };
  EXPECT_EQ(stateAt(kNoon), p.rng.state());
  EXPECT_NE(stateAt(kNoon + 100), p.rng.state());
}

TEST_F(Front, StartUpTakesTheTilesThatCustomGraphicsNames) {
  tb::Settings settings = startWithSolidTiles("solid");
  EXPECT_FALSE(p.files.isOpen());
  EXPECT_EQ(game.tiles[tb::MINE].pixels, std::vector<std::uint8_t>(100, 115));

  settings.customGraphics = 2;  // neither built-in nor a file: blank tiles, nothing read
  settings.graphicsName = "absent";
  startWith(settings);
  for (int t = 1; t <= tb::kTileCount; ++t) EXPECT_EQ(game.tiles[t].pixels, std::vector<std::uint8_t>(100, 0)) << t;
}

TEST_F(Front, StartUpStopsOnAMissingTileFile) {
  tb::Settings settings;
  settings.customGraphics = 1;
  settings.graphicsName = "ABSENT";
  tb::saveSettings(p.files, settings);
  try {
    tb::startUp(game);
    FAIL() << "no fatal error";
  } catch (const tb::FatalError& e) {
    EXPECT_EQ(e.text, tb::message::fileNotFound);
  }
  EXPECT_EQ(p.display.mode, tb::ScreenMode::Graphics);
}

TEST_F(Front, ConfirmBeepOnlyWithSoundOn) {
  startWith();
  tb::confirmBeep(game);
  auto sounds = host.sounds();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].freq, 1000);
  EXPECT_EQ(sounds[1].freq, 2000);
  EXPECT_NEAR(sounds[1].duration, 11 * kUnit, 1e-9);
  game.settings.soundOn = 0;
  tb::confirmBeep(game);
  EXPECT_EQ(host.sounds().size(), 2u);
}

// --- intro ---

TEST_F(Front, IntroIsPacedByItsPausesAndClicks) {
  tb::Settings settings;
  settings.soundOn = 0;  // the clicks do not depend on it
  startWith(settings);
  host.typeAt(10, "x");
  EXPECT_EQ(tb::runIntro(game), ScreenId::Title);
  auto sounds = host.sounds();
  ASSERT_EQ(sounds.size(), 16u + 13u + 50u + 2u * 19u);
  // Each sound starts as the one before it ends: the foreground mode paces the steps.
  for (std::size_t i = 1; i < sounds.size(); ++i)
    ASSERT_NEAR(sounds[i].start, sounds[i - 1].start + sounds[i - 1].duration, 1e-6) << i;
  auto span = [&](std::size_t from, std::size_t count) {
    return (sounds[from + count - 1].start + sounds[from + count - 1].duration - sounds[from].start) / tb::kTickSeconds;
  };
  for (std::size_t i = 0; i < 79; ++i) ASSERT_TRUE(silent(sounds[i])) << i;
  EXPECT_NEAR(span(0, 16), 16, 0.1);   // the lens lights up
  EXPECT_NEAR(span(16, 13), 13, 0.1);  // and dims
  EXPECT_NEAR(span(29, 50), 20, 0.6);  // the rings (0.4 ticks round to 9 units of 1/400 s)
  for (std::size_t i = 79; i < sounds.size(); i += 2) {
    EXPECT_EQ(sounds[i].freq, 37) << i;
    EXPECT_TRUE(silent(sounds[i + 1])) << i;
  }
  EXPECT_NEAR(span(79, 38), 19, 0.1);  // 19 letters, a click and a pause each
  EXPECT_NEAR(sounds.back().start + sounds.back().duration, 3.765, 0.01);
}

TEST_F(Front, IntroShowsTheNameAndTheGlow) {
  startWith();
  host.actAt(9, [&] {
    auto text = tb::readGraphicsText(p.display);
    EXPECT_EQ(text[2].substr(10, 20), "Brindlewick Software");
    // The letters take colours 32 to 50; the blank uses none up.
    for (int column = 11; column <= 30; ++column) {
      int colour = column < 22 ? 21 + column : column < 23 ? 0 : 20 + column;
      std::set<int> expected;
      if (colour) expected.insert(colour);
      EXPECT_EQ(cellColours(3, column), expected) << column;
    }
    // The top of each glow ring, by radius: the colour climbs by 0.21 a ring.
    struct Band {
      int from, to, colour;
    };
    for (Band b : std::vector<Band>{{70, 68, 17},
                                    {67, 63, 18},
                                    {62, 59, 19},
                                    {58, 54, 20},
                                    {53, 49, 21},
                                    {48, 44, 22},
                                    {43, 40, 23},
                                    {39, 35, 24},
                                    {34, 30, 25},
                                    {29, 25, 26},
                                    {24, 20, 27},
                                    {19, 16, 28},
                                    {15, 11, 29},
                                    {10, 6, 30},
                                    {5, 1, 31}})
      for (int r = b.from; r >= b.to; --r) EXPECT_EQ(pixel(160, 100 - r), b.colour) << r;
  });
  host.typeAt(9.5, "x");
  tb::runIntro(game);
}

TEST_F(Front, IntroIgnoresKeysTypedDuringTheAnimation) {
  startWith();
  for (int i = 0; i < 30; ++i) host.typeAt(0.5 + 0.1 * i, "k");  // up to 3.4 s, before the name ends
  host.typeAt(8, tb::key::enter);
  EXPECT_EQ(tb::runIntro(game), ScreenId::Title);
  EXPECT_GE(host.now(), 8 - 1e-6);
  EXPECT_EQ(p.keyboard.pollKey(), "");
  for (std::uint8_t v : p.display.frame) ASSERT_EQ(v, 0);  // the intro ends on a cleared screen
}

TEST_F(Front, IntroWaitsForAKeyAfterTheName) {
  startWith();
  host.typeAt(1, "k");
  host.endAt(20);
  EXPECT_THROW(tb::runIntro(game), tb::HostStop);
}

TEST_F(Front, PresentsPulsesThroughTheGreys) {
  startWith();  // animationDelay 200: a step per 0.1 s of polling
  std::vector<int> expected;
  for (int c = 18; c <= 31; ++c) expected.push_back(c);
  for (int c = 30; c >= 16; --c) expected.push_back(c);
  for (int c = 17; c <= 20; ++c) expected.push_back(c);
  std::vector<int> seen = presentsColours(4.5 + 0.1 * static_cast<double>(expected.size()));
  ASSERT_GE(seen.size(), expected.size());
  seen.resize(expected.size());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(tb::readGraphicsText(p.display)[22], std::string(40, ' '));  // cleared at the end
}

TEST_F(Front, PresentsNeverShowsWithoutAnimationDelay) {
  tb::Settings settings;
  settings.animationDelay = 0;
  startWith(settings);
  EXPECT_TRUE(presentsColours(12).empty());
}

// --- title ---

TEST_F(Front, TitleJinglePlaysWithSoundOff) {
  tb::Settings settings;
  settings.soundOn = 0;
  startWith(settings);
  double before = host.now();
  EXPECT_EQ(tb::showTitleScreen(game), ScreenId::MainMenu);
  EXPECT_GE(host.now() - before, 1.375 - 1e-6);  // the screen waits for the tune
  std::vector<int> notes;
  for (const auto& t : host.sounds())
    if (t.freq != 0) notes.push_back(t.freq);
  EXPECT_EQ(notes, (std::vector<int>{131, 147, 165, 175, 262}));
  EXPECT_EQ(p.sound.octave(), 4);
  EXPECT_EQ(game.menuPosition, 1);
}

TEST_F(Front, TitleArtworkPicture) {
  startWith();
  p.screen.setTextColour(99);
  tb::drawTitleArtwork(game);
  EXPECT_EQ(p.screen.textColour(), 15);
  for (int y = 86; y <= 189; ++y)
    for (int x = 20; x <= 299; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
  struct Point {
    int x, y, colour;
  };
  for (Point pt :
       std::vector<Point>{// The fan's ends on the top row: dark outside, white in the middle, dark at the centre.
                          {10, 0, 16},
                          {17, 0, 23},
                          {25, 0, 31},
                          {40, 0, 16},
                          {74, 0, 16},
                          {67, 0, 23},
                          {60, 0, 31},
                          {59, 0, 30},
                          {45, 0, 16},
                          {42, 70, 16},
                          // The side bars between the mines, and below the last one.
                          {5, 15, 17},
                          {315, 195, 17},
                          {319, 10, 17},
                          {0, 15, 17},
                          {9, 15, 17},
                          {10, 15, 0},
                          {310, 15, 17},
                          {310, 195, 17},
                          {309, 15, 0},
                          // The frame, brightest inside.
                          {19, 85, 31},
                          {300, 190, 31},
                          {18, 84, 27},
                          {17, 83, 23},
                          {16, 82, 19},
                          {303, 193, 19},
                          {160, 85, 31},
                          {160, 82, 19}})
    EXPECT_EQ(pixel(pt.x, pt.y), pt.colour) << pt.x << "," << pt.y;
  for (int y = 0; y <= 180; y += 20) {
    EXPECT_EQ(tileAt(0, y), tb::MINE) << y;
    EXPECT_EQ(tileAt(310, y), tb::MINE) << y;
  }
  auto text = tb::readGraphicsText(p.display);
  EXPECT_EQ(text[0].substr(10, 28), " U  M  B  L  E       ver 1.2");
  struct Cell {
    int column, colour;
  };
  for (Cell c : std::vector<Cell>{{12, 28}, {15, 26}, {18, 24}, {21, 22}, {24, 20}, {33, 8}})
    EXPECT_EQ(cellColours(1, c.column), std::set<int>{c.colour}) << c.column;
}

TEST_F(Front, TitleMosaicSpellsFiveLettersInTheLoadedTiles) {
  startWithSolidTiles("SOLID");
  tb::drawTitleArtwork(game);
  EXPECT_EQ(tileAt(0, 0), tb::MINE);
  EXPECT_EQ(pixel(0, 0), 115);
  // Cell by cell: each column's tile, and which columns hold none.
  std::vector<int> letterTiles;
  bool inLetter = false;
  for (int column = 1; column <= 20; ++column) {
    std::set<int> tiles;
    for (int row = 1; row <= 5; ++row) {
      int t = tileAt(60 + 10 * column, 15 + 10 * row);
      ASSERT_GE(t, 0) << row << "," << column;
      if (t) tiles.insert(t);
    }
    ASSERT_LE(tiles.size(), 1u) << column;
    if (tiles.empty()) {
      inLetter = false;
    } else if (!inLetter) {
      letterTiles.push_back(*tiles.begin());
      inLetter = true;
    } else {
      ASSERT_EQ(letterTiles.back(), *tiles.begin()) << column;
    }
  }
  EXPECT_EQ(letterTiles, (std::vector<int>{tb::MINE, tb::CURSOR2, tb::HIDDEN, tb::MARKER, tb::REVEALED}));
}

TEST_F(Front, StarFieldIsFiveHundredGreyPoints) {
  startWith();
  tb::drawStarField(game);
  int lit = 0;
  for (std::uint8_t v : p.display.frame) {
    if (v == 0) continue;
    ++lit;
    ASSERT_GE(v, 16);
    ASSERT_LE(v, 31);
  }
  EXPECT_GT(lit, 400);  // some points fall off the screen or on each other
  EXPECT_LE(lit, 500);
}

// --- main menu ---

struct MenuCase {
  std::vector<std::string> keys;
  ScreenId target;
  int position;
};

TEST_F(Front, MainMenuBarMovesOnlyWithTheArrows) {
  using namespace tb::key;
  // clang-format off
  const std::vector<MenuCase> cases = {
      {{}, ScreenId::NewGame, 1},
      {{up}, ScreenId::NewGame, 1},  // no wrap at the top
      {{down}, ScreenId::Options, 3},
      {{down, down}, ScreenId::MoreOptions, 5},
      {{down, down, down}, ScreenId::Misc, 7},
      {{down, down, down, down, down}, ScreenId::Quit, 11},
      {{down, down, down, down, down, down, down}, ScreenId::Quit, 11},  // nor at the bottom
      {{down, down, down, up}, ScreenId::MoreOptions, 5},
      {{"P", "p", "H", down, "x", esc, left, right, " "}, ScreenId::Options, 3},
  };
  // clang-format on
  startWith();
  for (const MenuCase& c : cases) {
    tb::drawTitleArtwork(game);
    game.menuPosition = 1;
    typeFrom(host.now(), c.keys);
    host.typeAt(host.now() + 0.5, enter);
    EXPECT_EQ(tb::mainMenu(game), c.target) << c.position;
    EXPECT_EQ(game.menuPosition, c.position);
    EXPECT_EQ(barPositions(), std::vector<int>{c.position});
    tb::drawMenuBar(game, game.menuPosition);  // off again, to read the items
    auto text = tb::readGraphicsText(p.display);
    EXPECT_EQ(text[12].substr(3, 24), "        Play Tumbleblast");
    EXPECT_EQ(text[22].substr(3, 18), "              Quit");
    EXPECT_EQ(pixel(19, 85), 31);  // the artwork stays
  }
}

TEST_F(Front, MainMenuItemsAndBarColours) {
  startWith();
  tb::drawTitleArtwork(game);
  game.menuPosition = 3;
  auto artwork = p.display.frame;
  host.typeAt(host.now() + 0.1, tb::key::enter);
  EXPECT_EQ(tb::mainMenu(game), ScreenId::Options);
  auto text = tb::readGraphicsText(p.display);
  const std::vector<std::string> items = {"        Play Tumbleblast", "             Options",
                                          "          More Options",   "              Misc",
                                          "         Change Graphics", "              Quit"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    int row = 13 + 2 * static_cast<int>(i);
    if (row == 15) continue;  // under the bar, read below
    EXPECT_EQ(text[static_cast<std::size_t>(row - 1)].substr(3, items[i].size()), items[i]);
    EXPECT_EQ(cellColours(row, 20), std::set<int>{15}) << row;
  }
  // Under the bar white letters show as 27 and the black as 20, one pixel row above the text.
  EXPECT_EQ(cellColours(15, 20), (std::set<int>{20, 27}));
  EXPECT_EQ(pixel(20, 8 * 3 + 87), 20);
  EXPECT_EQ(pixel(299, 8 * 3 + 95), 20);
  EXPECT_EQ(pixel(20, 8 * 3 + 86), 0);
  // A second put erases the bar exactly.
  tb::drawMenuBar(game, 3);
  EXPECT_TRUE(barPositions().empty());
  EXPECT_EQ(tb::readGraphicsText(p.display)[14].substr(3, items[1].size()), items[1]);
  tb::clearMenuArea(game);
  EXPECT_EQ(p.display.frame, artwork);
}

TEST_F(Front, ChangeGraphicsClearsTheScreenFirst) {
  startWith();
  tb::drawTitleArtwork(game);
  game.menuPosition = 9;
  host.typeAt(host.now() + 0.1, tb::key::enter);
  EXPECT_EQ(tb::mainMenu(game), ScreenId::ChangeGraphics);
  for (std::uint8_t v : p.display.frame) ASSERT_EQ(v, 0);
}

// --- quit ---

struct QuitCase {
  std::string answer;
  bool saves;
};

TEST_F(Front, QuitSavesOnlyOnYes) {
  // Comma-separated fields read like lines, but a save would rewrite them as nine lines.
  const std::string original = "10,10,10,200,1,0,1,0,\"\"\r\n";
  for (const QuitCase& c : std::vector<QuitCase>{{"y", true}, {"Y", true}, {"n", false}, {"N", false}}) {
    dir.write(tb::kSettingsFile, original);
    tb::startUp(game);
    game.settings.columns = 20;
    typeFrom(host.now(), {"x", tb::key::enter, tb::key::esc, tb::key::down, "q"});
    host.actAt(host.now() + 0.2, [&] {
      auto text = tb::readTextScreen(p.display);
      EXPECT_EQ(text[0], std::string("Do you want to save configuration changes? (Y/N)") + std::string(32, ' '));
      for (std::size_t row = 1; row < text.size(); ++row) EXPECT_EQ(text[row], std::string(80, ' ')) << row;
    });
    host.typeAt(host.now() + 0.3, c.answer);
    host.typeAt(host.now() + 0.4, c.answer);  // any key ends the farewell, Y and N too
    EXPECT_EQ(tb::quitScreen(game), ScreenId::Exit);
    std::string saved = dir.read(tb::kSettingsFile);
    if (c.saves)
      EXPECT_EQ(saved, "20\r\n10\r\n10\r\n200\r\n1\r\n0\r\n1\r\n0\r\n\"\"\r\n") << c.answer;
    else
      EXPECT_EQ(saved, original) << c.answer;
  }
}

TEST_F(Front, QuitShowsTheFarewellInLightBlue) {
  startWith();
  host.typeAt(0.1, "n");
  host.actAt(0.2, [&] { EXPECT_EQ(p.screen.textColour(), 7); });
  host.typeAt(0.3, "x");
  EXPECT_EQ(tb::quitScreen(game), ScreenId::Exit);
  EXPECT_EQ(p.display.mode, tb::ScreenMode::Text);
  auto text = tb::readTextScreen(p.display);
  auto trimmed = [&](std::size_t row) {
    std::string line = text[row];
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  };
  EXPECT_EQ(trimmed(0), "                              Tumbleblast,");
  EXPECT_EQ(trimmed(1), "                    A Brindlewick Software Production");
  EXPECT_EQ(trimmed(2), "");
  EXPECT_EQ(text[3].substr(0, 10), "         T");
  std::string paragraph;
  for (std::size_t row = 3; row < 8; ++row) paragraph += trimmed(row) + " ";
  for (const char* words : {"Thank you", "omments and suggestions", "letter", "Brindlewick Software"})
    EXPECT_NE(paragraph.find(words), std::string::npos) << words;
  for (std::size_t row = 6; row < text.size(); ++row) EXPECT_EQ(trimmed(row), "") << row;
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 80; ++column) {
      const tb::TextCell& cell = p.display.cell(row, column);
      if (cell.ch != ' ') {
        ASSERT_EQ(cell.attr, 0x09) << row << "," << column;
      }
    }
}

TEST_F(Front, QuitThatCannotSaveShowsNoFarewell) {
  startWith();
  std::filesystem::remove(dir.path() / tb::kSettingsFile);
  std::filesystem::create_directory(dir.path() / tb::kSettingsFile);
  host.typeAt(0.1, "Y");
  EXPECT_THROW(tb::quitScreen(game), tb::FatalError);
  EXPECT_EQ(tb::readTextScreen(p.display)[1], std::string(80, ' '));
}

}  // namespace
