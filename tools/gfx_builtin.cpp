// gfx_builtin OUT.GFX: writes the game's built-in tiles as a tile-set file.
#include "game/tiles.h"
#include "platform/files.h"
#include "tools/tile_sheet.h"

int main(int argc, char** argv) {
  if (argc != 2) return tbtools::usage("gfx_builtin OUT.GFX");
  const std::string out = argv[1];
  return tbtools::runTool("gfx_builtin", [&] {
    tbtools::inFolderOf(out, [](const std::string& name) {
      tb::TextFiles files;
      files.openOutput(name);
      for (float value : tb::builtInTileData()) files.writeRecord(value);
      files.closeFile();
    });
  });
}
