// The PNG sheet reader of the tile-set tools: the bytes as a PNG file, read as png_to_gfx reads
// it. A refusal is a std::runtime_error; a sheet that reads gives 1600 palette indices.
// Random bytes seldom keep a chunk's CRC right, and libpng stops at a wrong one, so the bytes
// are also read once more with every CRC made right: that way the fuzzing reaches what libpng
// makes of the chunks themselves (picture sizes, colour types, palettes).
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/gfx_file.h"
#include "datafiles/sheet_reader.h"
#include "fuzz/support.h"

namespace {

// The bytes with the CRC of every whole chunk after the 8-byte signature set right.
std::vector<std::uint8_t> withRightCrcs(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::size_t length = std::size_t{bytes[at]} << 24 | std::size_t{bytes[at + 1]} << 16 |
                               std::size_t{bytes[at + 2]} << 8 | bytes[at + 3];
    if (length > bytes.size() - at - 12) break;
    const auto crc = static_cast<std::uint32_t>(::crc32(0, bytes.data() + at + 4, static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) bytes[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += length + 12;
  }
  return bytes;
}

void readAsSheet(const std::uint8_t* data, std::size_t size) {
  tbfuzz::writeFile("SHEET.PNG", data, size);
  tb::TileNumbers numbers{};
  try {
    numbers = tbtools::readSheetFile("SHEET.PNG");
  } catch (const std::runtime_error&) {
    return;
  }
  for (float n : numbers)
    if (!(n >= 0 && n <= 255)) tbfuzz::fault("a sheet colour of " + std::to_string(n));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tbfuzz::InPrivateFolder folder;
  readAsSheet(data, size);
  const std::vector<std::uint8_t> mended = withRightCrcs(data, size);
  if (!std::equal(mended.begin(), mended.end(), data)) readAsSheet(mended.data(), mended.size());
  return 0;
}
