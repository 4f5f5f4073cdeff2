// gfx_to_png IN.GFX OUT.PNG: draws the sixteen tiles of a tile-set file as a sheet in the
// VGA palette, an indexed PNG with those 256 colours as its palette (geometry in
// datafiles/tile_sheet.h).
#include <filesystem>

#include "datafiles/gfx_file.h"
#include "datafiles/tile_sheet.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/png.h"
#include "tools/tool_arguments.h"
#include "tools/tool_files.h"

int main(int argc, char** argv) {
  std::vector<std::string> names;
  if (const auto status = tbtools::readArguments(argc, argv, "gfx_to_png IN.GFX OUT.PNG",
                                                 "Draws the sixteen tiles of a tile-set file as a tile sheet, an "
                                                 "indexed PNG picture in the VGA palette.",
                                                 2, names))
    return *status;
  const std::string in = names[0];
  return tbtools::runTool("gfx_to_png", [&] {
    if (names[1].empty()) throw std::runtime_error("a picture's file name is needed, such as TILES.PNG");
    tbtools::checkFolders(names[1]);
    if (std::filesystem::is_directory(names[1]))
      throw std::runtime_error(names[1] + ": a folder; a picture's file name is needed, such as TILES.PNG");
    // Made absolute now: reading the tile set changes the current folder for a while.
    const std::string shown = names[1];
    const std::string out = std::filesystem::absolute(shown).string();
    tb::TileNumbers numbers{};
    tbtools::inFolderOf(in, [&](const std::string& name) {
      tb::TextFiles files;
      numbers = tb::readGfxFile(files, name);
    });

    const tb::IndexedImage sheet = tbtools::sheetPicture(numbers);
    try {
      tbtools::saveReplacing(out, [&](const std::string& file) { tb::saveIndexedPng(sheet, file); });
    } catch (const std::runtime_error& e) {
      // The message names the file as the user gave it, not the absolute path.
      std::string text = e.what();
      if (text.rfind(out, 0) == 0) text = shown + text.substr(out.size());
      throw std::runtime_error(text);
    }
  });
}
