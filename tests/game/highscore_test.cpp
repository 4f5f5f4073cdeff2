// Best times: a won game recorded, the check against the slot, name entry, the list screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "datafiles/highscores.h"
#include "platform/numbers.h"
#include "platform/text_reader.h"
#include "tests/game/game_fixture.h"
#include "tests/support/support.h"

using namespace tb;
using tbtest::GameFixture;
using tbtest::highScoreFile;

namespace {

// Matches the frequency exactly and ignores a tone's length and place in the list; an empty list
// gives false.
bool heard(const std::vector<ToneRecord>& tones, int freq) {
  return std::any_of(tones.begin(), tones.end(), [&](const ToneRecord& r) { return r.freq == freq; });
}

}  // namespace

// Plays a whole game from the first key to the main menu. Everything up to playToEnd only queues
// keys and snapshots at virtual times counted from end, the time f.type gives back, so the queue
// must be complete before the run starts.
TEST(HighScore, EasyWinIsAskedForWrittenAndListed) {
  tbtest::TempDir dir;
  dir.write(kHighScoreFile, highScoreFile());
  GameFixture f;
  ASSERT_EQ(newGame(f.game), ScreenId::Play);
  // The mode decides which slot the win is checked against, so the expected file below holds only
  // for an Easy game.
  ASSERT_EQ(f.game.play.gameMode, mode::Easy);
  const double end = f.type(0.1, f.winningKeys(), 0.03);
  std::vector<std::string> nameScreen, list;
  f.host.typeAt(end + 5, "x");  // ends the win screen
  f.host.actAt(end + 6.05, [&] { nameScreen = readGraphicsText(f.platform.display); });
  f.typeLine(end + 6, "Ann");
  f.host.actAt(end + 8, [&] { list = readGraphicsText(f.platform.display); });
  f.host.typeAt(end + 9, "x");  // ends the list
  f.host.endAt(end + 9.1);

  EXPECT_EQ(f.playToEnd(), ScreenId::MainMenu);
  // The time depends on how the run went, so the expected file and list are built from the value
  // the game kept, not from a constant.
  const float time = f.game.play.timeUsed;
  EXPECT_GT(time, 0);
  // Easy is the second pair in the file although the screen lists it third, after Hard and
  // Moderate.
  EXPECT_EQ(dir.read(kHighScoreFile),
            highScoreFile({{"999", "Pim"}, {formatNumber(time), "Ann"}, {"999", "Pim"}, {"999", "Pim"}}));

  ASSERT_EQ(nameScreen.size(), 25u);
  EXPECT_EQ(nameScreen[0].substr(2, 35), "You made it on the high score list!");
  EXPECT_EQ(nameScreen[1].substr(3, 33), "Enter your name (Only 20 letters)");
  EXPECT_EQ(nameScreen[6].substr(8, 5), "? Ann");

  ASSERT_EQ(list.size(), 25u);
  EXPECT_EQ(list[3].substr(10, 17), "List O' The Great");  // its frame crosses the last column
  // Each label is filled with dots to 14 characters, so that the names all start in column 17.
  EXPECT_EQ(list[8].substr(2, 17), "Hard Mode....:Pim");
  EXPECT_EQ(list[12].substr(2, 17), "Moderate Mode:Pim");
  EXPECT_EQ(list[16].substr(2, 17), "Easy Mode....:Ann");
  EXPECT_EQ(list[20].substr(2, 17), "Custom Mode..:Pim");
  // The number stands between two blanks from column 21, and "seconds" starts in column 26
  // whatever its length. Both checks can hold only for a time of at most three characters: " 999 "
  // fills columns 21 to 25 exactly.
  const std::string seconds = " " + formatNumber(time) + " ";
  EXPECT_EQ(list[18].substr(20, seconds.size()), seconds);
  EXPECT_EQ(list[18].substr(25, 7), "seconds");
  EXPECT_EQ(list[10].substr(20, 12), " 999 seconds");
  EXPECT_TRUE(heard(f.soundsFrom(end + 6), 1047));  // the list's jingle, C of octave 4
}

TEST(HighScore, ATimeEqualToTheBestIsARecordAndAWorseOneIsNot) {
  struct Case {
    // The best time as text in the slot of gameMode; record says whether the name should be asked
    // for.
    const char* stored;
    float gameMode, time;
    bool record;
  };
  // Lower is better and a tie counts, even at 0. The stored 36.5 beats 37, so a fraction in the
  // file must survive reading.
  for (Case c : {Case{"37", mode::Easy, 37, true}, Case{"38", mode::Hard, 37, true}, Case{"36", mode::Easy, 37, false},
                 Case{"36.5", mode::Custom, 37, false}, Case{"0", mode::Moderate, 0, true}}) {
    tbtest::TempDir dir;
    // The other slots hold 500, which any time here would beat. A check against the wrong slot
    // would therefore show: 37 against a stored 36 would become a record.
    std::vector<std::pair<std::string, std::string>> slots(4, {"500", "Old"});
    slots[static_cast<std::size_t>(c.gameMode) - 1] = {c.stored, "Old"};
    dir.write(kHighScoreFile, highScoreFile(slots));
    GameFixture f;
    f.game.settings.soundOn = 0;
    f.game.play.gameMode = c.gameMode;
    f.game.play.timeUsed = c.time;
    if (c.record) {
      f.typeLine(0.1, "Kim");
      f.host.typeAt(1.0, "x");
    }
    f.host.endAt(c.record ? 1.1 : 0.0);  // a screen left waiting ends the run
    checkHighScore(f.game);
    // Only the slot of this mode changes. Without a record the file must still equal what was
    // written at the start.
    if (c.record) slots[static_cast<std::size_t>(c.gameMode) - 1] = {formatNumber(c.time), "Kim"};
    EXPECT_EQ(dir.read(kHighScoreFile), highScoreFile(slots)) << c.stored << " vs " << c.time;
    EXPECT_TRUE(f.platform.sound.foreground());
  }
}

TEST(HighScore, NameEntryAcceptsUpToTwentyCharacters) {
  struct Case {
    // The lines are typed one after another until one is accepted; stored is the name expected in
    // the file. The first case types 21 letters, which are refused, then 20, which are kept.
    std::vector<std::string> lines;
    std::string stored;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {{"ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST"}, "ABCDEFGHIJKLMNOPQRST"},
      {{""}, ""},
      {{"Bo\"b"}, "Bo'b"},  // a quote would end the field early in the file
  };
  // clang-format on
  for (const Case& c : cases) {
    tbtest::TempDir dir;
    dir.write(kHighScoreFile, highScoreFile());
    GameFixture f;
    f.game.settings.soundOn = 0;
    f.game.play.gameMode = mode::Easy;
    f.game.play.timeUsed = 12;
    double t = 0.1;
    std::vector<std::string> afterFirst;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      t = f.typeLine(t, c.lines[i]);
      // Taken 0.1 s after the first line and 0.4 s before the next one starts, so it shows the
      // entry row before any new letter.
      if (i == 0) f.host.actAt(t + 0.1, [&] { afterFirst = readGraphicsText(f.platform.display); });
      t += 0.5;
    }
    f.host.typeAt(t + 1, "x");
    f.host.endAt(t + 1.1);
    checkHighScore(f.game);
    EXPECT_EQ(dir.read(kHighScoreFile),
              highScoreFile({{"999", "Pim"}, {"12", c.stored}, {"999", "Pim"}, {"999", "Pim"}}));
    if (c.lines.size() > 1) {
      // Refused silently: the screen drawn anew with an empty entry row.
      ASSERT_EQ(afterFirst.size(), 25u);
      EXPECT_EQ(afterFirst[0].substr(2, 35), "You made it on the high score list!");
      // 21 blanks after the prompt cover all 21 refused letters, so a single one left behind fails
      // the check.
      EXPECT_EQ(afterFirst[6].substr(8, 23), "? " + std::string(21, ' '));
    }
  }
}

// A quote in a name kept from a hand-edited file must not spoil the slots after it on rewrite.
TEST(HighScore, AQuotedNameKeptFromTheFileIsWrittenBackWhole) {
  tbtest::TempDir dir;
  // The first name has no quotes round it, so the quote inside is read as part of the name. That
  // slot is not the one being beaten: the change to an apostrophe must reach names carried over,
  // not just typed ones.
  dir.write(kHighScoreFile, "500\r\nBo\"b\r\n999\r\n\"Pim\"\r\n300\r\n\"Cy\"\r\n200\r\n\"Di\"\r\n");
  GameFixture f;
  f.game.settings.soundOn = 0;
  f.game.play.gameMode = mode::Easy;
  f.game.play.timeUsed = 12;
  f.typeLine(0.1, "Ann");
  f.host.typeAt(1.0, "x");
  f.host.endAt(1.1);
  checkHighScore(f.game);
  EXPECT_EQ(dir.read(kHighScoreFile), highScoreFile({{"500", "Bo'b"}, {"12", "Ann"}, {"300", "Cy"}, {"200", "Di"}}));
}

TEST(HighScoreList, ShowsTheFileAndPlaysOnlyWithSound) {
  for (float sound : {0.0f, 1.0f}) {
    tbtest::TempDir dir;
    dir.write(kHighScoreFile, highScoreFile());
    GameFixture f;
    f.game.settings.soundOn = sound;
    std::vector<std::string> list;
    f.host.actAt(1.5, [&] { list = readGraphicsText(f.platform.display); });
    f.host.typeAt(2.0, "x");
    f.host.endAt(2.1);
    showHighScoreList(f.game);
    EXPECT_EQ(f.platform.screen.textColour(), 15);
    ASSERT_EQ(list.size(), 25u);
    // Screen rows count from 1 and the strings from 0, hence r - 1. Each time stands two rows
    // below its name.
    for (int r : {9, 13, 17, 21}) EXPECT_EQ(list[static_cast<std::size_t>(r - 1)].substr(16, 3), "Pim") << r;
    for (int r : {11, 15, 19, 23}) EXPECT_EQ(list[static_cast<std::size_t>(r - 1)].substr(20, 12), " 999 seconds");
    EXPECT_EQ(heard(f.host.sounds(), 1047), sound == 1);
    // With the sound off no tone at all may be played, not just no jingle.
    EXPECT_EQ(f.host.sounds().empty(), sound == 0);
  }
}

// The heading's frame, the panel and its bands, each text in its colour.
TEST(HighScoreList, HeadingPanelAndTextsAsLaidOut) {
  tbtest::TempDir dir;
  dir.write(kHighScoreFile, highScoreFile());
  GameFixture f;
  f.game.settings.soundOn = 0;
  // A copy made while the list waits for its key, so the checks do not depend on what the screen
  // holds after the return.
  Display shown;
  f.host.actAt(0.5, [&] { shown = f.platform.display; });
  f.host.typeAt(1.0, "x");
  f.host.endAt(1.1);
  showHighScoreList(f.game);
  // The outline n steps out from the innermost runs from (79 - n, 22 - n) to (223 + n, 32 + n) in
  // colour 31 - n. For n = 1 that gives (78, 21) and (224, 33) in 30, for n = 15 (64, 7) and (238,
  // 47) in 16.
  struct Point {
    int x, y, colour;
  };
  for (const Point pt : std::vector<Point>{
           // Sixteen outlines round the heading, 31 at (79, 22)-(223, 32) out to 16 at (64, 7)-(238, 47),
           // and the black row above the heading's letters.
           // clang-format off
           {79, 22, 31}, {223, 32, 31}, {150, 22, 31}, {150, 32, 31}, {78, 21, 30}, {224, 33, 30},
           {64, 7, 16}, {238, 47, 16}, {150, 7, 16}, {150, 47, 16}, {150, 23, 0}, {224, 23, 30},
           // The panel's outline and its three dividers in 40, black inside.
           {13, 60, 40}, {300, 187, 40}, {13, 120, 40}, {300, 120, 40}, {150, 60, 40}, {150, 187, 40},
           // clang-format on
           {14, 92, 40},
           {299, 124, 40},
           {150, 156, 40},
           {14, 61, 0},
           {299, 186, 0},
           {299, 157, 0}})
    EXPECT_EQ(shown.pixel(pt.x, pt.y), pt.colour) << pt.x << "," << pt.y;
  auto inks = [&shown](int row, int column, int length) { return tbtest::inkColours(shown, row, column, length); };
  EXPECT_EQ(inks(4, 11, 17), std::set<int>{15});  // the frame crosses the last pixel column
  struct Band {
    int row, label, name;
  };
  // Per slot, columns 3 to 16 hold the label and 17 to 19 the name; two rows down, 21 to 25 hold
  // the time and 26 to 32 "seconds". A set of one colour means that no letter of the text strays
  // from it.
  for (const Band& b : std::vector<Band>{{9, 30, 44}, {13, 28, 43}, {17, 26, 42}, {21, 24, 41}}) {
    EXPECT_EQ(inks(b.row, 3, 14), std::set<int>{b.label}) << b.row;
    EXPECT_EQ(inks(b.row, 17, 3), std::set<int>{b.name}) << b.row;
    EXPECT_EQ(inks(b.row + 2, 21, 5), std::set<int>{48}) << b.row;
    EXPECT_EQ(inks(b.row + 2, 26, 7), std::set<int>{21}) << b.row;
  }
}

// The probe is a copy of the generator, so looking ahead uses up nothing: the loop stops with the
// wanted value still to be drawn. Row 3 needs random() * 7 between 2.5 and 3.5, a value of about
// 0.36 to 0.5. This relies on the fan's pick being the first value the list draws.
TEST(HighScoreList, PickThreeFansOnlyHues40To44) {
  tbtest::TempDir dir;
  dir.write(kHighScoreFile, highScoreFile());
  GameFixture f;
  f.game.settings.soundOn = 0;
  // Step the generator until its next value picks row 3 of the fan colours.
  for (Random probe = f.platform.rng; std::nearbyint(probe.random() * 7) != 3; probe = f.platform.rng)
    f.platform.rng.random();
  // The sample, x 0 to 59 and y 0 to 49, stays clear of the heading's outermost outline at x 64
  // and of the panel at y 60, whose colours would spoil the check.
  std::vector<int> corner;
  f.host.actAt(0.05, [&] {
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) corner.push_back(f.platform.display.pixel(x, y));
  });
  f.host.typeAt(0.1, "x");
  f.host.endAt(0.2);
  showHighScoreList(f.game);
  // all_of is true for an empty range, so a snapshot that never ran would otherwise pass the next
  // check.
  ASSERT_FALSE(corner.empty());
  EXPECT_TRUE(std::all_of(corner.begin(), corner.end(), [](int c) { return c == 0 || (c >= 40 && c <= 44); }));
  // The check above allows black and a subset of the hues; this one demands that all five appear.
  for (int c = 40; c <= 44; ++c) EXPECT_NE(std::find(corner.begin(), corner.end(), c), corner.end()) << c;
}
