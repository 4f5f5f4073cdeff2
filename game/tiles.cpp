/*
 * Turns a run of colour numbers into captured tile blocks, with the screen as the drawing surface:
 * each builder hands its own number source to one shared painting loop, which wipes whatever the
 * screen showed.
 */
#include "game/tiles.h"

namespace tb {

namespace {

// Paints each tile at (1, 1) to (10, 10) from the next colour numbers and captures it.
template <class NextColour>
void paintTiles(Screen& screen, TileSet& tiles, NextColour next) {
  // Numbers are taken tile by tile and row by row, so the 15th lands at (5, 2) of tile 1.
  for (auto& tile : tiles.tiles) {
    screen.clearScreen();
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize; ++x)
        screen.plot(static_cast<float>(x), static_cast<float>(y), static_cast<float>(tileColour(next())));
    tile = screen.captureBlock(1, 1, kTileSize, kTileSize);
  }
}

}  // namespace

void buildTileSet(Screen& screen, TileSet& tiles) {
  auto next = builtInTileData().begin();
  paintTiles(screen, tiles, [&] { return *next++; });
}

void buildTileSet(Screen& screen, TextFiles& file, TileSet& tiles) {
  paintTiles(screen, tiles, [&] { return file.readNumber(); });
}

void buildTileSet(Screen& screen, const TileNumbers& numbers, TileSet& tiles) {
  auto next = numbers.begin();
  paintTiles(screen, tiles, [&] { return *next++; });
}

void buildBlankTileSet(Screen& screen, TileSet& tiles) {
  paintTiles(screen, tiles, [] { return 0.0f; });
}

}  // namespace tb
