// png_to_gfx IN.PNG OUT.GFX: turns a tile sheet (as gfx_to_png draws it) back into a tile-set
// file (the sheet's rules in datafiles/sheet_reader.h).
#include <string>

#include "datafiles/gfx_file.h"
#include "datafiles/sheet_reader.h"
#include "datafiles/tile_sheet.h"
#include "tools/tool_arguments.h"
#include "tools/tool_files.h"

int main(int argc, char** argv) {
  std::vector<std::string> names;
  if (const auto status = tbtools::readArguments(
          argc, argv, "png_to_gfx IN.PNG OUT.GFX",
          "Reads a tile sheet (a PNG picture, as gfx_to_png draws it) back into a tile-set file.", 2, names))
    return *status;
  const std::string in = names[0];
  const std::string out = names[1];
  return tbtools::runTool("png_to_gfx", [&] {
    if (in.empty()) throw std::runtime_error("a picture's file name is needed, such as TILES.PNG");
    tbtools::checkFolders(in);
    tbtools::checkInputFile(in);
    const tb::TileNumbers numbers = tbtools::readSheetFile(in);
    tbtools::inFolderOf(out, [&](const std::string& name) {
      tb::TextFiles files;
      tb::writeGfxFile(files, name, numbers);
    });
  });
}
