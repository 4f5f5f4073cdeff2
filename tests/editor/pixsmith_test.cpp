// The tile editor on the headless host: the edit screen, the cursor, colours, painting, the
// prompt screens, loading and saving, file errors and the closing banner.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text_reader.h"
#include "tests/editor/editor_run.h"

namespace {

using namespace tbtest;
namespace key = tb::key;

// Snapshots are queued along with the keys and filled only while run() plays the script, so the
// picture checks come after it. run() gives 3 when the script ends before the editor has quit;
// only the quit test expects 0.
TEST(Pixsmith, EditScreenAtStart) {
  EditorRun e;
  Display d;
  e.snap(d);
  EXPECT_EQ(e.run(), 3);

  // The number is printed with a blank in front of it and one behind, so the digit itself stands
  // in column 31, where the table below looks for it.
  EXPECT_EQ(textAt(d, 5, 30, 4), " 1  ");
  expectSwatch(d, 1);
  expectMarkersAt(d, 1);
  EXPECT_EQ(cursorCells(d), (std::vector<std::pair<int, int>>{{1, 1}}));
  // Cell (x, y) of the enlarged tile covers ten pixels each way from (10x, 10y), so (10, 10) is
  // the corner of cell (1, 1).
  EXPECT_EQ(px(d, 10, 10), 15);  // the outline on a black cell
  EXPECT_EQ(textAt(d, 9, 31, 8), "CURSOR 1");

  struct Text {
    int row, column, ink;
    const char* text;
  };
  for (const Text& t : std::vector<Text>{
           {1, 7, 25, "Tumbleblast Graphics Editor"},
           {4, 22, 48, "Current Color"},
           {5, 31, 8, "1"},
           {8, 22, 40, "Current Graphic"},
           {9, 31, 32, "CURSOR 1"},
           {12, 16, 22, "Key"},
           {13, 16, 22, "(Enter) Place color"},
           {14, 16, 22, "(Z) & (X) Change colors"},
           {15, 16, 22, "(S) Save picture group"},
           {16, 16, 22, "(L) Load picture group"},
           {17, 16, 22, "(U) Choose picture"},
           {18, 16, 22, "(C) Choose color"},
           {19, 16, 22, "(Q) Quit"},
       }) {
    EXPECT_EQ(textAt(d, t.row, t.column, std::string(t.text).size()), t.text);
    // The ink is read only at the character cell where the text begins, so an entry has to start
    // with a visible character.
    EXPECT_EQ(inkAt(d, t.row, t.column), t.ink) << t.text;
  }

  // Frames of the enlarged tile, the actual-size tile and the swatch.
  for (auto [x, y] : {std::pair{9, 9},
                      {110, 9},
                      {9, 110},
                      {110, 110},
                      {60, 9},
                      {9, 60},
                      {9, 112},
                      {20, 123},
                      {15, 112},
                      {20, 118},
                      {279, 19},
                      {301, 41},
                      {290, 19},
                      {279, 30}})
    EXPECT_EQ(px(d, x, y), 23) << x << "," << y;
  // One pixel outside the frame's corners at (9, 9) and (110, 110), so a frame drawn too thick or
  // shifted outwards shows up here.
  EXPECT_EQ(px(d, 8, 8), 0);
  EXPECT_EQ(px(d, 111, 111), 0);
  // The colour bar: colour i at x = i, and 256 draws as 0.
  for (int i = 0; i <= 257; ++i)
    for (int y : {170, 180, 190}) ASSERT_EQ(px(d, i, y), i <= 255 ? i : 0) << i;
  // The rows just above and below the bar, which covers y = 170 to 190.
  EXPECT_EQ(px(d, 5, 169), 0);
  EXPECT_EQ(px(d, 5, 191), 0);
}

// The tile is ten cells wide and high, so nine presses from cell 1 reach cell 10 and further ones
// do nothing. In the case "and back", twelve to the left end at column 1 and three up from row 10
// end at row 7.
TEST(Pixsmith, CursorStopsAtTheEdges) {
  struct Case {
    const char* name;
    // Each key with the number of times it is pressed, played in this order.
    std::vector<std::pair<std::string, int>> presses;
    std::pair<int, int> cell;
  };
  for (const Case& c : std::vector<Case>{
           {"left and up at the start", {{key::left, 1}, {key::up, 1}}, {1, 1}},
           {"right ten times", {{key::right, 10}}, {10, 1}},
           {"right nine times", {{key::right, 9}}, {10, 1}},
           {"down twelve times", {{key::down, 12}}, {1, 10}},
           {"to the far corner and on", {{key::right, 11}, {key::down, 11}}, {10, 10}},
           {"and back", {{key::right, 11}, {key::down, 11}, {key::left, 12}, {key::up, 3}}, {1, 7}},
           {"letters H and P are no arrows", {{"H", 1}, {"P", 2}, {"M", 1}}, {1, 1}},
       }) {
    // A fresh editor for each case, so that every one starts from cell (1, 1).
    EditorRun e;
    for (const auto& [k, times] : c.presses) e.press(k, times);
    Display d;
    e.snap(d).run();
    // Comparing the whole list also fails when an outline is left behind on a cell the cursor has
    // passed.
    EXPECT_EQ(cursorCells(d), (std::vector<std::pair<int, int>>{c.cell})) << c.name;
  }
}

TEST(Pixsmith, ColourStepsStopAtZeroAnd256) {
  {
    EditorRun e;
    Display one, zero;
    // The start colour is 1, so one z reaches 0 and the next has nowhere to go. Both letter cases
    // are pressed to show that they work alike.
    e.keys("z").snap(one).keys("Z").snap(zero).run();
    EXPECT_EQ(textAt(one, 5, 30, 3), " 0 ");
    expectSwatch(one, 0);
    expectMarkersAt(one, 0);
    // Whole pictures are compared, so a step refused at the limit may not disturb anything on the
    // screen.
    EXPECT_EQ(zero.frame, one.frame);
  }
  {
    EditorRun e;
    Display top, beyond;
    e.keys("C255\r").keys("x").snap(top).keys("X").snap(beyond).run();
    EXPECT_EQ(textAt(top, 5, 30, 5), " 256 ");
    // 256 is painted as 0 but remains a number of its own: the swatch shows 0 while the markers
    // stand at 256.
    expectSwatch(top, 0);
    expectMarkersAt(top, 256);
    EXPECT_EQ(beyond.frame, top.frame);
  }
  {
    EditorRun e;
    Display d;
    // Nine steps up from 1 give 10, and the step down gives 9, so a number of two digits is
    // replaced by one of a single digit.
    e.keys("XXXXXXXXXZ").snap(d).run();
    EXPECT_EQ(textAt(d, 5, 30, 4), " 9  ");  // the trailing blank erases the 0 of 10
    expectSwatch(d, 9);
    expectMarkersAt(d, 9);
  }
}

TEST(Pixsmith, EnterPaintsTheCellAndTheActualSizePixel) {
  EditorRun e;
  Display painted, after;
  // Cell (3, 2), off the diagonal: column 3, row 2, at actual size pixel (12, 114).
  e.keys("X").press(key::right, 2).press(key::down).keys("\r").snap(painted).press(key::right).snap(after).run();

  EXPECT_EQ(shownCell(painted, 3, 2), 2);
  EXPECT_EQ(px(painted, 12, 114), 2);
  // The mirrored pixel, column 2 and row 3 at (9 + 2, 112 + 3). It would be painted if rows and
  // columns were exchanged.
  EXPECT_EQ(px(painted, 11, 115), 0);
  // The cursor outline stays visible over the new colour.
  EXPECT_EQ(cursorCells(painted), (std::vector<std::pair<int, int>>{{3, 2}}));
  // The outline is the cell's colour with its low four bits flipped, here 2 ^ 15 = 13, so it
  // differs from whatever colour lies below it.
  EXPECT_EQ(px(painted, 30, 20), 2 ^ 15);
  // Once the cursor moves on, the cell is one solid square; nothing else was painted.
  for (int y = 20; y <= 29; ++y)
    for (int x = 30; x <= 39; ++x) ASSERT_EQ(px(after, x, y), 2);
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      // All 100 cells are checked in both views, which must agree with each other.
      const int expected = x == 3 && y == 2 ? 2 : 0;
      EXPECT_EQ(actualPixel(after, x, y), expected);
      EXPECT_EQ(shownCell(after, x, y), expected);
    }
}

TEST(Pixsmith, ChooseTileListAndBadNumbers) {
  // A bad answer shows the list again, with a fresh "? "; Enter then gives back the screen
  // as it was.
  for (const char* answer : {"", "17", "-3", "2.5", "0.5", "16.5"}) {
    // The fractions must be refused as typed: rounded half to even, 2.5 and 16.5 would become 2
    // and 16, which are valid tiles.
    EditorRun e;
    Display before, list, back;
    // The cursor is moved off its start cell first, so a screen rebuilt from scratch would not
    // pass for the one that was left.
    e.press(key::right).snap(before).keys("u").keys(answer).keys("\r").snap(list);
    // An empty answer has already left the list by the time of this snapshot. The further Enter
    // below would then reach the edit screen and paint a cell, so this case ends here.
    if (std::string(answer).empty()) {
      e.run();
      EXPECT_EQ(list.frame, before.frame);
      continue;
    }
    e.keys("\r").snap(back).run();
    EXPECT_EQ(back.frame, before.frame) << answer;
    EXPECT_EQ(row(list, 1), "Which Graphic do you wish to use?") << answer;
    EXPECT_EQ(row(list, 20), "?") << answer;
    EXPECT_EQ(row(list, 21), "") << answer;
  }

  EditorRun e;
  Display list;
  e.keys("U").snap(list).run();
  // clang-format off
  const std::vector<std::string> expected = {
      "Which Graphic do you wish to use?", "",
      "Enter  (1) for CURSOR 1", "Enter  (2) for CURSOR 2", "Enter  (3) for CURSOR 3", "Enter  (4) for CURSOR 4",
      "Enter  (5) for NUMBER 8", "Enter  (6) for NUMBER 7", "Enter  (7) for NUMBER 6", "Enter  (8) for NUMBER 5",
      "Enter  (9) for NUMBER 4", "Enter (10) for NUMBER 3", "Enter (11) for NUMBER 2", "Enter (12) for NUMBER 1",
      "Enter (13) for REVEALED", "Enter (14) for HIDDEN", "Enter (15) for MINE", "Enter (16) for MARKER",
      "Enter nothing to cancel", "?"};
  for (int r = 1; r <= 20; ++r) {
    EXPECT_EQ(row(list, r), expected[static_cast<std::size_t>(r - 1)]) << "row " << r;
    if (r >= 3) {
      // Each row has the next colour: tile 1 on row 3 is in 34, tile 16 on row 18 in 49 and the
      // cancel line in 50. Only the question mark on row 20 stands apart, in 22.
      EXPECT_EQ(inkAt(list, r, 1), r == 20 ? 22 : 31 + r) << "row " << r;
    }
  }
  // clang-format on
}

TEST(Pixsmith, ChooseTileSwitchesTheTileShownAndPainted) {
  EditorRun e;
  Display marker, first, last;
  // The first Enter ends the answer to the colour question; the second is back on the edit screen
  // and paints.
  e.keys("C4\r\r");                             // tile 1, cell (1, 1)
  e.keys("U16\r").snap(marker);                 // tile 16 is still blank
  e.keys("C5\r").press(key::right).keys("\r");  // tile 16, cell (2, 1)
  e.keys("U1\r").snap(first);
  // Blanks around the number are accepted.
  e.keys("U 16 \r").snap(last);
  e.run();

  // The two trailing blanks are part of the check: they must cover the end of the longer name
  // CURSOR 1.
  EXPECT_EQ(textAt(marker, 9, 31, 8), "MARKER  ");
  EXPECT_EQ(shownCell(marker, 1, 1), 0);
  EXPECT_EQ(actualPixel(marker, 1, 1), 0);
  EXPECT_EQ(textAt(first, 9, 31, 8), "CURSOR 1");
  EXPECT_EQ(actualPixel(first, 1, 1), 4);
  // Cell (2, 1) was painted on tile 16 only, so tile 1 must still be blank there.
  EXPECT_EQ(actualPixel(first, 2, 1), 0);
  // The cursor belongs to the editor and not to a tile: it stays on (2, 1) through the change.
  EXPECT_EQ(cursorCells(first), (std::vector<std::pair<int, int>>{{2, 1}}));
  EXPECT_EQ(actualPixel(last, 1, 1), 0);
  EXPECT_EQ(actualPixel(last, 2, 1), 5);
  EXPECT_EQ(shownCell(last, 1, 1), 0);
}

TEST(Pixsmith, ChooseColour) {
  struct Case {
    const char* typed;
    const char* shown;  // under "Current Color", from column 30
    // The colour drawn, a whole number from 0 to 255. Halves go to the even neighbour, so 2.5
    // draws as 2 and 3.5 as 4, and 256 draws as 0.
    int paint;
  };
  for (const Case& c : std::vector<Case>{
           {"", " 0 ", 0},
           {"256", " 256 ", 0},
           {"2.5", " 2.5 ", 2},
           {"3.5", " 3.5 ", 4},
           {"  17", " 17 ", 17},
       }) {
    EditorRun e;
    Display d;
    // Enter twice, to answer and then to paint. An empty answer here counts as 0 and does not
    // cancel, so the cell is painted 0 instead of the starting 1.
    e.keys("c").keys(c.typed).keys("\r\r").snap(d).keys("STILES\r").run();
    EXPECT_EQ(textAt(d, 5, 30, std::string(c.shown).size()), c.shown) << c.typed;
    expectSwatch(d, c.paint);
    EXPECT_EQ(actualPixel(d, 1, 1), c.paint) << c.typed;
    const std::string saved = e.file("TILES.GFX");
    // The file's first line is cell (1, 1) of tile 1 and holds the number as typed, not as drawn:
    // " 2.5 " without its outer blanks is "2.5", although the cell shows 2.
    EXPECT_EQ(saved.substr(0, saved.find('\r')), std::string(c.shown).substr(1, std::string(c.shown).size() - 2));
  }

  // 256.5 would round to the valid 256, so the limit has to be applied to the number before
  // rounding.
  for (const char* bad : {"300", "-1", "256.5"}) {
    EditorRun e;
    Display again, back;
    // The 7 is typed straight after the refusal, without another C, which shows that the same
    // question is still open.
    e.keys("C").keys(bad).keys("\r").snap(again).keys("7\r").snap(back).run();
    EXPECT_EQ(row(again, 1), "Enter the number of the color") << bad;
    EXPECT_EQ(row(again, 3), "?") << bad;
    EXPECT_EQ(row(again, 4), "") << bad;
    EXPECT_EQ(textAt(back, 5, 30, 4), " 7  ") << bad;
  }
}

TEST(Pixsmith, PromptScreens) {
  struct Case {
    const char* command;
    std::vector<std::pair<std::string, int>> rows;  // text and colour, from row 1; "" for none
  };
  const std::string blank;
  // clang-format off
  std::vector<std::pair<std::string, int>> load = {
      {"Input filename to load from disk", 48}, {"(No .GFX extension)(Enter to cancel)", 32}, {"?", 23}};
  // At the foot of the load screen, out of the way of the answer: the built-in set.
  load.resize(21, {blank, 0});
  // The list was padded to 21 entries, so this one becomes row 22. The empty entries between make
  // the test insist on blank rows there.
  load.push_back({"(*BUILTIN for the built-in set)", 32});
  for (const Case& c : std::vector<Case>{
           {"C", {{"Enter the number of the color", 48}, {" you wish to use.", 48}, {"?", 23}}},
           {"L", load},
           {"S", {{"Input Filename to save to.", 48}, {"(No .GFX extension)(Enter to cancel)", 32}, {"?", 23}}},
       }) {
    EditorRun e;
    Display d;
    e.keys(c.command).snap(d).run();
    for (int r = 1; r <= 25; ++r) {
      const auto i = static_cast<std::size_t>(r - 1);
      // Rows beyond the end of a case's list must be blank, so stray text anywhere on the 25 rows
      // is caught.
      const std::string want = i < c.rows.size() ? c.rows[i].first : blank;
      EXPECT_EQ(row(d, r), want) << c.command << " row " << r;
      if (want.empty()) continue;
      // A line may start with a blank, which has no ink to read. For " you wish to use." the first
      // visible character is at index 1, hence column 2.
      const int firstColumn = static_cast<int>(want.find_first_not_of(' ')) + 1;
      EXPECT_EQ(inkAt(d, r, firstColumn), c.rows[i].second) << c.command << " row " << r;
    }
  }
  // clang-format on
}

TEST(Pixsmith, SaveRightAfterStartWrites1600Zeros) {
  EditorRun e;
  Display before, after;
  e.snap(before).keys("sBLANK\r").snap(after).run();
  // The summary is the number of lines and the lines that are not 0, each with its number; here
  // there are none.
  EXPECT_EQ(summary(e.file("BLANK.GFX")), (FileSummary{1600, {}}));
  EXPECT_TRUE(e.file("BLANK.GFX") == zeroFile());  // 0 and CR LF on every line, nothing more
  // The edit screen comes back as it was, but for the name it now stands under.
  EXPECT_EQ(textAt(before, 10, 22, 19), "File (none)        ");
  EXPECT_EQ(textAt(after, 10, 22, 19), "File BLANK.GFX     ");
  // Text row 10 covers y = 72 to 79, and column 22 begins at x = 21 × 8 = 168. Copying the old
  // pixels over the file name leaves the rest of the picture to be compared exactly.
  for (int y = 72; y < 80; ++y)
    for (int x = 168; x < 320; ++x) after.pixel(x, y) = before.pixel(x, y);
  EXPECT_EQ(after.frame, before.frame);
}

TEST(Pixsmith, CancelledLoadAndSaveChangeNothing) {
  EditorRun e;
  Display before, after;
  // Something is painted first, so there is work to lose. The save is answered with blanks only,
  // which must count as no name.
  e.keys("X\r").snap(before).keys("L\rS  \r").snap(after).run();
  EXPECT_EQ(after.frame, before.frame);
  // A cancelled save must not leave a file with an empty name behind.
  EXPECT_TRUE(e.files().empty());
}

// A hand-made file: the cell of tile t at (x, y) is line (t − 1) × 100 + (y − 1) × 10 + x, which
// holds that line number, except for the colour numbers that need rounding or wrapping.
TEST(Pixsmith, LoadTakesTheFileInTileRowColumnOrder) {
  EditorRun e;
  std::string text;
  // clang-format off
  const std::vector<std::pair<int, std::string>> special = {
      {1, "40.5"}, {2, "41.5"}, {3, "-1"}, {4, "256"}, {5, "40000"}, {6, "&H20"}};
  for (int line = 1; line <= 1600; ++line) {
    std::string value = std::to_string(line);
    for (const auto& [n, v] : special)
      if (n == line) value = v;
    text += value + "\r\n";
  }
  // clang-format on
  e.dir.write("ORDER.GFX", text);
  Display first, last;
  // The name is typed in small letters and the file is looked up below as COPY.GFX.
  e.keys("LORDER\r").press(key::down).snap(first).keys("U16\r").snap(last).keys("Scopy\r").run();

  const std::vector<int> drawn = {40, 42, 255, 0, 0, 32};
  for (int x = 1; x <= 10; ++x)
    for (int y = 1; y <= 10; ++y) {
      const int line = (y - 1) * 10 + x;
      const int expected = line <= 6 ? drawn[static_cast<std::size_t>(line - 1)] : line;
      EXPECT_EQ(actualPixel(first, x, y), expected) << x << "," << y;
      EXPECT_EQ(shownCell(first, x, y), expected) << x << "," << y;
      EXPECT_EQ(actualPixel(last, x, y), (1500 + line) & 255) << x << "," << y;
    }
  // Kept as read: a save writes the numbers back unchanged (hexadecimal comes back decimal).
  std::string expected = "40.5\r\n41.5\r\n-1\r\n256\r\n40000\r\n32\r\n";
  for (int line = 7; line <= 1600; ++line) expected += std::to_string(line) + "\r\n";
  EXPECT_TRUE(e.file("COPY.GFX") == expected);
}

TEST(Pixsmith, SaveThenLoadGivesBackTheSameTiles) {
  std::string saved;
  {
    EditorRun e;
    e.keys("C40\r\r").keys("U5\r").keys("C3.25\r").press(key::right).keys("\r");
    // X adds one to the fractional colour, 3.25 to 4.25. The cursor has come along from tile 5, so
    // Down leads to cell (2, 2).
    e.keys("U16\rX").press(key::down).keys("\r").keys("STILES\r").run();
    saved = e.file("TILES.GFX");
  }
  // The lines follow from tile, row and column: tile 5, cell (2, 1) is 4 × 100 + 2 = 402, and tile
  // 16, cell (2, 2) is 15 × 100 + 10 + 2 = 1512.
  EXPECT_EQ(summary(saved), (FileSummary{1600, {{1, "40"}, {402, "3.25"}, {1512, "4.25"}}}));

  EditorRun e;
  e.dir.write("TILES.GFX", saved);
  Display loaded;
  e.keys("L TILES\r").snap(loaded).keys("SAGAIN\r").run();
  EXPECT_EQ(summary(e.file("AGAIN.GFX")), summary(saved));
  // Equal to the last byte, so fractions survive a load and a save without any drift.
  EXPECT_TRUE(e.file("AGAIN.GFX") == saved);
  EXPECT_EQ(actualPixel(loaded, 1, 1), 40);
  EXPECT_EQ(textAt(loaded, 9, 31, 8), "CURSOR 1");
}

TEST(Pixsmith, NamesOfEightCharactersPassAndOfNineAreAskedAgain) {
  for (const char* command : {"S", "L"}) {
    EditorRun e;
    // The file has to exist for the load to succeed; the save simply writes over it.
    e.dir.write("ABCDEFGH.GFX", zeroFile());
    Display again, back;
    e.keys(command).keys("ABCDEFGHI\r").snap(again).keys("ABCDEFGH\r").snap(back).run();
    EXPECT_EQ(row(again, 3), "?") << command;
    EXPECT_EQ(row(again, 4), "") << command;
    EXPECT_EQ(textAt(back, 4, 22, 13), "Current Color") << command;
    // The refused name must not have made a file of its own.
    EXPECT_EQ(e.files(), std::vector<std::string>{"ABCDEFGH.GFX"}) << command;
  }
  // This time the folder starts without the file, so its content can only come from the save.
  EditorRun e;
  e.keys("SABCDEFGH\r").run();
  EXPECT_TRUE(e.file("ABCDEFGH.GFX") == zeroFile());
}

TEST(Pixsmith, FileErrorsAreReportedAndTheWorkIsKept) {
  struct Case {
    const char* keys;
    const char* report;
  };
  for (const Case& c : std::vector<Case>{
           {"LNOFILE\r", "File not found: NOFILE.GFX"},
           {"LA.GFX\r", "Bad file name: A.GFX.GFX"},
           {"LSHORT\r", "Input past end of file: SHORT.GFX"},
           {"SA+B\r", "Bad file name: A+B.GFX"},
       }) {
    EditorRun e;
    // The first line is "0" with CR and LF, three bytes, so cutting them off leaves the file one
    // number short.
    e.dir.write("SHORT.GFX", zeroFile().substr(3));  // 1599 lines
    Display before, report, back;
    // A key typed right behind Enter is swallowed: the report stands until the next one.
    e.keys("C7\r\r").press(key::right).snap(before).keys(c.keys).keys("z").wait(0.2).snap(report).keys("x").snap(back);
    e.keys("SKEPT\r");
    // 3 and not 0: the error did not end the editor, which went on to take the save.
    EXPECT_EQ(e.run(), 3) << c.keys;
    // Below the answer, after an empty row: the report, what became of the command, the way back.
    const bool loading = c.keys[0] == 'L';
    EXPECT_EQ(row(report, 5), c.report) << c.keys;
    EXPECT_EQ(inkAt(report, 5, 1), 40) << c.keys;
    EXPECT_EQ(row(report, 6), loading ? "Nothing was loaded." : "Nothing was saved.") << c.keys;
    EXPECT_EQ(row(report, 8), "Hit any key to return to the editor") << c.keys;
    // The key goes back to the edit screen as it was, and the painted cell is still there.
    EXPECT_EQ(back.frame, before.frame) << c.keys;
    // For the short file this also shows that the numbers read before its end did not replace the
    // painted tile.
    EXPECT_EQ(summary(e.file("KEPT.GFX")), (FileSummary{1600, {{1, "7"}}})) << c.keys;
  }
}

TEST(Pixsmith, QuitShowsTheBannerWaitsForAKeyAndKeepsUnsavedTiles) {
  EditorRun e;
  Display banner;
  // X makes the colour 2 and Enter paints it, so there is unsaved work. The y only dismisses the
  // banner; without it the script would end with the editor still waiting.
  e.keys("X\r").keys("q").wait(1).snap(banner).keys("y");
  EXPECT_EQ(e.run(), 0);
  // ASSERT, since the rows read below mean nothing unless the screen is in text mode.
  ASSERT_EQ(banner.mode, tb::ScreenMode::Text);
  const auto rows = tb::readTextScreen(banner);
  // clang-format off
  const std::vector<std::pair<int, std::string>> expected = {
      {12, "Tumbleblast Graphics Editor by Brindlewick Software"},
      {14, "Comments and suggestions are always welcome."},
      {16, "Please send them to"},
      {17, "Brindlewick Software,"},
      {18, "the makers of Tumbleblast and pixsmith."},
      {21, "Thank you for using pixsmith."},
      {23, "Your unsaved tiles are kept in AUTOSAVE.GFX."},
  };
  // clang-format on
  for (int r = 1; r <= 25; ++r) {
    // Rows missing from the list stay empty here and must be blank on the screen; the others begin
    // after 16 blanks, in column 17.
    std::string want;
    for (const auto& [n, text] : expected)
      if (n == r) want = std::string(16, ' ') + text;
    std::string got = rows[static_cast<std::size_t>(r - 1)];
    // On a row of blanks only, the search finds nothing and returns npos; adding 1 wraps to 0, so
    // the whole row is erased and compares equal to an empty string.
    got.erase(got.find_last_not_of(' ') + 1);
    EXPECT_EQ(got, want) << "row " << r;
  }
  EXPECT_EQ(tb::readTextScreen(e.p.display), rows);  // left standing at the end
  // The autosave is the only file: quitting writes nothing under another name.
  EXPECT_EQ(e.files(), std::vector<std::string>{"AUTOSAVE.GFX"});
  EXPECT_EQ(summary(e.file("AUTOSAVE.GFX")), (FileSummary{1600, {{1, "2"}}}));
}

}  // namespace
