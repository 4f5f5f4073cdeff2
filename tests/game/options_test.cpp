/*
 * Plays timed keystrokes into the two options menus and checks the settings and the screen they
 * leave. A test queues its keys, its shots and a stop time on the simulated host before it calls
 * the menu, because the call returns only once Enter lands on the quit item. The running time t,
 * handed back by type, places the next key or shot after the keys already queued. Shots keep the
 * display and the settings as they were in mid-run, since the menu area is empty again once the
 * menu is left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/menu_scenario.h"
#include "tests/support/support.h"

using tb::ScreenId;
using tb::Settings;
namespace key = tb::key;

namespace {

// Both menus have six items and the bar stops at the last, so five Downs reach the quit item from
// wherever the bar stands.
const std::vector<std::string> kToQuit(5, key::down);

// Steps one option from a start value: the bar is moved down to it, then the key is pressed
// the given number of times.
struct StepCase {
  const char* name;
  Settings start;
  // Down presses from the first item: 0 is the mines, 1 the delay, 2 the columns, 3 the rows.
  int downs;
  std::string key;
  int presses;
  // A pointer to member, so that one test body can check whichever setting the case steps.
  float Settings::*field;
  float expected;
  // Values stand on every second row from 14, so this is 14 + 2 × downs.
  int shownRow;
  const char* shown;
};
// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class OptionSteps : public testing::TestWithParam<StepCase> {};

TEST_P(OptionSteps, StopAtTheBoundsAndShowTheValue) {
  const StepCase& c = GetParam();
  tbtest::MenuScenario s;
  s.game.settings = c.start;
  double t = s.type(0.1, std::vector<std::string>(static_cast<std::size_t>(c.downs), key::down));
  t = s.type(t, std::vector<std::string>(static_cast<std::size_t>(c.presses), c.key));
  tbtest::Shot shot;
  // Taken after the last step and before the bar moves on, while the value is still on the screen.
  s.shotAt(t, shot);
  t = s.type(t + 0.05, kToQuit);
  s.type(t, {key::enter});
  // A menu that misses its quit key ends here with a HostStop instead of running on forever.
  s.stopAfter(t + 5);

  EXPECT_EQ(tb::optionsMenu(s.game), ScreenId::MainMenu);
  EXPECT_EQ(s.game.settings.*c.field, c.expected);
  // Six cells are read, so a digit left over from a longer value would fail the match: 10 stepped
  // down must show "9", not "90".
  EXPECT_EQ(tbtest::textAt(tbtest::menuText(shot.display), c.shownRow, 32, 6), c.shown);
}

// Settings not named here keep their defaults.
Settings grid(float columns, float rows, float mines, float delay = 200) {
  Settings s;
  s.columns = columns;
  s.rows = rows;
  s.mineCount = mines;
  s.animationDelay = delay;
  return s;
}

// Most cases press more often than the bound allows, so the surplus presses must do nothing. A 3 ×
// 3 grid holds 9 − 3 = 6 mines: from 4, two presses reach 6 and two are ignored. The delay moves
// by 10 and steps down as long as it is above 0, so 205 falls to 5 after 20 presses, to −5 after
// the 21st, and stays there for the last four.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionSteps,
    testing::Values(
        StepCase{"MinesUpToGridLessThree", grid(3, 3, 4), 0, key::right, 4, &Settings::mineCount, 6, 14, "6"},
        StepCase{"MinesUpOnTheLargestGrid", grid(30, 15, 445), 0, key::right, 4, &Settings::mineCount, 447, 14, "447"},
        StepCase{"MinesDownToOne", grid(10, 10, 3), 0, key::left, 4, &Settings::mineCount, 1, 14, "1"},
        StepCase{"MinesLosingADigitErasesIt", grid(10, 10, 10), 0, key::left, 1, &Settings::mineCount, 9, 14, "9"},
        StepCase{"DelayUpTo32000", grid(10, 10, 10, 31990), 1, key::right, 3, &Settings::animationDelay, 32000, 16,
                 "32000"},
        StepCase{"DelayDownTo0", grid(10, 10, 10, 10), 1, key::left, 3, &Settings::animationDelay, 0, 16, "0"},
        StepCase{"DelayOffTheStepsKeepsItsOffset", grid(10, 10, 10, 205), 1, key::left, 25, &Settings::animationDelay,
                 -5, 16, "-5"},
        StepCase{"ColumnsUpTo30", grid(29, 10, 10), 2, key::right, 3, &Settings::columns, 30, 18, "30"},
        StepCase{"ColumnsDownTo3", grid(4, 10, 10), 2, key::left, 3, &Settings::columns, 3, 18, "3"},
        StepCase{"RowsUpTo15", grid(10, 14, 10), 3, key::right, 3, &Settings::rows, 15, 20, "15"},
        StepCase{"RowsDownTo3", grid(10, 4, 10), 3, key::left, 3, &Settings::rows, 3, 20, "3"}),
    tbtest::CaseName());

// A smaller grid lowers the mines at once; a larger one never raises them again.
TEST(OptionsMenu, ShrinkingTheGridLowersTheMines) {
  // Two Downs reach the columns, three the rows; either way one Left makes the grid 90 squares,
  // which hold 90 − 3 = 87 mines, fewer than the 95 set.
  for (int downs : {2, 3}) {
    SCOPED_TRACE(downs == 2 ? "columns" : "rows");
    tbtest::MenuScenario s;
    s.game.settings = grid(10, 10, 95);
    double t = s.type(0.1, std::vector<std::string>(static_cast<std::size_t>(downs), key::down));
    t = s.type(t, {key::left});
    tbtest::Shot shrunk;
    s.shotAt(t, shrunk);
    // Back to 100 squares, which would hold 97 mines; the count has to stay at 87.
    t = s.type(t + 0.05, {key::right});
    t = s.type(t, kToQuit);
    s.type(t, {key::enter});
    s.stopAfter(t + 5);

    EXPECT_EQ(tb::optionsMenu(s.game), ScreenId::MainMenu);
    const auto text = tbtest::menuText(shrunk.display);
    EXPECT_EQ(tbtest::textAt(text, 14, 32, 6), "87");
    EXPECT_EQ(tbtest::textAt(text, downs == 2 ? 18 : 20, 32, 6), "9");
    EXPECT_EQ(shrunk.settings.mineCount, 87);
    EXPECT_EQ(s.game.settings.mineCount, 87);
    EXPECT_EQ(s.game.settings.columns * s.game.settings.rows, 100);
  }
}

// Huge edited values can make the mines infinite; saved, they must read back as a number.
TEST(OptionsMenu, AnInfiniteMineCountIsSavedAsTheLargestNumber) {
  tbtest::TempDir dir;
  tbtest::MenuScenario s;
  // Left on the columns refits the mines. Taking 1 from 1E20 is lost in single precision, so the
  // columns themselves keep their value.
  s.game.settings = grid(1E20f, -1E20f, 10);
  tbtest::Shot fitted;
  double t = s.type(0.1, {key::down, key::down, key::left});
  s.shotAt(t, fitted);
  t = s.type(t + 0.05, {key::down, key::down, key::down, key::enter});
  s.stopAfter(t + 5);
  EXPECT_EQ(tb::optionsMenu(s.game), ScreenId::MainMenu);
  // 1E20 × −1E20 − 3 is below every single-precision number.
  EXPECT_EQ(tbtest::textAt(tbtest::menuText(fitted.display), 14, 32, 6), "-INF");

  tb::TextFiles files;
  tb::saveSettings(files, s.game.settings);
  const std::string saved = dir.read("TBLAST.DAT");
  // The first four lines are columns, rows, mines and delay. The infinity is written as the lowest
  // finite single, to seven digits.
  EXPECT_EQ(saved, "1E+20\r\n-1E+20\r\n-3.402823E+38\r\n200\r\n1\r\n0\r\n1\r\n0\r\n\"\"\r\n");
  // The file reads back as the values it holds, and writing them again changes nothing.
  const tb::Settings back = tb::loadSettings(files);
  // The seven digits fall just short of the lowest single, so the value read is compared with the
  // same rounded literal.
  EXPECT_EQ(back.mineCount, -3.402823E+38f);
  tb::saveSettings(files, back);
  EXPECT_EQ(dir.read("TBLAST.DAT"), saved);
}

TEST(OptionsMenu, EnterTogglesTheSound) {
  tbtest::MenuScenario s;
  tbtest::Shot entry, off, on;
  s.shotAt(0.05, entry);
  // The sound is the fifth item, four Downs from the top.
  double t = s.type(0.1, std::vector<std::string>(4, key::down));
  t = s.type(t, {key::enter});
  s.shotAt(t, off);
  t = s.type(t + 0.05, {key::enter});
  s.shotAt(t, on);
  t = s.type(t + 0.05, {key::down, key::enter});
  s.stopAfter(t + 5);

  EXPECT_EQ(tb::optionsMenu(s.game), ScreenId::MainMenu);
  EXPECT_EQ(tbtest::textAt(tbtest::menuText(entry.display), 22, 32, 6), "ON");
  EXPECT_EQ(off.settings.soundOn, 0);
  EXPECT_EQ(tbtest::textAt(tbtest::menuText(off.display), 22, 32, 6), "OFF");
  // Colour 34 goes with OFF and 35 with ON. The set must hold that one colour alone, so a letter
  // left in the old colour would fail.
  EXPECT_EQ(tbtest::cellColours(off.display, 22, 32, 3), std::set<int>{34});
  EXPECT_EQ(on.settings.soundOn, 1);
  EXPECT_EQ(tbtest::textAt(tbtest::menuText(on.display), 22, 32, 6), "ON");
  EXPECT_EQ(tbtest::cellColours(on.display, 22, 32, 3), std::set<int>{35});
  EXPECT_EQ(s.game.settings.soundOn, 1);
}

// The layout on entry: the items, each value on the row below its item in its colour.
TEST(OptionsMenu, ShowsItemsAndValues) {
  tbtest::MenuScenario s;
  // Four different numbers, so a value shown on another item's row cannot pass.
  s.game.settings = grid(12, 9, 20, 150);
  s.game.settings.soundOn = 0;
  tbtest::Shot entry;
  s.shotAt(0.05, entry);
  s.type(0.1, kToQuit);
  s.type(0.5, {key::enter});
  s.stopAfter(5);

  EXPECT_EQ(tb::optionsMenu(s.game), ScreenId::MainMenu);
  EXPECT_EQ(tbtest::barPosition(entry.display), 1);
  const auto text = tbtest::menuText(entry.display);
  // clang-format off
  const std::vector<std::pair<int, std::string>> items = {
      {13, "Number of Mines"},        {15, "Animation Delay"}, {17, "Columns on Playing Grid"},
      {19, "Rows on Playing Grid"},   {21, "Sound Toggle"},    {23, "Quit to Main Menu"}};
  for (const auto& [row, item] : items) {
    // Rows and columns count from 1 on the screen but from 0 in the text, so offset 3 is column 4,
    // where three blanks lead into the item.
    EXPECT_EQ(text[static_cast<std::size_t>(row - 1)].substr(3, 3 + item.size()), "   " + item);
    EXPECT_EQ(tbtest::cellColours(entry.display, row, 4, 3 + static_cast<int>(item.size())), std::set<int>{15});
  }
  // clang-format on
  // clang-format off
  const std::vector<std::tuple<int, std::string, int>> values = {
      {14, "20", 40}, {16, "150", 48}, {18, "12", 32}, {20, "9", 32}, {22, "OFF", 34}};
  for (const auto& [row, value, colour] : values) {
    EXPECT_EQ(tbtest::textAt(text, row, 32, 6), value);
    EXPECT_EQ(tbtest::cellColours(entry.display, row, 32, 5), std::set<int>{colour});
  }
  // clang-format on
}

// Keys that match no test change nothing: Enter on the value items, Left and Right on the
// sound and quit items, H, P, K and M typed as letters, Up at the top and Down at the bottom.
TEST(OptionsMenu, OtherKeysChangeNothing) {
  tbtest::MenuScenario s;
  const Settings before = s.game.settings;
  tbtest::Shot top, bottom;
  // The letters H, P, K and M are also the second bytes of the PC's extended codes for Up, Down,
  // Left and Right. A menu that looked at that byte alone would move the bar on P.
  double t = s.type(0.1, {key::up, "H", "P", "K", "M", "k", "m"});
  s.shotAt(t, top);
  // Enter is tried on the four value items, then Left and Right on the sound and on quit; the last
  // two Downs push against the bottom.
  t = s.type(t + 0.05, {key::enter, key::down, key::enter, key::down, key::enter, key::down, key::enter, key::down,
                        key::left, key::right, key::down, key::left, key::right, key::down, key::down});
  s.shotAt(t, bottom);
  s.type(t + 0.05, {key::enter});
  s.stopAfter(t + 5);

  EXPECT_EQ(tb::optionsMenu(s.game), ScreenId::MainMenu);
  EXPECT_EQ(tbtest::barPosition(top.display), 1);
  // The bar's position is 2 × index + 1 counting items from 0, so the sixth item is at 11.
  EXPECT_EQ(tbtest::barPosition(bottom.display), 11);
  const Settings& after = s.game.settings;
  EXPECT_EQ(after.columns, before.columns);
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.mineCount, before.mineCount);
  EXPECT_EQ(after.animationDelay, before.animationDelay);
  EXPECT_EQ(after.soundOn, before.soundOn);
  EXPECT_TRUE(tbtest::menuAreaEmpty(s.platform.display));
}

struct PresetCase {
  const char* name;
  int downs;
  float columns, rows, mines;
};
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

class Presets : public testing::TestWithParam<PresetCase> {};

// A preset sets the grid, flashes the bar 50 times paced by inaudible tones, and the options
// menu then shows the new grid.
TEST_P(Presets, SetTheGridAndFlashTheBar) {
  const PresetCase& c = GetParam();
  tbtest::MenuScenario s;
  // No preset uses any of these three numbers, so each of them has to change.
  s.game.settings = grid(7, 5, 3);
  double t = s.type(0.1, std::vector<std::string>(static_cast<std::size_t>(c.downs), key::down));
  t = s.type(t, {key::enter});
  tbtest::Shot flashed;
  // Fifty paces of 5 ms take about a quarter of a second, so the flashing is over by now and the
  // bar must stand on the chosen preset.
  s.shotAt(t + 1, flashed);
  t = s.type(t + 1.05, kToQuit);
  t = s.type(t, {key::enter});
  // Then the options menu, left at once.
  tbtest::Shot options;
  // These keys wait on the same host clock for the second menu call below, which starts where the
  // first one ended.
  s.shotAt(t + 0.5, options);
  t = s.type(t + 0.55, kToQuit);
  s.type(t, {key::enter});
  s.stopAfter(t + 5);

  EXPECT_EQ(tb::moreOptionsMenu(s.game), ScreenId::MainMenu);
  EXPECT_EQ(s.game.settings.columns, c.columns);
  EXPECT_EQ(s.game.settings.rows, c.rows);
  EXPECT_EQ(s.game.settings.mineCount, c.mines);
  EXPECT_EQ(tbtest::barPosition(flashed.display), c.downs * 2 + 1);

  // Counted before the options menu runs, so only tones from the presets menu are in the list.
  int paces = 0;
  for (const tb::ToneRecord& r : s.host.sounds())
    if (r.freq == 30000 || r.freq == 0) {
      ++paces;
      EXPECT_NEAR(r.duration, 2.0 / 400, 1e-6);  // 0.1 ticks = 2.2 units of 1/400 s, rounded
    }
  EXPECT_EQ(paces, 50);

  EXPECT_EQ(tb::optionsMenu(s.game), ScreenId::MainMenu);
  const auto text = tbtest::menuText(options.display);
  EXPECT_EQ(tbtest::textAt(text, 14, 32, 6), std::to_string(static_cast<int>(c.mines)));
  EXPECT_EQ(tbtest::textAt(text, 18, 32, 6), std::to_string(static_cast<int>(c.columns)));
  EXPECT_EQ(tbtest::textAt(text, 20, 32, 6), std::to_string(static_cast<int>(c.rows)));
}

// Easy equals the default grid, which is why the test starts from a grid of its own.
INSTANTIATE_TEST_SUITE_P(MoreOptions, Presets,
                         testing::Values(PresetCase{"Easy", 0, 10, 10, 10}, PresetCase{"Moderate", 1, 15, 15, 30},
                                         PresetCase{"Hard", 2, 30, 15, 80}),
                         tbtest::CaseName());

// Choosing the grid already set changes nothing but still flashes, ending with the bar drawn.
TEST(MoreOptionsMenu, PresetAlreadySetStillFlashes) {
  // The default settings already are the first preset, 10 × 10 with 10 mines, so Enter on the
  // first item sets what is there.
  tbtest::MenuScenario s;
  tbtest::Shot before, after;
  s.shotAt(0.05, before);
  s.type(0.1, {key::enter});
  s.shotAt(1, after);
  s.type(1.05, kToQuit);
  s.type(1.5, {key::enter});
  s.stopAfter(5);

  EXPECT_EQ(tb::moreOptionsMenu(s.game), ScreenId::MainMenu);
  EXPECT_EQ(s.host.sounds().size(), 50u);
  // The whole picture is compared, so a bar left undrawn by the last flash would show as a
  // difference.
  EXPECT_EQ(after.display.frame, before.display.frame);
}

TEST(MoreOptionsMenu, EnterTogglesTheSwitches) {
  tbtest::MenuScenario s;
  // The switches start opposite to each other, so a toggle that also set its neighbour to the same
  // value would be noticed.
  s.game.settings.continuousAtStart = 1;
  s.game.settings.explosionOn = 0;
  tbtest::Shot entry, flipped, back;
  s.shotAt(0.05, entry);
  double t = s.type(0.1, {key::down, key::down, key::down, key::enter, key::down, key::enter});
  s.shotAt(t, flipped);
  // The bar is on the explosion switch here: Enter turns it back, then Up and Enter turn back the
  // continuous one, where Left and Right must do nothing.
  t = s.type(t + 0.05, {key::enter, key::up, key::enter, key::left, key::right});
  s.shotAt(t, back);
  t = s.type(t + 0.05, {key::down, key::down, key::enter});
  s.stopAfter(t + 5);

  EXPECT_EQ(tb::moreOptionsMenu(s.game), ScreenId::MainMenu);
  // Joins the word with every colour found in its cells, as in "ON/35"; a stray second colour
  // would add another part and fail the match.
  const auto word = [](const tbtest::Shot& shot, int row) {
    std::string shown = tbtest::textAt(tbtest::menuText(shot.display), row, 32, 6);
    for (int colour : tbtest::cellColours(shot.display, row, 32, 3)) shown += "/" + std::to_string(colour);
    return shown;
  };
  EXPECT_EQ(word(entry, 20), "ON/35");
  EXPECT_EQ(word(entry, 22), "OFF/34");
  // Read from the shot, which shows that a switch takes effect at once and not on leaving the
  // menu.
  EXPECT_EQ(flipped.settings.continuousAtStart, 0);
  EXPECT_EQ(flipped.settings.explosionOn, 1);
  EXPECT_EQ(word(flipped, 20), "OFF/34");
  EXPECT_EQ(word(flipped, 22), "ON/35");
  EXPECT_EQ(word(back, 20), "ON/35");
  EXPECT_EQ(word(back, 22), "OFF/34");
  EXPECT_EQ(s.game.settings.continuousAtStart, 1);
  EXPECT_EQ(s.game.settings.explosionOn, 0);
  // Left and Right did nothing to the grid.
  EXPECT_EQ(s.game.settings.columns, 10);
  EXPECT_EQ(s.game.settings.mineCount, 10);
  EXPECT_TRUE(tbtest::menuAreaEmpty(s.platform.display));
}

}  // namespace
