// What the tile-set tools share: the geometry of a tile sheet and how they reach a .GFX file.
//
// A sheet is 325 × 325 pixels: the sixteen tiles in tile order, four a row, each tile pixel an
// 8 × 8 square, with a one-pixel grey line (colour 25 of the palette, #828282) around and
// between the tiles. It is an indexed picture with the 256 VGA colours as its palette, so that
// a paint program keeps to the game's colours. Tile t (1 to 16) starts at x = 1 + 81 × ((t − 1) mod 4),
// y = 1 + 81 × ((t − 1) div 4).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "datafiles/gfx_file.h"
#include "platform/ascii.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "platform/png.h"

namespace tbtools {

constexpr int kSheetScale = 8;
constexpr int kSheetGap = 1;
constexpr int kSheetTilesPerRow = 4;
constexpr int kSheetPitch = tb::kTileSize * kSheetScale + kSheetGap;     // 81
constexpr int kSheetSize = kSheetGap + kSheetTilesPerRow * kSheetPitch;  // 325
constexpr std::uint8_t kSheetGapIndex = 25;

// The sheet's x of the left edge of pixel x (1 to 10) of tile t (1 to 16).
constexpr int sheetX(int tile, int x) {
  return kSheetGap + (tile - 1) % kSheetTilesPerRow * kSheetPitch + (x - 1) * kSheetScale;
}
// The sheet's y of the top edge of pixel y (1 to 10) of tile t (1 to 16).
constexpr int sheetY(int tile, int y) {
  return kSheetGap + (tile - 1) / kSheetTilesPerRow * kSheetPitch + (y - 1) * kSheetScale;
}

// Throws, naming it, when a folder on the way to path is missing or is no folder.
inline void checkFolders(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path folder;
  for (const fs::path& part : fs::path(path).parent_path()) {
    folder /= part;
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (!fs::exists(status)) throw std::runtime_error(path + ": there is no folder " + folder.string());
    if (!fs::is_directory(status)) throw std::runtime_error(path + ": " + folder.string() + " is not a folder");
  }
}

// The sheet of a tile set: each number as the palette index the game draws it in (fractions
// and all), on the 256 VGA colours.
inline tb::IndexedImage sheetPicture(const tb::TileNumbers& numbers) {
  tb::IndexedImage sheet;
  sheet.width = sheet.height = kSheetSize;
  for (int i = 0; i < 256; ++i) sheet.palette.push_back(tb::paletteRgb(i));
  sheet.index.assign(static_cast<std::size_t>(kSheetSize * kSheetSize), kSheetGapIndex);
  auto next = numbers.begin();
  for (int t = 1; t <= tb::kTileCount; ++t)
    for (int y = 1; y <= tb::kTileSize; ++y)
      for (int x = 1; x <= tb::kTileSize; ++x) {
        const auto index = static_cast<std::uint8_t>(tb::tileColour(*next++));
        for (int dy = 0; dy < kSheetScale; ++dy)
          for (int dx = 0; dx < kSheetScale; ++dx)
            sheet.index[static_cast<std::size_t>((sheetY(t, y) + dy) * kSheetSize + sheetX(t, x) + dx)] = index;
      }
  return sheet;
}

// Runs action(name) in the folder of path, with name the file's own name: the game's text
// files take plain 8.3 names in the current folder, and tile sets end in .GFX. The current
// folder comes back afterwards.
template <class Action>
void inFolderOf(const std::string& path, Action action) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  struct Back {
    fs::path previous = fs::current_path();
    ~Back() {
      std::error_code ec;
      fs::current_path(previous, ec);
    }
  } back;
  const std::string name = file.filename().string();
  if (path.empty()) throw std::runtime_error("a file name is needed, such as TILES.GFX");
  if (name.empty() || name == "." || name == "..")
    throw std::runtime_error(path + ": a folder; a tile-set file's name is needed, such as TILES.GFX");
  // DOS would cut a longer name short without a word; a tool says so instead.
  const auto dot = std::min(name.find('.'), name.size());
  if (name.find('.', dot + 1) != std::string::npos)
    throw std::runtime_error(name + ": a name has one dot at most, such as TILES.GFX");
  if (dot > tb::kDosBaseLength || (dot < name.size() && name.size() - dot - 1 > tb::kDosExtensionLength))
    throw std::runtime_error(name + ": a name of at most 8 characters, a dot and 3 more, such as TILES.GFX");
  // Change Graphics and the editor add .GFX to the name typed: no other file can be chosen.
  if (tb::upper(name.substr(dot)) != ".GFX")
    throw std::runtime_error(name + ": a tile-set file's name ends in .GFX, such as TILES.GFX");
  if (file.has_parent_path()) {
    checkFolders(path);
    std::error_code ec;
    fs::current_path(file.parent_path(), ec);
    if (ec)
      throw std::runtime_error(path + ": cannot enter the folder " + file.parent_path().string() + " (" + ec.message() +
                               ")");
  }
  action(name);
}

// Runs a tool's work; prints a failure as one line "tool: what went wrong" and gives status 1.
template <class Work>
int runTool(const char* tool, Work work) {
  try {
    work();
    return 0;
  } catch (const tb::FatalError& e) {
    std::string text = e.text;
    if (text == tb::message::badFileName) text += " (a .GFX file needs an 8.3 name such as TILES.GFX)";
    if (!e.cause.empty()) text += " (" + e.cause + ")";
    std::fprintf(stderr, "%s: %s%s%s\n", tool, e.fileName.c_str(), e.fileName.empty() ? "" : ": ", text.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", tool, e.what());
  }
  return 1;
}

// Prints the usage line and gives the status of bad arguments.
inline int usage(const char* line) {
  std::fprintf(stderr, "usage: %s\n", line);
  return 2;
}

}  // namespace tbtools
