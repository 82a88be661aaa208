#pragma once
// Writes a frame read back from the renderer as a PNG file. A screenshot is written once and
// looked at or compared, never shipped: the writer picks speed over size (the fastest zlib level,
// no row filters), so a picture costs a few milliseconds instead of tens.
#include <cstdint>
#include <string>

#include "base/Result.h"

namespace ludo::platform::sdl {

// Pixels as 32-bit native-endian 0xXXRRGGBB words (SDL's ARGB8888, Cairo's RGB24), `stride`
// bytes from one row to the next. The file is 8-bit RGB without alpha.
struct XrgbPixels {
  const uint8_t* data = nullptr;
  int width = 0, height = 0, stride = 0;
};

Result<void> WritePng(const std::string& path, const XrgbPixels& pixels);

}  // namespace ludo::platform::sdl
