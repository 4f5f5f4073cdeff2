// png_to_gfx IN.PNG OUT.GFX: turns a tile sheet (as gfx_to_png draws it) back into a tile-set
// file (the sheet's rules in tools/sheet_reader.h).
#include <string>

#include "datafiles/gfx_file.h"
#include "tools/sheet_reader.h"
#include "tools/tile_sheet.h"
#include "tools/tool_files.h"

int main(int argc, char** argv) {
  if (argc != 3) return tbtools::usage("png_to_gfx IN.PNG OUT.GFX");
  const std::string in = argv[1];
  const std::string out = argv[2];
  return tbtools::runTool("png_to_gfx", [&] {
    tbtools::checkInputFile(in);
    const tb::TileNumbers numbers = tbtools::readSheetFile(in);
    tbtools::inFolderOf(out, [&](const std::string& name) {
      tb::TextFiles files;
      tb::writeGfxFile(files, name, numbers);
    });
  });
}
