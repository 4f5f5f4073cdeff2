// PNG pictures through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace tb {

// Writes an RGB picture as a PNG file; throws std::runtime_error on failure.
void savePng(const Image& image, const std::string& path);
// The bytes of an RGB picture's PNG file; throws std::runtime_error on failure.
std::vector<unsigned char> encodePng(const Image& image);
// Writes a picture with transparency as a PNG file, each pixel 0xAARRGGBB (alpha 0 is clear).
void savePngWithAlpha(const Image& image, const std::string& path);
// A picture of palette indices, one byte a pixel row after row, with its palette (up to 256
// colours 0xRRGGBB).
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> index;
  std::vector<std::uint32_t> palette;
};
// Writes it as an indexed PNG file (colour type 3, its palette as the PLTE chunk); throws
// std::runtime_error on failure.
void saveIndexedPng(const IndexedImage& image, const std::string& path);
// The same picture with each index turned into its colour (0, black, past the palette).
inline Image expandIndexed(const IndexedImage& image) {
  Image out;
  out.width = image.width;
  out.height = image.height;
  out.rgb.reserve(image.index.size());
  for (std::uint8_t i : image.index) out.rgb.push_back(i < image.palette.size() ? image.palette[i] : 0);
  return out;
}

// The most pixels loadPng takes (4096 × 4096, far more than any picture of the programs): a
// small file may declare a picture of gigabytes.
constexpr long long kMaxPngPixels = 4096LL * 4096;

// Reads a PNG file as an RGB picture (any PNG colour type; the first pixel that is not opaque
// noted in firstClear); throws on failure, with the path and what is wrong in plain words, and
// on a picture of more than kMaxPngPixels pixels before anything is decoded.
Image loadPng(const std::string& path);
// The size a PNG file declares in its header, read without decoding anything; false when the
// file does not begin as a PNG file does (or cannot be read).
bool pngHeaderSize(const std::string& path, long long& width, long long& height);

}  // namespace tb
