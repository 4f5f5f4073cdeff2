/*
 * Makes the built-in tile set, moves tile sets between memory and files, and lists the tile sets
 * in the current folder. All of it rests on one flat order of 1600 numbers: tile after tile, each
 * row by row. The built-in set is put together on first use, partly from written-out tables and
 * partly from small functions that compute the cursor frames, the digits and the rings, and is
 * then kept. Reading and writing go through the caller's TextFiles one number at a time, so a
 * written set reads back in the same order.
 */
#include "datafiles/gfx_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "platform/fatal.h"

namespace tb {

namespace {

using TilePixels = std::array<float, kTileSize * kTileSize>;  // row by row from (1, 1)

// clang-format off
constexpr TilePixels kCursor1 = {
    40,  17,  17,  17,  55,  55,  17,  17,  17,  40,   //
    17,  112, 18,  18,  32,  32,  18,  18,  112, 17,   //
    17,  18,  184, 19,  1,   1,   19,  184, 18,  17,   //
    17,  18,  19,  112, 104, 104, 112, 19,  18,  17,   //
    55,  32,  1,   104, 48,  120, 104, 1,   32,  55,   //
    55,  32,  1,   104, 120, 192, 104, 1,   32,  55,   //
    17,  18,  19,  112, 104, 104, 112, 19,  18,  17,   //
    17,  18,  184, 19,  1,   1,   19,  184, 18,  17,   //
    17,  112, 18,  18,  32,  32,  18,  18,  112, 17,   //
    40,  17,  17,  17,  55,  55,  17,  17,  17,  40,   //
};
// clang-format on

// clang-format off
constexpr TilePixels kHidden = {
    31, 30, 29, 28, 27, 26, 25, 24, 23, 22,  //
    30, 16, 16, 17, 18, 19, 20, 21, 22, 21,  //
    29, 16, 27, 26, 25, 24, 23, 22, 23, 20,  //
    28, 17, 26, 19, 20, 21, 22, 21, 24, 19,  //
    27, 18, 25, 20, 23, 22, 23, 20, 25, 18,  //
    26, 19, 24, 21, 22, 21, 24, 19, 26, 17,  //
    25, 20, 23, 22, 23, 24, 25, 18, 27, 16,  //
    24, 21, 22, 21, 20, 19, 18, 17, 28, 16,  //
    23, 22, 23, 24, 25, 26, 27, 28, 29, 16,  //
    22, 21, 20, 19, 18, 17, 16, 16, 16, 16,  //
};
// clang-format on

// clang-format off
constexpr TilePixels kMine = {
    40, 17, 17, 17, 19, 19, 17, 17, 17, 40,  //
    17, 41, 17, 42, 21, 21, 42, 17, 41, 17,  //
    17, 17, 42, 43, 23, 23, 43, 42, 17, 17,  //
    17, 42, 43, 44, 25, 25, 44, 43, 42, 17,  //
    19, 21, 23, 25, 27, 27, 25, 23, 21, 19,  //
    19, 21, 23, 25, 27, 27, 25, 23, 21, 19,  //
    17, 42, 43, 44, 25, 25, 44, 43, 42, 17,  //
    17, 17, 42, 43, 23, 23, 43, 42, 17, 17,  //
    17, 41, 17, 42, 21, 21, 42, 17, 41, 17,  //
    40, 17, 17, 17, 19, 19, 17, 17, 17, 40,  //
};
// clang-format on

// clang-format off
constexpr TilePixels kMarker = {
    31, 30, 29, 28, 27, 26, 25, 24, 23, 22,  //
    30, 17, 18, 19, 20, 21, 22, 23, 24, 21,  //
    29, 18, 40, 40, 40, 40, 40, 40, 25, 20,  //
    28, 19, 40, 40, 22, 40, 24, 40, 26, 19,  //
    27, 20, 40, 40, 23, 40, 25, 40, 27, 18,  //
    26, 21, 40, 40, 24, 40, 26, 40, 28, 17,  //
    25, 22, 40, 40, 25, 40, 27, 40, 29, 16,  //
    24, 23, 40, 40, 26, 40, 28, 40, 30, 16,  //
    23, 24, 25, 26, 27, 28, 29, 30, 31, 16,  //
    22, 21, 20, 19, 18, 17, 16, 16, 16, 16,  //
};
// clang-format on

// A digit: its stroke colour and rows 3 to 8 over columns 4 to 7 ('#' is a stroke cell).
struct Digit {
  float colour;
  const char* rows[6];
};

// NUMBER 8 down to NUMBER 1, the order of the tiles.
// clang-format off
constexpr Digit kDigits[8] = {
    {44, {"####", "#..#", "####", "#..#", "####", "####"}},
    {44, {"####", "..##", "..##", "..##", "..##", "..##"}},
    {44, {"####", "#...", "####", "#..#", "####", "####"}},
    {44, {"####", "#...", "####", "...#", "####", "####"}},
    {35, {"##.#", "##.#", "####", "..##", "..##", "..##"}},
    {40, {"####", "...#", "####", "...#", "####", "####"}},
    {48, {"####", "...#", "####", "#...", "####", "####"}},
    {32, {"###.", "###.", ".##.", ".##.", ".##.", ".##."}},
};
// clang-format on

constexpr std::size_t cell(int x, int y) { return static_cast<std::size_t>((y - 1) * kTileSize + x - 1); }

// Frame f (1 to 4) of the cursor: a ring of colours runs along the diagonals from the
// corners to the centre, and the four centre colours turn clockwise.
TilePixels cursorFrame(int f) {
  constexpr float ring[4] = {40, 112, 184, 112};
  constexpr float centre[4] = {48, 120, 192, 120};
  constexpr int centreX[4] = {5, 6, 6, 5};  // clockwise from the top left
  constexpr int centreY[4] = {5, 5, 6, 6};
  // Starting from the first frame leaves everything off the diagonals and the centre the same in
  // all frames. For f = 1 the shifts below are zero and the result is kCursor1 itself.
  TilePixels t = kCursor1;
  for (int d = 0; d < 4; ++d) {
    // Each frame moves the colours one cell inward: 40 is at the corner (d = 0) in frame 1 and at
    // d = 1 in frame 2. In C++ the remainder of a negative number is negative, hence the + 4: d =
    // 0, f = 2 gives -1, then 3, so the corner takes 112.
    const float colour = ring[((d - f + 1) % 4 + 4) % 4];
    // d = 0 gives 1 and 10, d = 3 gives 4 and 7, so the diagonals stop short of the centre cells 5
    // and 6.
    const int near = 1 + d, far = kTileSize - d;
    t[cell(near, near)] = t[cell(far, near)] = t[cell(near, far)] = t[cell(far, far)] = colour;
  }
  // The same shift along the clockwise list: 48 sits at the top left in frame 1 and at the top
  // right in frame 2.
  for (int i = 0; i < 4; ++i) t[cell(centreX[i], centreY[i])] = centre[((i - f + 1) % 4 + 4) % 4];
  return t;
}

TilePixels numberTile(const Digit& digit) {
  TilePixels t;
  // The array starts with no defined values, and the loop sets stroke cells only, so the
  // background has to be filled first.
  t.fill(17);
  for (int y = 3; y <= 8; ++y)
    for (int x = 4; x <= 7; ++x)
      if (digit.rows[y - 3][x - 4] == '#') t[cell(x, y)] = digit.colour;
  return t;
}

// Concentric square rings: 17 on the outer ring, one grey step brighter for each ring inward.
TilePixels revealedTile() {
  TilePixels t;
  for (int y = 1; y <= kTileSize; ++y)
    for (int x = 1; x <= kTileSize; ++x) {
      // The distance to the nearest edge, 0 to 4. Cell (3, 5) is 2 from the left and 4 from the
      // top, so it is in ring 2 and gets 19; the four centre cells get 21.
      const int ring = std::min(std::min(x - 1, kTileSize - x), std::min(y - 1, kTileSize - y));
      t[cell(x, y)] = static_cast<float>(17 + ring);
    }
  return t;
}

// Tile numbers count from 1 and the array from 0, hence each - 1. The four cursor frames, eight
// digits and four single tiles fill all 16 places; a tile added to the enum needs an entry here
// too, since the array has no default contents.
TileNumbers makeBuiltInData() {
  std::array<TilePixels, kTileCount> tiles;
  for (int f = 1; f <= 4; ++f) tiles[static_cast<std::size_t>(f - 1)] = cursorFrame(f);
  // kDigits runs from 8 down to 1 like the enum, so n = 0 lands on NUMBER8 and n = 7 on NUMBER1.
  for (int n = 0; n < 8; ++n) tiles[static_cast<std::size_t>(NUMBER8 - 1 + n)] = numberTile(kDigits[n]);
  tiles[REVEALED - 1] = revealedTile();
  tiles[HIDDEN - 1] = kHidden;
  tiles[MINE - 1] = kMine;
  tiles[MARKER - 1] = kMarker;
  TileNumbers data;
  auto out = data.begin();
  // The copy hands back the place after the last number written, where the next tile starts; 16
  // tiles of 100 numbers fill data exactly.
  for (const auto& t : tiles) out = std::copy(t.begin(), t.end(), out);
  return data;
}

}  // namespace

const TileNumbers& builtInTileData() {
  // Built at the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const TileNumbers data = makeBuiltInData();
  return data;
}

const std::string& tileNameOf(int tile) {
  // clang-format off
  static const std::array<std::string, kTileCount> names = {
      "CURSOR 1", "CURSOR 2", "CURSOR 3", "CURSOR 4", "NUMBER 8", "NUMBER 7", "NUMBER 6", "NUMBER 5",
      "NUMBER 4", "NUMBER 3", "NUMBER 2", "NUMBER 1", "REVEALED", "HIDDEN",   "MINE",     "MARKER"};
  // The index is not checked: tile must be 1 to 16.
  return names[static_cast<std::size_t>(tile - 1)];
}

std::string gfxFileName(const std::string& baseName) { return baseName + ".GFX"; }

TileNumbers readGfxFile(TextFiles& files, const std::string& fileName) {
  TileNumbers numbers;
  files.openInput(fileName);
  // Takes exactly 1600 numbers and looks at nothing after them. Values are kept as read, whatever
  // their range; tileColour brings them to a palette index when they are drawn.
  for (float& number : numbers) number = files.readNumber();
  files.closeFile();
  return numbers;
}

void writeGfxFile(TextFiles& files, const std::string& fileName, const TileNumbers& numbers) {
  files.openOutput(fileName);
  for (float number : numbers) files.writeRecord(number);
  files.closeFile();
}

}  // namespace tb

namespace tb {

std::vector<std::string> gfxFilesInFolder() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  // A folder that cannot be opened gives an empty list, not an error.
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    // Capitals are for comparing and for the list only; stat below needs the name as the folder
    // spells it, as case can matter there.
    const std::string name = upper(entry->d_name);
    const std::size_t dot = name.find('.');
    // The extension is counted from the first dot, so A.B.GFX is passed over, as are a bare .GFX
    // and a base longer than kDosBaseLength.
    if (dot == 0 || dot == std::string::npos || dot > kDosBaseLength || name.substr(dot) != ".GFX") continue;
    struct stat info {};
    // stat follows links, so a link to a regular file counts, while a folder named X.GFX or a
    // broken link does not.
    if (::stat(entry->d_name, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const std::string base = name.substr(0, dot);
    // Only names that Change Graphics and the editor can be given.
    try {
      // Called only for its exception: a refused name is caught here and skipped, so one odd file
      // does not end the listing.
      checkFileName(gfxFileName(base));
    } catch (const FatalError&) {
      continue;
    }
    names.push_back(base);
  }
  // clang-format on
  ::closedir(dir);
  // readdir promises no order, and unique drops only neighbours, so the sort must come first.
  // Doubles arise when a.gfx and A.GFX both exist.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// Both sets have the same fixed length, so comparing from b.begin() alone stays within b.
bool sameTiles(const TileNumbers& a, const TileNumbers& b) {
  // As written to a file: 2.5 and 2.5 agree, and so does every NaN with every NaN.
  return std::equal(a.begin(), a.end(), b.begin(),
                    [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); });
}

}  // namespace tb
