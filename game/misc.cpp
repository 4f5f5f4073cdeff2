// The misc menu and the two sequences of pages it shows: help (four pages of text and the tile
// legend) and about (the product and its maker). The high-score list is shown from here too.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/endings.h"
#include "game/menus.h"
#include "game/title.h"
#include "platform/text_panel.h"

namespace tb {

namespace {

// The help text, page by page, from row 2 down.
// clang-format off
const std::array<std::vector<std::string>, 4> kHelpText = {{
    {  // page 1
        "     The purpose of Tumbleblast is",
        "to clear all spaces except those",
        "containing land mines. You start out",
        "on a grid of hidden squares. Press",
        "<ENTER> to reveal a hidden square.",
        "A number might appear in the space",
        "you are occupying, showing how many",
        "mines that square is next to. It will",
        "be blank if the square is not next to",
        "any mines. Your cursor blocks out the",
        "number. You see it when you move the",
        "cursor away. Or, look at the picture",
        "in the lower-right hand screen to see",
        "what kind of space your cursor is on.",
        "Use the arrow keys to move. When",
        "continuous mode is on, whatever space",
        "you move to will be revealed. You",
        "only have to press <ENTER> to reveal ",
        "if continuous mode is off. Press <M> ",
        "to toggle continuous mode on and off.",
    },
    {  // page 2
        "     If you try to reveal a space",
        "which contains a mine, you will",
        "explode. If you are not in continuous",
        "mode, you can tag a hidden space by",
        "pressing <T>. Press <T> again to",
        "untag the hidden space. Tag spaces",
        "where you think there is a mine. You",
        "are not required to tag mines, it's",
        "just helpful. If a space is tagged,",
        "you can't reveal it or run over it",
        "by accident. If you wish to exit from",
        "your game, press <ESC> to quit to the",
        "main menu.",
        "     The options menu lets you",
        "customize your game. Press left and",
        "right to increase and decrease the",
        "numbers. To set the grid to a default",
        "choose EASY, MODERATE, or HARD from",
        "the 'More Options' menu. Default grids",
        "give you better winning screens...",
    },
    {  // page 3
        "than custom grids. From the two",
        "options menus, you can toggle the",
        "sound on or off, to can toggle the",
        "explosion you see when you lose on or",
        "off, you can specify if you want to",
        "start with continuous mode on or off,",
        "and you can set the animation speed",
        "for the cursor. The change graphics",
        "option lets you choose add-on graphics",
        "for the game. Choose default to use",
        "the built-in graphics, or enter a",
        "filename to load an add-on graphic",
        "file. Don't put the extension of the",
        "file. A wrong name is reported, and",
        "the tiles stay as they were. Add-on",
        "graphics are any file at the DOS",
        "prompt with a <.GFX> extension. When",
        "you quit Tumbleblast from the main",
        "menu, you can choose whether you want",
        "to save config changes you made.",
    },
    {  // page 4
        "     If you won a game and took less ",
        "time than the person on the high score",
        "you can enter a name up to 20 letters",
        "and spaces long to appear on the high",
        "score list. You can access the list at",
        "any time from the 'Misc' menu.       ",
    },
}};
// clang-format on

// The colour of a help line runs through the hues by its row: up to 44 and back to 37.
float helpColour(float row) { return row <= 14 ? 30 + row : 58 - row; }

// x and y are the tile's top left corner in pixels, not text positions: text column c starts at
// pixel 8(c - 1) and row r at 8(r - 1), so the tile for row 7 stands at y = 48.
struct LegendTile {
  Tile tile;
  float x;
  float y;
};

// One legend line: its text starts at column 7 of row, and its tiles stand to the left, the
// nearest at x = 40. The two halves of the numbers lie on rows 17 and 18, only 8 pixels apart, so
// the lower tiles start at 139, clear of the upper ones from 128.
struct LegendLine {
  float row;
  // The leading blank matters: column 7 begins at pixel 48, and a ten pixel wide tile at x = 40
  // reaches to 49.
  const char* text;
  std::vector<LegendTile> tiles;
};

// The mine sits two pixels higher than its text row; the numbers form two rows of four reading
// 1 to 4 and 5 to 8 from left to right.
// clang-format off
const std::array<LegendLine, 7> kLegend = {{
    {7, " - Your cursor", {{CURSOR1, 40, 48}}},
    {9, " - Hidden square", {{HIDDEN, 40, 64}}},
    {11, " - Tagged square", {{MARKER, 40, 80}}},
    {13, " - Land mine", {{MINE, 40, 94}}},
    {15, " - Empty square", {{REVEALED, 40, 112}}},
    {17, " - Square with X number of",
     {{NUMBER4, 40, 128}, {NUMBER3, 29, 128}, {NUMBER2, 18, 128}, {NUMBER1, 7, 128}}},
    {18, "           adjoining mines",
     {{NUMBER8, 40, 139}, {NUMBER7, 29, 139}, {NUMBER6, 18, 139}, {NUMBER5, 7, 139}}},
}};
// clang-format on

// The help pages end on a key typed while the page was drawn: they do not flush.
void endHelpPage(Game& game) {
  // Row 23 must stay free on a page that ends here; the longest help pages run from row 2 to row
  // 21.
  game.p.screen.printAt(23, 1, 23, "(Press any key to continue)");
  confirmBeep(game);
  game.p.keyboard.waitForKey();
}

// The about pages want a fresh key.
void endAboutPage(Game& game) {
  confirmBeep(game);
  // Flushing comes after the drawing and the beep, right before the wait, so a key typed during
  // either is dropped. Done earlier, the key that left the first page, if repeated, could skip the
  // second.
  game.p.keyboard.flushKeys();
  game.p.keyboard.waitForKey();
}

// The last help screen, ended like the text pages; it leaves the star field standing, and
// helpPages puts the title artwork back.
void showLegend(Game& game) {
  Screen& screen = game.p.screen;
  drawStarField(game);
  screen.setTextColour(8);
  // All texts go first and the tiles in a second loop. Printed blanks erase what is under them, so
  // a text printed after its tile would cut off the tile's last two pixel columns, and the text of
  // row 18, from y = 136, would also clip the tile at (40, 128).
  for (const LegendLine& line : kLegend) {
    screen.locate(line.row, 7);
    screen.printText(line.text, true);
  }
  for (const LegendLine& line : kLegend)
    for (const LegendTile& t : line.tiles) screen.putBlock(t.x, t.y, game.tiles[t.tile], PutMode::Copy);
  endHelpPage(game);
}

// Printed behind each role and as a heading on both about pages. The line on row 3 of the first
// page spells the name out itself, so a change here has to be made there too.
constexpr const char* kMaker = "Brindlewick Software";

}  // namespace

// Five screens, each left by one key; no key ends the sequence early. As keys are not flushed,
// several typed ahead turn several pages.
void helpPages(Game& game) {
  for (const std::vector<std::string>& page : kHelpText) {
    drawStarField(game);
    // A page can hold 21 lines, rows 2 to 22; one more would land on row 23 and be overprinted by
    // the prompt.
    float row = 2;
    for (const std::string& line : page) {
      // From column 2 the longest lines, 38 characters, end at column 39 of 40.
      game.p.screen.printAt(row, 2, helpColour(row), line);
      row += 1;
    }
    endHelpPage(game);
  }
  showLegend(game);
  drawTitleArtwork(game);
}

void aboutPages(Game& game) {
  Screen& screen = game.p.screen;
  drawStarField(game);
  // Text row 3 fills pixel rows 16 to 23, so y = 25 underlines the two title lines.
  screen.drawLine(20, 25, 300, 25, 32);
  screen.printAt(2, 15, 32, "Tumbleblast,");
  screen.printAt(3, 5, 32, "a Brindlewick Software production");
  // Each label is padded to 16 characters, which lines up the colons and starts the name behind it
  // at column 17.
  const std::array<const char*, 4> roles = {
      "   Game design: ", "   Programming: ", "      Graphics: ", " Sound & music: "};
  float row = 6;
  for (const char* role : roles) {
    // The false keeps the print position behind the label, so the name follows on the same row in
    // its own colour.
    screen.printAt(row, 1, 48, role, false);
    screen.setTextColour(50);
    screen.printText(kMaker, true);
    row += 1;
  }
  screen.printAt(18, 3, 42, "Comments and suggestions are");
  screen.printAt(19, 3, 41, "ALWAYS welcome. Write to");
  screen.printAt(21, 5, 33, kMaker);
  screen.printAt(22, 5, 34, "the makers of Tumbleblast");
  screen.printAt(23, 5, 35, "and the pixsmith tile editor.");
  endAboutPage(game);

  drawStarField(game);
  screen.printAt(2, 3, 33, kMaker);
  screen.printAt(3, 3, 34, "makers of Tumbleblast and pixsmith");
  screen.printAt(5, 4, 35, "When you write to us, tell us:");
  screen.printAt(7, 5, 44, "- what you liked about the game,");
  screen.printAt(8, 5, 43, "- what you would like to change,");
  screen.printAt(9, 5, 42, "- which grid you like to play,");
  screen.printAt(10, 5, 41, "- the tile sets you made with");
  screen.printAt(11, 5, 40, "  pixsmith. Thank you for playing!");
  endAboutPage(game);
  drawTitleArtwork(game);
}

// The wait happens in here, so the caller's loop stands still and eachPass has to do whatever must
// go on meanwhile. It should not draw: that would show over the panel and be lost when the saved
// screen returns. showPlayHelp therefore only counts seconds in it and updates its panel
// afterwards.
void showKeysHelp(Game& game, const std::function<void()>& eachPass) {
  Screen& screen = game.p.screen;
  // clang-format off
  static constexpr PanelLine lines[] = {
      {2, 25, "      Keys and the mouse"},
      {4, 48, "Arrows Move the cursor"},
      {5, 48, "Enter  Uncover the square"},
      {6, 48, "T      Tag or untag it"},
      {7, 48, "M      Continuous mode on, off"},
      {8, 48, "Esc    Give up"},
      {10, 40, "Mouse: a click acts where it is let"},
      {11, 40, "go; moved off first, it is nothing."},
      {12, 40, "Left uncovers, right tags, a click"},
      {13, 40, "on the mode box switches the mode."},
      {14, 40, "On a number with its mines tagged,"},
      {15, 40, "a middle click, both buttons or a"},
      {16, 40, "left click uncover the rest."},
      {18, 32, "Menus: click an item; the wheel"},
      {19, 32, "moves the bar. On a number, click"},
      {20, 32, "its left or right half or turn the"},
      {21, 32, "wheel over it for less or more."},
      {23, 23, "A key or a click returns"},
  };
  // clang-format on
  const Block under = screen.captureBlock(0, 0, 319, 199);
  // Forgets a press begun in a menu before F1, so that it cannot act on an item once the panel is
  // gone.
  game.menuPress = MenuPress{};
  // The whole 320 by 200 screen has to be captured before this, or the panel itself would be
  // restored.
  drawTextPanel(screen, 4, 4, 315, 195, 0, 3, lines);
  Keyboard& keyboard = game.p.keyboard;
  // Starts the panel as a screen of its own for input, as printSubMenu does for a menu. In the
  // loop below the poll comes first, so eachPass does not run on the pass that closes the panel.
  keyboard.beginScreen();
  while (!keyboard.pollInput().endsWait()) eachPass();
  screen.putBlock(0, 0, under, PutMode::Copy);
  keyboard.beginScreen();  // the release of the click that closed it belongs to the panel
}

// The outer loop draws the menu, the inner one reads keys. A break after a page leaves only the
// inner loop and so redraws the menu; the Quit item alone returns.
ScreenId miscMenu(Game& game) {
  // A reference, so menuKey moves the stored position itself; it is set to 1 on each entry.
  float& position = game.miscPosition;
  position = 1;
  for (;;) {
    // Every screen shown from here ends with the title artwork, so only the menu area needs
    // redrawing, and the bar comes back on the item that was chosen.
    printSubMenu(game, {"         Help and Control", "        About Tumbleblast", "         High Score List",
                        "        Quit to Main Menu"});
    // The bar is an Xor put, so it goes on once, after printSubMenu has cleared the area; a second
    // put would erase it.
    drawMenuBar(game, position);
    game.p.keyboard.offer(KeyOffer::Menu);
    for (;;) {
      // Four items stand at positions 1, 3, 5 and 7. Another item would need a new last position
      // here and its own test below.
      const std::string key = menuKey(game, position, 7);
      // Other keys, Esc included, do nothing more here. A click on an item also arrives as Enter,
      // with the bar already moved to it, so the tests on position serve both.
      if (key != key::enter) continue;
      if (position == 7) {
        clearMenuArea(game);
        return ScreenId::MainMenu;
      }
      if (position == 5) {
        showHighScoreList(game);
        break;
      }
      if (position == 3) {
        aboutPages(game);
        break;
      }
      if (position == 1) {
        helpPages(game);
        break;
      }
    }
  }
}

}  // namespace tb
