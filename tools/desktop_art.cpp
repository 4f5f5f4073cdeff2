// desktop_art: the pictures an installed copy shows on the desktop, made by the build.
//   desktop_art icon TILE SIZE OUT.PNG   the built-in tile TILE (1 to 16) as a SIZE × SIZE icon
//   desktop_art window IN.PNG OUT.PNG    a 320 × 200 picture at 1600 × 1200, as in the window
// An icon keeps the tile's pixels sharp: each is a square of SIZE div 10 icon pixels, and the
// tile sits in the middle with a clear border. The window's picture is 4:3, as a VGA monitor
// showed it: each pixel 5 × 6.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "datafiles/gfx_file.h"
#include "datafiles/tile_sheet.h"
#include "platform/display.h"
#include "platform/png.h"
#include "tools/tile_icon.h"

namespace {

constexpr const char* kUsage = "desktop_art icon TILE SIZE OUT.PNG | desktop_art window IN.PNG OUT.PNG";
constexpr int kWindowScaleX = 5;
constexpr int kWindowScaleY = 6;

// A whole number from lo to hi, or -1.
int wholeNumber(const std::string& text, int lo, int hi) {
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int n = std::stoi(text);
  return n >= lo && n <= hi ? n : -1;
}

tb::Image window(const tb::Image& picture) {
  if (picture.width != 320 || picture.height != 200)
    throw std::runtime_error("the picture is " + std::to_string(picture.width) + " x " +
                             std::to_string(picture.height) + " pixels, not 320 x 200");
  tb::Image image;
  image.width = picture.width * kWindowScaleX;
  image.height = picture.height * kWindowScaleY;
  image.rgb.resize(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.rgb[static_cast<std::size_t>(y * image.width + x)] =
          picture.rgb[static_cast<std::size_t>(y / kWindowScaleY * picture.width + x / kWindowScaleX)];
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "icon" && argc == 5) {
    const int tile = wholeNumber(argv[2], 1, tb::kTileCount);
    const int size = wholeNumber(argv[3], tb::kTileSize, 1024);
    if (tile < 0 || size < 0) return tbtools::usage(kUsage);
    return tbtools::runTool("desktop_art", [&] { tb::savePngWithAlpha(tbtools::tileIcon(tile, size), argv[4]); });
  }
  if (what == "window" && argc == 4)
    return tbtools::runTool("desktop_art", [&] { tb::savePng(window(tb::loadPng(argv[2])), argv[3]); });
  return tbtools::usage(kUsage);
}
