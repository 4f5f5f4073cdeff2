// palette_files OUT.gpl OUT.pal: the game's 256 VGA colours as a GIMP palette (also read by
// Krita, Inkscape and Aseprite) and as a JASC palette (Paint Shop Pro, grafx2, mtPaint), for
// painting tile sheets in the game's colours.
#include <cstdio>
#include <fstream>
#include <string>

#include "datafiles/tile_sheet.h"
#include "platform/display.h"

namespace {

void write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) throw std::runtime_error(path + ": cannot write it");
}

std::string channels(int i, const char* between) {
  const std::uint32_t rgb = tb::paletteRgb(i);
  return std::to_string(rgb >> 16 & 0xFF) + between + std::to_string(rgb >> 8 & 0xFF) + between +
         std::to_string(rgb & 0xFF);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return tbtools::usage("palette_files OUT.gpl OUT.pal");
  return tbtools::runTool("palette_files", [&] {
    // GIMP's: a header, then "R G B<tab>name" a line; the colour's number is its name.
    std::string gpl = "GIMP Palette\nName: Tumbleblast VGA\nColumns: 16\n#\n";
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t rgb = tb::paletteRgb(i);
      char line[64];
      std::snprintf(line, sizeof line, "%3u %3u %3u\tColor %d\n", static_cast<unsigned>(rgb >> 16 & 0xFF),
                    static_cast<unsigned>(rgb >> 8 & 0xFF), static_cast<unsigned>(rgb & 0xFF), i);
      gpl += line;
    }
    write(argv[1], gpl);
    // JASC's: CR LF lines, its magic, version 0100, the count, then "R G B" a line.
    std::string pal = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i) pal += channels(i, " ") + "\r\n";
    write(argv[2], pal);
  });
}
