/*
 * Checks the signature and takes the size from the first 24 bytes, without libpng.
 */
#include <cstdio>
#include <string>

#include "platform/png.h"

namespace tb {

bool pngHeaderSize(const std::string& path, long long& width, long long& height) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char head[24] = {};
  const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
  std::fclose(f);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i)
    if (!whole || head[i] != kSignature[i]) return false;
  // Big-endian: 00 00 01 40 gives 320. Width starts at 16, after the 8-byte signature and the
  // chunk's length and type.
  auto word = [&](int at) {
    return static_cast<long long>(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
  };
  width = word(16);
  height = word(20);
  return true;
}

}  // namespace tb
