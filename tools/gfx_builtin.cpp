// gfx_builtin OUT.GFX: writes the game's built-in tiles as a tile-set file.
#include "datafiles/gfx_file.h"
#include "tools/tile_sheet.h"
#include "tools/tool_arguments.h"

int main(int argc, char** argv) {
  std::vector<std::string> names;
  if (const auto status = tbtools::readArguments(argc, argv, "gfx_builtin OUT.GFX",
                                                  "Writes the game's built-in tiles as a tile-set file.", 1, names))
    return *status;
  const std::string out = names[0];
  return tbtools::runTool("gfx_builtin", [&] {
    tbtools::inFolderOf(out, [](const std::string& name) {
      tb::TextFiles files;
      tb::writeGfxFile(files, name, tb::builtInTileData());
    });
  });
}
