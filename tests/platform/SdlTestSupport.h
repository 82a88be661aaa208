#pragma once
// Reading back screenshots of the SDL window (offscreen driver) in tests.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace ludo::testing {

struct Png {
  std::shared_ptr<cairo_surface_t> surface;
  int width() const { return cairo_image_surface_get_width(surface.get()); }
  int height() const { return cairo_image_surface_get_height(surface.get()); }
  // 0xRRGGBB of a pixel.
  uint32_t At(int x, int y) const {
    auto* data = cairo_image_surface_get_data(surface.get());
    int stride = cairo_image_surface_get_stride(surface.get());
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF;
  }
};

inline Png ReadPng(const std::filesystem::path& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  cairo_surface_flush(s);
  return Png{std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy)};
}

inline int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

inline bool Near(uint32_t a, uint32_t b, int tolerance = 6) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  }
  return true;
}

// Keeps a copy of a screenshot for people to look at when LUDO_SCREENSHOT_DIR is set.
inline void KeepForViewing(const std::filesystem::path& png) {
  if (const char* dir = std::getenv("LUDO_SCREENSHOT_DIR")) {
    std::error_code ec;
    std::filesystem::copy_file(png, std::filesystem::path(dir) / png.filename(),
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
}

}  // namespace ludo::testing
