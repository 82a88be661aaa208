/*
 * Writes frames with WritePng, reads the files back and compares every pixel. MakeFrame fills the
 * bytes that are not part of the picture with noise, and Frame::At masks the unused top byte, so a
 * writer that mixes up padding or channels shows as differing pixels. The second test covers
 * frames and paths that must be refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "SdlTestSupport.h"
#include "TempDir.h"
#include "platform_sdl/PngFile.h"

namespace ludo::platform::sdl {
namespace {

// A frame as the renderer hands it back: xRGB words, rows `stride` bytes apart.
struct Frame {
  int width, height, stride;
  std::vector<uint8_t> bytes;
  uint32_t At(int x, int y) const {
    uint32_t word;
    // Copied, not cast, because a byte buffer may not be read through a uint32_t pointer.
    std::memcpy(&word, bytes.data() + static_cast<size_t>(y) * stride + 4 * static_cast<size_t>(x),
                sizeof word);
    return word & 0xFFFFFF;
  }
};

// Gradients with noise on top, so every channel takes many values; the padding bytes and the
// unused top byte hold rubbish that must not reach the file.
Frame MakeFrame(int width, int height, int padding) {
  Frame f{width, height, 4 * width + padding, {}};
  f.bytes.resize(static_cast<size_t>(f.stride) * height);
  // A fixed seed gives the same noise on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // Fills the whole buffer first; the loops below overwrite only the pixels, which leaves noise in
  // the padding.
  for (auto& b : f.bytes) b = static_cast<uint8_t>(random());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t rgb =
          static_cast<uint32_t>((x * 255 / width) << 16 | (y * 255 / height) << 8 | ((x + y) & 0xFF));
      // The mask changes only the low four bits of each channel, so the gradient stays under the
      // noise.
      const uint32_t word = (random() & 0xFF000000u) | (rgb ^ (random() & 0x0F0F0F));
      std::memcpy(f.bytes.data() + static_cast<size_t>(y) * f.stride + 4 * static_cast<size_t>(x), &word,
                  sizeof word);
    }
  }
  return f;
}

TEST(WritePng, TheFileHoldsExactlyThePixelsGiven) {
  // At 33 pixels with 12 bytes of padding a row takes 4 * 33 + 12 = 144 bytes. A writer that
  // assumed 132 would read each row after the first from the wrong place.
  struct Case {
    int width, height, padding;
  } cases[] = {{540, 960, 0}, {1, 1, 0}, {33, 7, 12}, {1080, 3, 4}};
  ludo::testing::TempDir dir;
  for (const Case& c : cases) {
    const Frame frame = MakeFrame(c.width, c.height, c.padding);
    const auto path = dir.path() / "frame.png";
    ASSERT_TRUE(WritePng(path.string(), {frame.bytes.data(), c.width, c.height, frame.stride}).ok());
    const auto png = ludo::testing::ReadPng(path);
    ASSERT_EQ(cairo_surface_status(png.surface.get()), CAIRO_STATUS_SUCCESS) << c.width << "x" << c.height;
    ASSERT_EQ(png.width(), c.width);
    ASSERT_EQ(png.height(), c.height);
    int differing = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) differing += png.At(x, y) != frame.At(x, y);
    }
    EXPECT_EQ(differing, 0) << c.width << "x" << c.height;
  }
}

TEST(WritePng, FailsWithTheFileNamed) {
  ludo::testing::TempDir dir;
  const Frame frame = MakeFrame(4, 4, 0);
  const auto missing_folder = dir.path() / "missing" / "x.png";
  auto written = WritePng(missing_folder.string(), {frame.bytes.data(), 4, 4, frame.stride});
  ASSERT_FALSE(written.ok());
  EXPECT_NE(written.error().message.find(missing_folder.string()), std::string::npos)
      << written.error().message;

  // Both frames are refused before the file is opened: one has no pixels, and the other gives 8
  // bytes to a row whose four pixels need 16.
  const auto empty = dir.path() / "empty.png";
  EXPECT_FALSE(WritePng(empty.string(), {nullptr, 4, 4, 16}).ok());
  EXPECT_FALSE(WritePng(empty.string(), {frame.bytes.data(), 4, 4, 8}).ok());  // rows overlap
  EXPECT_FALSE(std::filesystem::exists(empty)) << "nothing to write: no file opened";
}

}  // namespace
}  // namespace ludo::platform::sdl
