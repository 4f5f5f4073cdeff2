// The grid classes a game is played and ranked in: Custom, Easy, Moderate and Hard. Each is a row
// of kGridClasses, which the game's class, the more options menu's presets, the win screens,
// the list of best times and the slots of TBLAST.HIS all follow.
#pragma once
#include <cstddef>
#include <iterator>

namespace tb {

// GameMode values: a class's place in kGridClasses, from 1.
namespace mode {
constexpr float Custom = 1;
constexpr float Easy = 2;
constexpr float Moderate = 3;
constexpr float Hard = 4;
}  // namespace mode

// What a won game of the class shows before the check for a best time.
enum class WinScreen {
  Custom,  // the random fans, the box and the hint to try a fixed grid
  Framed,  // the grey frame with the class's own five lines
  Final,   // the closing boxes and the long praise
};

struct GridClass {
  const char* name;
  float gameMode;
  // The fixed grid; Custom has none (0 0 0): it is any grid that equals no other class's.
  float columns;
  float rows;
  float mineCount;
  const char* presetItem;  // the more options menu's item that sets the grid; "" for none
  // The class's band in the list of best times, which shows the last class at the top.
  const char* listLabel;
  float labelColour;
  float nameColour;
  // The win screen; a Framed one's colours (of "You win!" and of its first line, each line
  // one up) and whether it draws the frame before the text too.
  WinScreen win;
  bool frameFirst = false;
  float youWinColour = 0;
  float firstLineColour = 0;
  const char* winLines[5] = {};

  constexpr bool fixed() const { return columns != 0; }
};

// In GameMode order, which is also the order of the best times in TBLAST.HIS; the leading
// blanks indent the menu items in the frame.
// clang-format off
inline constexpr GridClass kGridClasses[] = {
    {.name = "Custom", .gameMode = mode::Custom, .columns = 0, .rows = 0, .mineCount = 0, .presetItem = "",
     .listLabel = "Custom Mode..:", .labelColour = 24, .nameColour = 41, .win = WinScreen::Custom},
    {.name = "Easy", .gameMode = mode::Easy, .columns = 10, .rows = 10, .mineCount = 10,
     .presetItem = "   Set grid to default: EASY", .listLabel = "Easy Mode....:", .labelColour = 26, .nameColour = 42,
     .win = WinScreen::Framed, .frameFirst = true, .youWinColour = 32, .firstLineColour = 40,
     .winLines = {"    You have won the Easy playing", "    field. It's a good mode to start",
                  "    with. Yet, like the name, it's", "    easy! You now need to win the",
                  "    the Moderate and Hard modes."}},
    {.name = "Moderate", .gameMode = mode::Moderate, .columns = 15, .rows = 15, .mineCount = 30,
     .presetItem = "   Set grid to default: MODERATE", .listLabel = "Moderate Mode:", .labelColour = 28,
     .nameColour = 43, .win = WinScreen::Framed, .frameFirst = false, .youWinColour = 40, .firstLineColour = 34,
     .winLines = {"    You have won the Moderate mode!", "    Only one more difficulty level",
                  "    to master. Now try the Hard", "    mode. You are on your way to ",
                  "    becoming a master mine hunter!"}},
    {.name = "Hard", .gameMode = mode::Hard, .columns = 30, .rows = 15, .mineCount = 80,
     .presetItem = "   Set grid to default: HARD", .listLabel = "Hard Mode....:", .labelColour = 30, .nameColour = 44,
     .win = WinScreen::Final},
};
// clang-format on

inline constexpr std::size_t kGridClassCount = std::size(kGridClasses);

constexpr bool gameModesInOrder() {
  for (std::size_t i = 0; i < kGridClassCount; ++i)
    if (kGridClasses[i].gameMode != static_cast<float>(i + 1)) return false;
  return true;
}
static_assert(gameModesInOrder(), "a class's GameMode is its place in kGridClasses, from 1");
static_assert(!kGridClasses[0].fixed(), "the first class takes every grid the others do not");

// The class of a GameMode value; Custom for one that is no class's.
constexpr const GridClass& gridClassOf(float gameMode) {
  for (const GridClass& gridClass : kGridClasses)
    if (gridClass.gameMode == gameMode) return gridClass;
  return kGridClasses[0];
}

// Its slot in the table of best times, from 0.
constexpr std::size_t slotOf(const GridClass& gridClass) { return static_cast<std::size_t>(&gridClass - kGridClasses); }

}  // namespace tb
