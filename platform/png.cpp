#include "platform/png.h"

#include <png.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace tb {

// libpng's simplified interface: no setjmp, errors come back as a flag and a message.

namespace {

// The picture as libpng takes it: three bytes a pixel, row after row.
std::vector<png_byte> rgbBytes(const Image& image, const std::string& what) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::runtime_error("savePng: malformed image for " + what);
  std::vector<png_byte> bytes;
  bytes.reserve(image.rgb.size() * 3);
  for (std::uint32_t p : image.rgb) {
    bytes.push_back(static_cast<png_byte>(p >> 16));
    bytes.push_back(static_cast<png_byte>(p >> 8));
    bytes.push_back(static_cast<png_byte>(p));
  }
  return bytes;
}

png_image imageHeader(const Image& image) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png;
}

}  // namespace

void savePng(const Image& image, const std::string& path) {
  const std::vector<png_byte> bytes = rgbBytes(image, path);
  png_image png = imageHeader(image);
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  const std::string why = png.message;
  png_image_free(&png);
  if (!ok) throw std::runtime_error("savePng: " + path + ": " + why);
}

std::vector<unsigned char> encodePng(const Image& image) {
  const std::vector<png_byte> bytes = rgbBytes(image, "a picture in memory");
  png_image png = imageHeader(image);
  png_alloc_size_t size = 0;
  bool ok = png_image_write_to_memory(&png, nullptr, &size, 0, bytes.data(), 0, nullptr) != 0;
  std::vector<unsigned char> file(size);
  if (ok) ok = png_image_write_to_memory(&png, file.data(), &size, 0, bytes.data(), 0, nullptr) != 0;
  const std::string why = png.message;
  png_image_free(&png);
  if (!ok) throw std::runtime_error("encodePng: " + why);
  file.resize(size);
  return file;
}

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
