// gfx_to_png IN.GFX OUT.PNG: draws the sixteen tiles of a tile-set file as a sheet in the
// VGA palette (geometry in tools/tile_sheet.h).
#include <filesystem>

#include "datafiles/gfx_file.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/png.h"
#include "tools/tile_sheet.h"
#include "tools/tool_files.h"

int main(int argc, char** argv) {
  if (argc != 3) return tbtools::usage("gfx_to_png IN.GFX OUT.PNG");
  const std::string in = argv[1];
  // Made absolute now: reading the tile set changes the current folder for a while.
  const std::string out = std::filesystem::absolute(argv[2]).string();
  return tbtools::runTool("gfx_to_png", [&] {
    tb::TileNumbers numbers{};
    tbtools::inFolderOf(in, [&](const std::string& name) {
      tb::TextFiles files;
      numbers = tb::readGfxFile(files, name);
    });

    tb::Image sheet;
    sheet.width = sheet.height = tbtools::kSheetSize;
    sheet.rgb.assign(static_cast<std::size_t>(sheet.width * sheet.height), tbtools::kSheetGapColour);
    auto next = numbers.begin();
    for (int t = 1; t <= tb::kTileCount; ++t)
      for (int y = 1; y <= tb::kTileSize; ++y)
        for (int x = 1; x <= tb::kTileSize; ++x) {
          // The colour the game draws for the number, fractions and all.
          const std::uint32_t rgb = tb::paletteRgb(tb::tileColour(*next++));
          for (int dy = 0; dy < tbtools::kSheetScale; ++dy)
            for (int dx = 0; dx < tbtools::kSheetScale; ++dx)
              sheet.rgb[static_cast<std::size_t>((tbtools::sheetY(t, y) + dy) * sheet.width +
                                                 tbtools::sheetX(t, x) + dx)] = rgb;
        }
    tbtools::saveReplacing(out, [&](const std::string& file) { tb::savePng(sheet, file); });
  });
}
