// gfx_builtin OUT.GFX: writes the game's built-in tiles as a tile-set file.
#include "datafiles/gfx_file.h"
#include "tools/tile_sheet.h"

int main(int argc, char** argv) {
  if (argc != 2) return tbtools::usage("gfx_builtin OUT.GFX");
  const std::string out = argv[1];
  return tbtools::runTool("gfx_builtin", [&] {
    tbtools::inFolderOf(out, [](const std::string& name) {
      tb::TextFiles files;
      tb::writeGfxFile(files, name, tb::builtInTileData());
    });
  });
}
