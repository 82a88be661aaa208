/*
 * Converts 32-bit frame pixels to RGB rows and writes them through libpng. WritePng checks the
 * input and owns the file, the libpng structures and the row buffer, while WriteRows makes the
 * calls that write the image. An error there goes through OnError, which stores its text in
 * Failure and jumps back into WriteRows, so WritePng does all the cleanup in one place.
 */
#include "platform_sdl/PngFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace ludo::platform::sdl {
namespace {

struct Failure {
  char message[200] = "";
};

// libpng requires that an error handler does not return, hence the jump. The message is cut to 199
// characters.
void OnError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

// Takes the place of libpng's default handler, which prints warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here: this frame holds nothing with a destructor,
// and the row buffer belongs to the caller.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, const XrgbPixels& pixels, uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Measured on a splash frame: Cairo's writer (zlib's default level, every row filter tried)
  // took 58 ms and 182 kB; the fastest level without filters 13 ms and 240 kB.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* source = pixels.data + static_cast<size_t>(y) * static_cast<size_t>(pixels.stride);
    for (int x = 0; x < pixels.width; ++x) {
      uint32_t word;
      // memcpy reads the word whatever the row's alignment. The word 0xFF102030 becomes the bytes
      // 0x10, 0x20, 0x30; the top byte is dropped.
      std::memcpy(&word, source + 4 * static_cast<size_t>(x), sizeof word);
      row[3 * x] = static_cast<uint8_t>(word >> 16);
      row[3 * x + 1] = static_cast<uint8_t>(word >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(word);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

Result<void> WritePng(const std::string& path, const XrgbPixels& pixels) {
  // Rows may be padded but not shorter than their pixels: a width of 100 needs a stride of at
  // least 400.
  if (pixels.data == nullptr || pixels.width <= 0 || pixels.height <= 0 || pixels.stride < 4 * pixels.width) {
    return Fail("cannot write " + path + ": no pixels");
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return Fail("cannot write " + path + ": " + std::strerror(errno));
  Failure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(3 * static_cast<size_t>(pixels.width));
  bool written = info != nullptr && WriteRows(png, info, file, pixels, row.data());
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  // Buffered data may reach the disk only on closing, so a full disk can show up here. If writing
  // had already failed, the earlier message is kept.
  if (std::fclose(file) != 0 && written) {
    written = false;
    std::snprintf(failure.message, sizeof failure.message, "%s", std::strerror(errno));
  }
  if (!written) {
    return Fail("cannot write " + path + ": " +
                (failure.message[0] != '\0' ? failure.message : "out of memory"));
  }
  return Ok();
}

}  // namespace ludo::platform::sdl
