/*
 * Converts between compressed pictures and premultiplied ARGB32 bitmaps, and resizes the bitmaps.
 * DecodePicture reads a file into memory, picks the decoder by the leading bytes and checks the
 * header's dimensions before pixels are allocated. PNG goes through Cairo and JPEG through
 * libjpeg, whose fatal errors come back by longjmp and are turned into a failed Result. Scaling
 * and both encoders take the same bitmap layout, so a decoded picture can be passed straight to
 * them.
 */
#include "shell/app/PictureDecoder.h"

// libjpeg's header needs FILE and size_t declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

// Both bounds matter: 8192x8192 passes the side limit but has 67108864 pixels, over the 25165824
// allowed, while 8192x3072 just fits. The long long parameters keep the product from overflowing,
// and the sides are tested before it is formed.
bool SizeAllowed(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

art::Bitmap NewBitmap(int width, int height) {
  art::Bitmap bmp;
  bmp.width = width;
  bmp.height = height;
  // Cairo accepts only strides it considers aligned, so the stride is asked for instead of
  // computed. Rows must be addressed through it everywhere. The zero fill makes the new bitmap
  // fully transparent.
  bmp.stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  bmp.pixels.assign(static_cast<size_t>(bmp.stride) * static_cast<size_t>(height), 0);
  return bmp;
}

// ---- PNG through Cairo's reader, fed from memory ----

struct PngSource {
  const std::string& bytes;
  size_t at = 0;
};

// Cairo calls this repeatedly for the next `length` bytes. `at` never passes the end, so the
// subtraction cannot wrap; a request for more than is left fails, which is how a truncated file is
// noticed.
cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* source = static_cast<PngSource*>(closure);
  if (source->bytes.size() - source->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, source->bytes.data() + source->at, length);
  source->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Width and height from the IHDR chunk, read before Cairo allocates anything.
bool PngSize(const std::string& bytes, long long& width, long long& height) {
  // The layout is 8 signature bytes, a 4-byte chunk length, the type at 12, the width at 16 and
  // the height at 20, hence the minimum of 24 bytes.
  if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return false;
  // Big-endian, read through unsigned char so that bytes from 0x80 up are not sign-extended: 00 00
  // 02 80 gives 640. The wide type keeps even FF FF FF FF positive, for SizeAllowed to refuse.
  auto be32 = [&](size_t at) {
    return (static_cast<long long>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<long long>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<long long>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<long long>(static_cast<unsigned char>(bytes[at + 3]));
  };
  width = be32(16);
  height = be32(20);
  return true;
}

Result<art::Bitmap> DecodePng(const std::string& bytes) {
  long long width = 0, height = 0;
  if (!PngSize(bytes, width, height)) return Fail("not a PNG picture");
  if (!SizeAllowed(width, height))
    return Fail("picture too large: " + std::to_string(width) + "x" + std::to_string(height));
  PngSource source{bytes};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadPng, &source);
  // On failure Cairo returns a surface in an error state, not null, so the status has to be asked
  // for and the surface destroyed all the same.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(image));
    cairo_surface_destroy(image);
    return Fail("broken PNG picture: " + why);
  }
  // Whatever format Cairo chose, the bitmap is premultiplied ARGB32.
  const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
  art::Bitmap bmp = NewBitmap(w, h);
  // This surface draws directly into `bmp.pixels` and does not own them, so the vector must not be
  // resized until the surface is destroyed.
  cairo_surface_t* out =
      cairo_image_surface_create_for_data(bmp.pixels.data(), CAIRO_FORMAT_ARGB32, w, h, bmp.stride);
  cairo_t* cr = cairo_create(out);
  cairo_set_source_surface(cr, image, 0, 0);
  // Painting over a fully transparent target leaves the source's colour and alpha as they are.
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo may hold back drawing; the flush ensures the pixels are in the vector before it is used.
  cairo_surface_flush(out);
  cairo_surface_destroy(out);
  cairo_surface_destroy(image);
  return bmp;
}

// ---- JPEG through libjpeg; its errors jump back here instead of ending the program ----

// The error manager of both directions.
struct JpegError {
  // Must stay the first member: libjpeg hands back a pointer to the manager, and OnJpegError casts
  // it to the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf back;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the library's error state is still at hand.
void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->back, 1);
}

void OnJpegMessage(j_common_ptr, int) {}  // warnings stay quiet

Result<art::Bitmap> DecodeJpeg(const std::string& bytes) {
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.emit_message = OnJpegMessage;
  // Everything that must be released after a jump lives outside the jumping frame's locals.
  art::Bitmap bmp;
  std::vector<unsigned char> row;
  // Gives 0 when first called and 1 after a jump from OnJpegError. It has to come before the first
  // libjpeg call that can fail, or the jump would have no valid target.
  if (setjmp(error.back) != 0) {
    jpeg_destroy_decompress(&info);
    return Fail(std::string("broken JPEG picture: ") + error.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The header alone gives the size, so an oversized picture is refused before
  // jpeg_start_decompress allocates its working memory.
  if (!SizeAllowed(info.image_width, info.image_height)) {
    const std::string size = std::to_string(info.image_width) + "x" + std::to_string(info.image_height);
    jpeg_destroy_decompress(&info);
    return Fail("picture too large: " + size);
  }
  // Belongs between jpeg_read_header, which sets the default, and jpeg_start_decompress, which
  // acts on it. The loop below relies on three bytes per pixel.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  bmp = NewBitmap(w, h);
  row.resize(static_cast<size_t>(w) * 3);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const int y = static_cast<int>(info.output_scanline);
    unsigned char* rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    auto* out = reinterpret_cast<uint32_t*>(bmp.pixels.data() + static_cast<size_t>(y) * bmp.stride);
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row.data() + static_cast<size_t>(x) * 3;
      // JPEG has no alpha, so each pixel is opaque and its premultiplied colour equals the plain
      // one: 255, 128, 0 becomes 0xFFFF8000.
      out[x] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | uint32_t{p[2]};
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return bmp;
}

}  // namespace

Result<art::Bitmap> DecodePicture(const std::string& bytes) {
  static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
    return DecodePng(bytes);
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF) {
    return DecodeJpeg(bytes);
  }
  return Fail("not a PNG or JPEG picture");
}

Result<art::Bitmap> DecodePicture(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return Fail("cannot read " + file.filename().string() + ": " + ec.message());
  // A compressed picture within the pixel bound is far smaller than this.
  if (size > (std::uintmax_t{64} << 20)) return Fail("picture file too large");
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened shows up here through the stream's fail state.
  if (!in.good() && !in.eof()) return Fail("cannot read " + file.filename().string());
  return DecodePicture(bytes);
}

Result<art::Bitmap> ScaleToHeight(const art::Bitmap& source, int height) {
  if (source.width <= 0 || source.height <= 0 || height <= 0) return Fail("no picture to scale");
  // Rounded down: 1920x1080 at height 480 gives 853.33, so 853. A picture 1 wide and 1000 high
  // would give 0.48, so 0, and is refused.
  const int width = static_cast<int>(std::floor(static_cast<double>(height) / source.height * source.width));
  if (width <= 0) return Fail("the picture is too narrow to scale");
  // A small height does not bound the width: 8192x100 scaled to height 480 would be 39321 wide.
  if (!SizeAllowed(width, height)) return Fail("the scaled picture would be too large");
  art::Bitmap out = NewBitmap(width, height);
  // Coordinates outside the picture are pulled to the nearest edge pixel, so the sampling below
  // can ask for neighbours without checks of its own.
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, source.width - 1);
    y = std::clamp(y, 0, source.height - 1);
    return source.pixels.data() + static_cast<size_t>(y) * source.stride + static_cast<size_t>(x) * 4;
  };
  const double sx = static_cast<double>(source.width) / width,
               sy = static_cast<double>(source.height) / height;
  for (int y = 0; y < height; ++y) {
    // Maps pixel centres, not corners. At half size `sy` is 2 and row 0 lands on 0.5, an even mix
    // of source rows 0 and 1. At double size it lands on -0.25; floor makes that row -1 with
    // weight 0.75, and both rows clamp to 0.
    const double fy = (y + 0.5) * sy - 0.5;
    const int y0 = static_cast<int>(std::floor(fy));
    const double ty = fy - y0;
    unsigned char* row = out.pixels.data() + static_cast<size_t>(y) * out.stride;
    for (int x = 0; x < width; ++x) {
      const double fx = (x + 0.5) * sx - 0.5;
      const int x0 = static_cast<int>(std::floor(fx));
      const double tx = fx - x0;
      const unsigned char *a = at(x0, y0), *b = at(x0 + 1, y0), *c = at(x0, y0 + 1), *d = at(x0 + 1, y0 + 1);
      // Alpha is blended like the colours. Because these are premultiplied, transparent pixels add
      // no colour of their own to an edge.
      for (int k = 0; k < 4; ++k) {
        const double top = a[k] + (b[k] - a[k]) * tx, bottom = c[k] + (d[k] - c[k]) * tx;
        row[x * 4 + k] =
            static_cast<unsigned char>(std::lround(std::clamp(top + (bottom - top) * ty, 0.0, 255.0)));
      }
    }
  }
  return out;
}

Result<art::Bitmap> ScaleTexture(const art::Bitmap& source) { return ScaleToHeight(source, 480); }

Result<std::string> EncodeJpeg(const art::Bitmap& bitmap, int quality) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return Fail("no picture to encode");
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  error.manager.emit_message = OnJpegMessage;
  // Null with size 0 tells jpeg_mem_dest to allocate the output itself. That memory comes from
  // malloc, so it is released with free, not delete.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<unsigned char> row(static_cast<size_t>(bitmap.width) * 3);
  if (setjmp(error.back) != 0) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return Fail(std::string("cannot encode the picture: ") + error.message);
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(bitmap.width);
  info.image_height = static_cast<JDIMENSION>(bitmap.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs the input colour space set above, and would overwrite the quality if called after
  // jpeg_set_quality.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const auto* in = reinterpret_cast<const uint32_t*>(
        bitmap.pixels.data() + static_cast<size_t>(info.next_scanline) * bitmap.stride);
    for (int x = 0; x < bitmap.width; ++x) {
      // Premultiplied: adding the uncovered part of white puts the picture over white.
      const uint32_t p = in[x];
      // Half-covered red, 0x80800000, has alpha 128, so 127 is added to each channel, giving 255,
      // 127, 127. The sum stays within 255 because a premultiplied channel never exceeds its
      // alpha.
      const unsigned white = 255 - (p >> 24);
      row[x * 3] = static_cast<unsigned char>(((p >> 16) & 0xFF) + white);
      row[x * 3 + 1] = static_cast<unsigned char>(((p >> 8) & 0xFF) + white);
      row[x * 3 + 2] = static_cast<unsigned char>((p & 0xFF) + white);
    }
    unsigned char* rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  // The size is final only after jpeg_finish_compress, and the bytes must be copied before the
  // buffer is freed.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

Result<void> WritePng(const art::Bitmap& bitmap, const fs::path& file) {
  if (bitmap.width <= 0 || bitmap.height <= 0) return Fail("no picture to write");
  // Cairo's constructor takes only a mutable pointer; writing the PNG just reads the pixels.
  auto* data = const_cast<unsigned char*>(bitmap.pixels.data());
  cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap.width,
                                                                 bitmap.height, bitmap.stride);
  // Also reports a surface that could not be created, so one check covers both steps.
  const cairo_status_t status = cairo_surface_write_to_png(surface, file.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    return Fail("cannot write " + file.string() + ": " + cairo_status_to_string(status));
  return Ok();
}

}  // namespace ludo::shell
