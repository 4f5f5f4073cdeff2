// web_icons TILE SIZE OUT.PNG: the built-in tile TILE as the web app's SIZE × SIZE icon, as the
// desktop's icons are made (tools/tile_icon.h). Built for node in the browser edition's build and
// run by it; the PNG goes through node's zlib.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/tile_icon.h"

// clang-format off
EM_JS(void, tb_js_write_png, (const std::uint8_t* rgba, int width, int height, const char* path), {
  const zlib = require('zlib');
  const fs = require('fs');
  const table = new Int32Array(256).map((_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c;
  });
  const crc = (bytes) => {
    let c = -1;
    for (const b of bytes) c = table[(c ^ b) & 255] ^ (c >>> 8);
    return (c ^ -1) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'latin1');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bits per sample
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    rows[y * (width * 4 + 1)] = 0;  // no filter
    Buffer.from(HEAPU8.buffer, rgba + y * width * 4, width * 4).copy(rows, y * (width * 4 + 1) + 1);
  }
  fs.writeFileSync(UTF8ToString(path), Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows, {level: 9})), chunk('IEND', Buffer.alloc(0))]));
});
// clang-format on

int main(int argc, char** argv) {
  const int tile = argc == 4 ? std::atoi(argv[1]) : 0;
  const int size = argc == 4 ? std::atoi(argv[2]) : 0;
  if (tile < 1 || tile > tb::kTileCount || size < tb::kTileSize || size > 1024) return 2;
  const tb::Image image = tbtools::tileIcon(tile, size);
  std::vector<std::uint8_t> rgba;
  for (const std::uint32_t argb : image.rgb)
    for (const int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<std::uint8_t>(argb >> shift));
  tb_js_write_png(rgba.data(), image.width, image.height, argv[3]);
  return 0;
}
