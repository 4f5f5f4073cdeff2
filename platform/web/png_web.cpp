// PNG pictures in the browser: the browser's own codecs (a canvas's toBlob, createImageBitmap)
// through page.js. They wait for the browser through Asyncify, so they are for the program's
// own run, not for the page's event handlers.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/png.h"
#include "platform/web/picture.h"

// clang-format off
// The PNG file's bytes in memory from malloc, or 0; their count goes to size[0].
EM_ASYNC_JS(std::uint8_t*, tb_js_encode_png, (const std::uint8_t* rgba, int width, int height, int* size), {
  try {
    const blob = await TB.picture.encode(HEAPU8.slice(rgba, rgba + width * height * 4), width, height);
    const bytes = new Uint8Array(await blob.arrayBuffer());
    const out = _malloc(bytes.length);
    HEAPU8.set(bytes, out);
    HEAP32[size >> 2] = bytes.length;
    return out;
  } catch (e) {
    return 0;
  }
});
// The decoded picture's RGBA bytes in memory from malloc, or 0; its size goes to size[0], size[1].
EM_ASYNC_JS(std::uint8_t*, tb_js_load_png, (const char* path, int* size), {
  try {
    const picture = await TB.picture.decode(FS.readFile(UTF8ToString(path)));
    const out = _malloc(picture.rgba.length);
    HEAPU8.set(picture.rgba, out);
    HEAP32[size >> 2] = picture.width;
    HEAP32[(size >> 2) + 1] = picture.height;
    return out;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace tb {

std::vector<unsigned char> encodePng(const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::runtime_error("encodePng: malformed image");
  std::vector<std::uint8_t> rgba;
  toRgba(image, rgba);
  int size[1] = {0};
  std::uint8_t* bytes = tb_js_encode_png(rgba.data(), image.width, image.height, size);
  if (!bytes) throw std::runtime_error("encodePng: the browser could not make the picture");
  std::vector<unsigned char> file(bytes, bytes + size[0]);
  std::free(bytes);
  return file;
}

void savePng(const Image& image, const std::string& path) {
  std::vector<unsigned char> file;
  try {
    file = encodePng(image);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  const bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
  if (f && std::fclose(f) != 0) throw std::runtime_error(path + ": cannot write it");
  if (!ok) throw std::runtime_error(path + ": cannot write it");
}

Image loadPng(const std::string& path) {
  long long width = 0, height = 0;
  if (!pngHeaderSize(path, width, height)) throw std::runtime_error(path + ": not a PNG picture");
  if (width * height > kMaxPngPixels)
    throw std::runtime_error(path + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels, more than a picture may have");
  int size[2] = {0, 0};
  std::uint8_t* rgba = tb_js_load_png(path.c_str(), size);
  if (!rgba) throw std::runtime_error(path + ": the browser could not read the picture");
  Image image = fromRgba(rgba, size[0], size[1]);
  std::free(rgba);
  return image;
}

void toRgba(const Image& image, std::vector<std::uint8_t>& out) {
  out.resize(image.rgb.size() * 4);
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    out[4 * i] = static_cast<std::uint8_t>(image.rgb[i] >> 16);
    out[4 * i + 1] = static_cast<std::uint8_t>(image.rgb[i] >> 8);
    out[4 * i + 2] = static_cast<std::uint8_t>(image.rgb[i]);
    out[4 * i + 3] = 255;
  }
}

Image fromRgba(const std::uint8_t* rgba, int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < image.rgb.size(); ++i) {
    image.rgb[i] = std::uint32_t{rgba[4 * i]} << 16 | std::uint32_t{rgba[4 * i + 1]} << 8 | rgba[4 * i + 2];
    if (rgba[4 * i + 3] != 255 && image.firstClear < 0) image.firstClear = static_cast<long long>(i);
  }
  return image;
}

// The browser's encoder writes colour pictures only: the same colours, unindexed.
void saveIndexedPng(const IndexedImage& image, const std::string& path) { savePng(expandIndexed(image), path); }

}  // namespace tb
