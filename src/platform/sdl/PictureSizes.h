#pragma once
// Which texture a shown software window draws a picture from. SDL's software renderer copies a
// texture of exactly the drawn size pixel for pixel, and filters every pixel of any other on every
// draw. A picture gets a texture of its own size for a size it keeps (kSteadyFrames frames in a
// row) or comes back to (a pulse passes the same sizes again and again); a size it only passes
// through (a pop, a slide) is drawn from the size steps of SizeBucket, so a sweep makes few
// textures. Each picture remembers a bounded set of sizes, the least recently drawn going first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ludo::platform::sdl {

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

class PictureSizes {
 public:
  static constexpr int kSteadyFrames = 30;
  // Enough for a pulse of 40 % on a picture of 100 pixels; what a picture's remembered sizes
  // would take as textures stays within kBytesPerPicture.
  static constexpr size_t kSizesPerPicture = 48;
  static constexpr size_t kBytesPerPicture = size_t{4} << 20;
  // Frames after forgetting a size during which sizes come back to are not taken as exact.
  static constexpr uint64_t kChurnFrames = 600;

  struct Choice {
    bool exact = false;                 // draw from a texture of exactly `size`
    bool became_exact = false;          // the first such draw: the step texture may go
    std::optional<PixelSize> forgotten;  // a size no longer remembered: its texture may go
  };
  // `size` is the drawn size in whole output pixels; `frame` counts the frames drawn.
  Choice Choose(const std::string& path, PixelSize size, uint64_t frame);
  // What Choose would answer for this draw, remembering nothing.
  bool WouldBeExact(const std::string& path, PixelSize size, uint64_t frame) const;
  void Clear() { pictures_.clear(); }
  size_t Remembered(const std::string& path) const;

 private:
  struct Seen {
    PixelSize size;
    uint64_t last_frame = 0;
    int run = 0;            // frames in a row it was drawn at this size
    bool came_back = false;  // drawn at this size again after frames without it
  };
  // The size's record after a draw in `frame`.
  static Seen Drawn(Seen s, uint64_t frame);
  struct Picture {
    std::vector<Seen> seen;  // most recently drawn last
    // When it last had to forget a size: a picture passing more sizes than it remembers would
    // make and drop a texture at almost every draw, so sizes it comes back to stay on the steps.
    std::optional<uint64_t> forgot_frame;
  };
  bool Exact(const Picture& p, const Seen& s, uint64_t frame) const;
  std::unordered_map<std::string, Picture> pictures_;
};

}  // namespace ludo::platform::sdl
