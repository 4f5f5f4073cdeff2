// gfx_builtin OUT.GFX: writes the game's built-in tiles as a tile-set file.
// gfx_builtin OUT.PNG: writes them as a tile sheet, a template to paint a tile set over.
#include <filesystem>

#include "datafiles/gfx_file.h"
#include "datafiles/tile_sheet.h"
#include "platform/ascii.h"
#include "platform/png.h"
#include "tools/tool_arguments.h"
#include "tools/tool_files.h"

int main(int argc, char** argv) {
  std::vector<std::string> names;
  if (const auto status = tbtools::readArguments(argc, argv, "gfx_builtin OUT.GFX | OUT.PNG",
                                                 "Writes the game's built-in tiles as a tile-set file, or as a tile "
                                                 "sheet to paint a tile set over.",
                                                 1, names))
    return *status;
  const std::string out = names[0];
  return tbtools::runTool("gfx_builtin", [&] {
    if (tb::upper(std::filesystem::path(out).extension().string()) == ".PNG") {
      tbtools::checkFolders(out);
      const tb::IndexedImage sheet = tbtools::sheetPicture(tb::builtInTileData());
      tbtools::saveReplacing(out, [&](const std::string& file) { tb::saveIndexedPng(sheet, file); });
      return;
    }
    tbtools::inFolderOf(out, [](const std::string& name) {
      tb::TextFiles files;
      tb::writeGfxFile(files, name, tb::builtInTileData());
    });
  });
}
