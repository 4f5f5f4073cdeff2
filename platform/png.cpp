/*
 * Converts between pictures held as packed colour words and PNG data, on disk or in memory. The
 * writers check the picture, lay its colours out as bytes, and turn a libpng failure into an
 * exception once libpng's state is freed. Reading is split in two: readStoredSamples makes the
 * libpng calls that may longjmp and leaves its results in a PngRead, while loadPng owns the open
 * file and the buffers, chooses the error text and builds the Image.
 */
#include "platform/png.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tb {

// Writing through libpng's simplified interface; reading through the full one, which leaves the
// samples as they are stored.

namespace {

// The picture as libpng takes it: three bytes a pixel (four with alpha), row after row.
std::vector<png_byte> pixelBytes(const Image& image, const std::string& what, bool alpha) {
  // The signs are tested first, as a negative size cast to size_t would turn huge; casting before
  // the multiplication keeps the product from overflowing int.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::runtime_error(what + ": a malformed picture");
  std::vector<png_byte> bytes;
  bytes.reserve(image.rgb.size() * (alpha ? 4 : 3));
  for (std::uint32_t p : image.rgb) {
    // Shifting gives the order red, green, blue on any machine: 0x80FF4000 becomes FF 40 00 with
    // 80 after it for alpha, or loses its top byte without alpha.
    bytes.push_back(static_cast<png_byte>(p >> 16));
    bytes.push_back(static_cast<png_byte>(p >> 8));
    bytes.push_back(static_cast<png_byte>(p));
    if (alpha) bytes.push_back(static_cast<png_byte>(p >> 24));
  }
  return bytes;
}

png_image imageHeader(const Image& image, bool alpha) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  return png;
}

void writePng(const Image& image, const std::string& path, bool alpha) {
  const std::vector<png_byte> bytes = pixelBytes(image, path, alpha);
  png_image png = imageHeader(image, alpha);
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
  // The message is copied and libpng's state freed before the throw, so success and failure both
  // release it.
  const std::string why = png.message;
  png_image_free(&png);
  if (!ok) throw std::runtime_error(path + ": " + why);
}

}  // namespace

void savePng(const Image& image, const std::string& path) { writePng(image, path, false); }

void savePngWithAlpha(const Image& image, const std::string& path) { writePng(image, path, true); }

std::vector<unsigned char> encodePng(const Image& image) {
  const std::vector<png_byte> bytes = pixelBytes(image, "a picture in memory", false);
  png_image png = imageHeader(image, false);
  png_alloc_size_t size = 0;
  // With a null buffer this call only works out the size; the second call fills a buffer of that
  // size and sets size to the bytes written.
  bool ok = png_image_write_to_memory(&png, nullptr, &size, 0, bytes.data(), 0, nullptr) != 0;
  std::vector<unsigned char> file(size);
  if (ok) ok = png_image_write_to_memory(&png, file.data(), &size, 0, bytes.data(), 0, nullptr) != 0;
  const std::string why = png.message;
  png_image_free(&png);
  if (!ok) throw std::runtime_error("a picture in memory: " + why);
  file.resize(size);
  return file;
}

void saveIndexedPng(const IndexedImage& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 || image.palette.empty() || image.palette.size() > 256 ||
      image.index.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
    throw std::runtime_error("saveIndexedPng: malformed image for " + path);
  // With 16 colours the last valid index is 15; a larger one would name no palette entry.
  for (std::uint8_t i : image.index)
    if (i >= image.palette.size()) throw std::runtime_error("saveIndexedPng: an index beyond the palette in " + path);
  std::vector<png_byte> colours;
  for (std::uint32_t c : image.palette) {
    colours.push_back(static_cast<png_byte>(c >> 16));
    colours.push_back(static_cast<png_byte>(c >> 8));
    colours.push_back(static_cast<png_byte>(c));
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(image.palette.size());
  const bool ok = png_image_write_to_file(&png, path.c_str(), 0, image.index.data(), 0, colours.data()) != 0;
  const std::string why = png.message;
  png_image_free(&png);
  if (!ok) throw std::runtime_error("saveIndexedPng: " + path + ": " + why);
}

namespace {

// What a read shares with libpng's error callback: plain data only, as the error callback
// leaves by longjmp, past which no C++ object may live.
struct PngRead {
  char message[256] = "";
  bool tooBig = false;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int channels = 0;
  std::size_t rowBytes = 0;
  unsigned char* pixels = nullptr;  // malloc'ed, row after row
  png_bytep* rows = nullptr;        // malloc'ed, into pixels
};

extern "C" void pngReadError(png_structp png, png_const_charp text) {
  // libpng requires that an error callback not return, so this one jumps back to the setjmp in
  // readStoredSamples. A text over 255 bytes is cut.
  auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
  std::snprintf(read->message, sizeof read->message, "%s", text);
  png_longjmp(png, 1);
}

extern "C" void pngReadWarning(png_structp, png_const_charp) {}

// Reads the samples as the file stores them: palettes and small grey levels made 8-bit RGB,
// 16-bit samples cut to their high byte, transparency (an alpha channel or a tRNS chunk) kept as
// alpha, and no gamma or colour-space chunk heeded, so that a colour painted exactly comes back
// exactly. False on failure.
bool readStoredSamples(std::FILE* file, PngRead& read) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, pngReadError, pngReadWarning);
  if (png == nullptr) {
    std::snprintf(read.message, sizeof read.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // A later libpng error comes back to this test with a nonzero value. Neither png nor info is
  // changed after setjmp, so both can still be destroyed here; buffers already noted in read are
  // left for loadPng to free.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  read.width = png_get_image_width(png, info);
  read.height = png_get_image_height(png, info);
  // PNG sides are at most 2^31 - 1, so the product fits in a long long.
  if (static_cast<long long>(read.width) * read.height > kMaxPngPixels) {
    read.tooBig = true;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_strip_16(png);
  png_set_palette_to_rgb(png);
  png_set_expand_gray_1_2_4_to_8(png);
  png_set_gray_to_rgb(png);
  png_set_tRNS_to_alpha(png);
  png_set_interlace_handling(png);
  // The conversions must be requested before this call; the channel count and row size read after
  // it describe the converted rows, with 3 channels, or 4 with alpha.
  png_read_update_info(png, info);
  read.channels = png_get_channels(png, info);
  read.rowBytes = png_get_rowbytes(png, info);
  // loadPng takes three samples from each pixel, so fewer channels or a shorter row would send it
  // past the data.
  if (read.channels < 3 || read.rowBytes < static_cast<std::size_t>(read.channels) * read.width)
    png_error(png, "unexpected sample layout");
  // The pixel limit and at most four one-byte channels hold this to about 64 MiB. The pointer goes
  // straight into read, where it survives a longjmp.
  read.pixels = static_cast<unsigned char*>(std::malloc(read.rowBytes * read.height + 1));
  read.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * read.height + 1));
  if (read.pixels == nullptr || read.rows == nullptr) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < read.height; ++y) read.rows[y] = read.pixels + read.rowBytes * y;
  png_read_image(png, read.rows);
  // Reads on to the closing chunk, so a file cut off after its last row fails too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

Image loadPng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    throw std::runtime_error(path + (errno == ENOENT   ? ": there is no such file"
                                     : errno == EACCES ? ": not allowed to read it"
                                                       : ": " + std::string(std::strerror(errno))));
  // On some systems fopen succeeds on a folder, so the open handle is asked what it is; if fstat
  // itself fails, reading goes ahead.
  struct stat info {};
  if (::fstat(::fileno(file), &info) == 0 && (S_ISDIR(info.st_mode) || info.st_size == 0)) {
    std::fclose(file);
    throw std::runtime_error(path + (S_ISDIR(info.st_mode) ? ": a folder, not a PNG picture" : ": the file is empty"));
  }
  PngRead read;
  const bool ok = readStoredSamples(file, read);
  // The end-of-file flag tells a truncated file from a damaged one, and is gone once the file is
  // closed.
  const bool cutShort = !ok && std::feof(file);
  std::fclose(file);
  // Frees the buffers on every way out, the throws below included; free accepts the null pointers
  // of a read that failed early.
  struct Free {
    PngRead& read;
    ~Free() {
      std::free(read.pixels);
      std::free(read.rows);
    }
  } release{read};
  if (read.tooBig)
    throw std::runtime_error(path + ": the picture is " + std::to_string(read.width) + " x " +
                             std::to_string(read.height) + " pixels, more than a picture may have");
  if (cutShort) throw std::runtime_error(path + ": the file ends before its picture does (cut short)");
  if (!ok && std::strcmp(read.message, "Not a PNG file") == 0) throw std::runtime_error(path + ": not a PNG picture");
  if (!ok) throw std::runtime_error(path + ": a damaged PNG picture (" + read.message + ")");
  Image image;
  image.width = static_cast<int>(read.width);
  image.height = static_cast<int>(read.height);
  image.rgb.resize(static_cast<std::size_t>(read.width) * read.height);
  for (png_uint_32 y = 0; y < read.height; ++y)
    for (png_uint_32 x = 0; x < read.width; ++x) {
      const unsigned char* p = read.pixels + read.rowBytes * y + static_cast<std::size_t>(read.channels) * x;
      image.rgb[static_cast<std::size_t>(y) * read.width + x] =
          std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
      // Pixels are numbered row after row: x 3, y 2 in a picture 10 wide is 23. Only a negative
      // firstClear is replaced, so later pixels leave it alone.
      if (read.channels == 4 && p[3] != 255 && image.firstClear < 0)
        image.firstClear = static_cast<long long>(y) * read.width + x;
    }
  return image;
}

}  // namespace tb
