// gfx_to_png IN.GFX OUT.PNG: draws the sixteen tiles of a tile-set file as a sheet in the
// VGA palette, an indexed PNG with those 256 colours as its palette (geometry in
// tools/tile_sheet.h).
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

    const tb::IndexedImage sheet = tbtools::sheetPicture(numbers);
    tbtools::saveReplacing(out, [&](const std::string& file) { tb::saveIndexedPng(sheet, file); });
  });
}
