#include <gtest/gtest.h>

#include "platform/text_reader.h"
#include "tests/game/menu_scenario.h"
#include "tests/support/support.h"

using tb::ScreenId;
namespace key = tb::key;

namespace {

// The text colours of a row (the stars are greys 16 to 31, the help text hues from 32 up).
std::set<int> hues(const tb::Display& d, int row, int column, int length) {
  std::set<int> found;
  for (int c : tbtest::cellColours(d, row, column, length))
    if (c >= 32) found.insert(c);
  return found;
}

const char* const kHighScores = "999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n999\r\n\"Pim\"\r\n";

// After each screen of the misc menu the bar is back on the item chosen; a new visit from the
// main menu starts on the first item whatever was chosen last time.
TEST(MiscMenu, BarComesBackOnTheChosenItem) {
  tbtest::TempDir dir;
  dir.write("TBLAST.HIS", kHighScores);
  tbtest::MenuScenario s;
  s.game.settings.soundOn = 0;
  s.game.miscPosition = 5;
  tbtest::Shot entry, afterHelp, afterAbout, afterList;
  s.shotAt(0.05, entry);
  s.type(0.1, {key::enter, "1", "2", "3", "4", "5"}, 0.2);
  s.shotAt(1.3, afterHelp);
  s.type(1.4, {key::down, key::enter, "1", "2"}, 0.2);
  s.shotAt(2.3, afterAbout);
  s.type(2.4, {key::down, key::enter, "1"}, 0.2);
  s.shotAt(3.1, afterList);
  s.type(3.2, {key::down, key::enter});
  s.stopAfter(6);

  EXPECT_EQ(tb::miscMenu(s.game), ScreenId::MainMenu);
  EXPECT_EQ(tbtest::barPosition(entry.display), 1);
  EXPECT_EQ(tbtest::barPosition(afterHelp.display), 1);
  EXPECT_EQ(tbtest::barPosition(afterAbout.display), 3);
  EXPECT_EQ(tbtest::barPosition(afterList.display), 5);
  for (const tbtest::Shot* shot : {&entry, &afterHelp, &afterAbout, &afterList}) {
    const auto text = tbtest::menuText(shot->display);
    EXPECT_EQ(text[12].substr(3, 25), "         Help and Control");
    EXPECT_EQ(text[14].substr(3, 25), "        About Tumbleblast");
    EXPECT_EQ(text[16].substr(3, 24), "         High Score List");
    EXPECT_EQ(text[18].substr(3, 25), "        Quit to Main Menu");
  }
  EXPECT_TRUE(tbtest::menuAreaEmpty(s.platform.display));
}

// Pages 1 to 4: every line starts in column 2 in the colour of its row, 30 + row down to row
// 14 and 58 - row below it; the prompt stands on row 23.
TEST(HelpPages, TextPagesColouredByRow) {
  tbtest::MenuScenario s;
  std::array<tbtest::Shot, 4> pages;
  for (int i = 0; i < 4; ++i) s.shotAt(0.05 + 0.2 * i, pages[static_cast<std::size_t>(i)]);
  s.type(0.1, {"1", "2", "3", "4", "5"}, 0.2);
  s.stopAfter(3);
  tb::helpPages(s.game);

  for (int page = 1; page <= 4; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const tb::Display& d = pages[static_cast<std::size_t>(page - 1)].display;
    const int lastRow = page == 4 ? 7 : 21;
    for (int row = 2; row <= 21; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_TRUE(hues(d, row, 1, 1).empty());
      if (row <= lastRow)
        EXPECT_EQ(hues(d, row, 2, 39), std::set<int>{row <= 14 ? 30 + row : 58 - row});
      else
        EXPECT_TRUE(hues(d, row, 2, 39).empty());
    }
    const auto text = tb::readGraphicsText(d);
    EXPECT_EQ(text[22].substr(0, 27), "(Press any key to continue)");
    EXPECT_EQ(tbtest::cellColours(d, 23, 1, 27), std::set<int>{23});
  }
  const auto first = tb::readGraphicsText(pages[0].display);
  EXPECT_EQ(first[1].substr(1, 34), "     The purpose of Tumbleblast is");
  EXPECT_EQ(first[20].substr(1, 37), "to toggle continuous mode on and off.");
  const auto fourth = tb::readGraphicsText(pages[3].display);
  EXPECT_EQ(fourth[2].substr(1, 38), "time than the person on the high score");
  EXPECT_EQ(fourth[6].substr(1, 37), "any time from the 'Misc' menu.       ");
}

// The legend draws the tiles in use: here a set loaded from a file, one colour per tile.
TEST(HelpPages, LegendShowsTheLoadedTiles) {
  tbtest::TempDir dir;
  std::string gfx;
  for (int tile = 1; tile <= tb::kTileCount; ++tile)
    for (int i = 0; i < 100; ++i) gfx += std::to_string(100 + tile) + "\r\n";
  dir.write("LEGEND.GFX", gfx);
  tbtest::MenuScenario s;
  s.platform.files.openInput("LEGEND.GFX");
  tb::buildTileSet(s.platform.screen, s.platform.files, s.game.tiles);
  s.platform.files.closeFile();

  tbtest::Shot legend;
  s.shotAt(0.8, legend);
  s.type(0.1, {"1", "2", "3", "4"}, 0.2);
  s.type(1.0, {"5"});
  s.stopAfter(3);
  tb::helpPages(s.game);

  struct Placed {
    tb::Tile tile;
    int x, y;
  };
  // clang-format off
  const std::vector<Placed> placed = {
      {tb::CURSOR1, 40, 48},  {tb::HIDDEN, 40, 64},   {tb::MARKER, 40, 80},   {tb::MINE, 40, 94},
      {tb::REVEALED, 40, 112}, {tb::NUMBER1, 7, 128},  {tb::NUMBER2, 18, 128}, {tb::NUMBER3, 29, 128},
      {tb::NUMBER4, 40, 128}, {tb::NUMBER5, 7, 139},  {tb::NUMBER6, 18, 139}, {tb::NUMBER7, 29, 139},
      {tb::NUMBER8, 40, 139}};
  const tb::Display& d = legend.display;
  for (const Placed& p : placed) {
    SCOPED_TRACE("tile " + std::to_string(p.tile));
    const int colour = 100 + p.tile;
    int wrong = 0;
    for (int y = p.y; y < p.y + 10; ++y)
      for (int x = p.x; x < p.x + 10; ++x) wrong += d.pixel(x, y) != colour;
    EXPECT_EQ(wrong, 0);
    EXPECT_NE(d.pixel(p.x - 1, p.y), colour);
    EXPECT_NE(d.pixel(p.x + 10, p.y + 9), colour);
    EXPECT_NE(d.pixel(p.x, p.y - 1), colour);
    EXPECT_NE(d.pixel(p.x + 9, p.y + 10), colour);
  }
  // clang-format on
  // The tiles cover the leading blank of each line; the words start in column 8.
  const auto text = tb::readGraphicsText(d);
  // clang-format off
  const std::vector<std::pair<int, std::string>> lines = {
      {7, "- Your cursor"}, {9, "- Hidden square"}, {11, "- Tagged square"}, {13, "- Land mine"},
      {15, "- Empty square"}, {17, "- Square with X number of"}, {18, "          adjoining mines"}};
  for (const auto& [row, words] : lines) {
    EXPECT_EQ(text[static_cast<std::size_t>(row - 1)].substr(7, words.size()), words);
    EXPECT_EQ(tbtest::cellColours(d, row, 8, static_cast<int>(words.size())), std::set<int>{8});
  }
  // clang-format on
  EXPECT_EQ(text[22].substr(0, 27), "(Press any key to continue)");
}

// A key typed ahead ends the next help page at once (no flush), but not an about page.
TEST(HelpPages, KeyTypedAheadEndsTheNextPage) {
  tbtest::MenuScenario s;
  tbtest::Shot third;
  s.type(0.1, {"a", "b"}, 0);
  s.shotAt(0.3, third);
  s.type(0.5, {"c", "d", "e"}, 0.2);
  s.stopAfter(3);
  tb::helpPages(s.game);
  EXPECT_EQ(tb::readGraphicsText(third.display)[1].substr(1, 31), "than custom grids. From the two");
}

TEST(AboutPages, KeyTypedAheadIsThrownAway) {
  tbtest::MenuScenario s;
  tbtest::Shot first, second;
  s.shotAt(0.05, first);
  s.type(0.1, {"a", "b"}, 0);
  s.shotAt(0.3, second);
  s.type(0.5, {"c"});
  s.stopAfter(3);
  tb::aboutPages(s.game);

  const tb::Display& one = first.display;
  const auto text1 = tb::readGraphicsText(one);
  EXPECT_EQ(text1[1].substr(14, 12), "Tumbleblast,");
  EXPECT_EQ(tbtest::cellColours(one, 2, 15, 12), std::set<int>{32});
  EXPECT_EQ(text1[17].substr(2, 28), "Comments and suggestions are");
  EXPECT_EQ(text1[18].substr(2, 24), "ALWAYS welcome. Write to");
  EXPECT_EQ(text1[20].substr(4, 20), "Brindlewick Software");
  EXPECT_EQ(hues(one, 21, 5, 20), std::set<int>{33});
  for (int x = 20; x <= 300; ++x) EXPECT_EQ(one.pixel(x, 25), 32) << x;
  for (int row = 6; row <= 9; ++row) EXPECT_EQ(hues(one, row, 1, 40), (std::set<int>{48, 50}));

  // The second key was typed while page 1 still waited: page 2 flushed it and still waits.
  const auto text2 = tb::readGraphicsText(second.display);
  EXPECT_EQ(text2[1].substr(2, 20), "Brindlewick Software");
  EXPECT_EQ(hues(second.display, 2, 3, 20), std::set<int>{33});
  // Its lines in their colours, the list of what to tell running down from 44 to 40.
  struct Line {
    int row, column, length, colour;
  };
  for (const Line& l : std::vector<Line>{{3, 3, 34, 34},
                                         {5, 4, 30, 35},
                                         {7, 5, 32, 44},
                                         {8, 5, 32, 43},
                                         {9, 5, 30, 42},
                                         {10, 5, 29, 41},
                                         {11, 7, 32, 40}})
    EXPECT_EQ(hues(second.display, l.row, l.column, l.length), std::set<int>{l.colour}) << "row " << l.row;
}

struct BeepCase {
  const char* name;
  void (*pages)(tb::Game&);
  int keys;
  float soundOn;
  std::size_t tones;
};
void PrintTo(const BeepCase& c, std::ostream* os) { *os << c.name; }

class PageBeeps : public testing::TestWithParam<BeepCase> {};

// Each page ends with the two short confirmation tones when the sound is on, and is silent
// otherwise.
TEST_P(PageBeeps, OnlyWithSoundOn) {
  const BeepCase& c = GetParam();
  tbtest::MenuScenario s;
  s.game.settings.soundOn = c.soundOn;
  s.type(0.2, std::vector<std::string>(static_cast<std::size_t>(c.keys), "x"), 0.2);
  s.stopAfter(3);
  c.pages(s.game);
  const auto sounds = s.host.sounds();
  ASSERT_EQ(sounds.size(), c.tones);
  for (std::size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_EQ(sounds[i].freq, i % 2 ? 2000 : 1000);
    EXPECT_NEAR(sounds[i].duration, 11.0 / 400, 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(MiscPages, PageBeeps,
                         testing::Values(BeepCase{"HelpSoundOn", tb::helpPages, 5, 1, 10},
                                         BeepCase{"HelpSoundOff", tb::helpPages, 5, 0, 0},
                                         BeepCase{"AboutSoundOn", tb::aboutPages, 2, 1, 4},
                                         BeepCase{"AboutSoundOff", tb::aboutPages, 2, 0, 0}),
                         tbtest::CaseName());

}  // namespace
