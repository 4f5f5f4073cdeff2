#include "platform/png.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace tb {

// libpng's simplified interface: no setjmp, errors come back as a flag and a message.

namespace {

void writePng(const Image& image, const std::string& path, bool alpha) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::runtime_error("savePng: malformed image for " + path);
  std::vector<png_byte> bytes;
  bytes.reserve(image.rgb.size() * (alpha ? 4 : 3));
  for (std::uint32_t p : image.rgb) {
    bytes.push_back(static_cast<png_byte>(p >> 16));
    bytes.push_back(static_cast<png_byte>(p >> 8));
    bytes.push_back(static_cast<png_byte>(p));
    if (alpha) bytes.push_back(static_cast<png_byte>(p >> 24));
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  const std::string why = png.message;
  png_image_free(&png);
  if (!ok) throw std::runtime_error("savePng: " + path + ": " + why);
}

}  // namespace

void savePng(const Image& image, const std::string& path) { writePng(image, path, false); }

void savePngWithAlpha(const Image& image, const std::string& path) { writePng(image, path, true); }

Image loadPng(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    const std::string why = png.message;
    png_image_free(&png);
    throw std::runtime_error("loadPng: " + path + ": " + why);
  }
  if (static_cast<long long>(png.width) * png.height > kMaxPngPixels) {
    const std::string size = std::to_string(png.width) + " x " + std::to_string(png.height);
    png_image_free(&png);
    throw std::runtime_error("loadPng: " + path + ": the picture is " + size + " pixels, more than a picture may have");
  }
  png.format = PNG_FORMAT_RGBA;  // grey and palettes expanded; the alpha byte is then skipped
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
    const std::string why = png.message;
    png_image_free(&png);
    throw std::runtime_error("loadPng: " + path + ": " + why);
  }
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.resize(static_cast<std::size_t>(png.width) * png.height);
  for (std::size_t i = 0; i < image.rgb.size(); ++i)
    image.rgb[i] = std::uint32_t{bytes[4 * i]} << 16 | std::uint32_t{bytes[4 * i + 1]} << 8 | bytes[4 * i + 2];
  png_image_free(&png);
  return image;
}

}  // namespace tb
