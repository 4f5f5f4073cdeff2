// gfx_builtin OUT.GFX: writes the game's built-in tiles as a tile-set file.
// gfx_builtin OUT.PNG: writes them as a tile sheet, a template to paint a tile set over.
#include <filesystem>

#include "datafiles/gfx_file.h"
#include "platform/ascii.h"
#include "platform/png.h"
#include "tools/tile_sheet.h"
#include "tools/tool_files.h"

int main(int argc, char** argv) {
  if (argc != 2) return tbtools::usage("gfx_builtin OUT.GFX | OUT.PNG");
  const std::string out = argv[1];
  return tbtools::runTool("gfx_builtin", [&] {
    if (tb::upper(std::filesystem::path(out).extension().string()) == ".PNG") {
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
