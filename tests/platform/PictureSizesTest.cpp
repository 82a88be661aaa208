#include "platform_sdl/PictureSizes.h"

#include <gtest/gtest.h>

namespace ludo::platform::sdl {
namespace {

TEST(PictureSizes, SizesKeptOrComeBackToAreExactAndSizesPassedThroughAreNot) {
  PictureSizes sizes;
  uint64_t frame = 0;
  // A pop passes each size once: never exact.
  for (int w = 10; w < 60; ++w) EXPECT_FALSE(sizes.Choose("pop", {w, w}, frame++).exact) << w;
  // A pulse comes back to its sizes: exact from its second swing on, for every size.
  for (int swing = 0; swing < 3; ++swing) {
    for (int w = 40; w < 50; ++w) EXPECT_EQ(sizes.Choose("pulse", {w, w}, frame++).exact, swing > 0) << w;
  }
  // A picture that stays put: exact once it has kept its size for long enough, drawn twice a frame
  // or not.
  for (int i = 1; i <= PictureSizes::kSteadyFrames; ++i, ++frame) {
    EXPECT_EQ(sizes.Choose("still", {80, 40}, frame).exact, i == PictureSizes::kSteadyFrames) << i;
    sizes.Choose("still", {80, 40}, frame);
  }
  // A picture redrawn only now and then (only where something changed) comes back to its size.
  sizes.Choose("now and then", {30, 30}, frame);
  frame += 5;
  EXPECT_TRUE(sizes.WouldBeExact("now and then", {30, 30}, frame));
  EXPECT_TRUE(sizes.Choose("now and then", {30, 30}, frame).exact);
  EXPECT_FALSE(sizes.WouldBeExact("now and then", {31, 30}, frame)) << "a size not seen";
}

TEST(PictureSizes, EachPictureRemembersABoundedSetOfSizesAndSaysWhichItForgets) {
  PictureSizes sizes;
  uint64_t frame = 0;
  int forgotten = 0;
  for (int w = 1; w <= 100; ++w) {
    const auto choice = sizes.Choose("sweep", {w, 10}, frame++);
    if (choice.forgotten) {
      ++forgotten;
      EXPECT_EQ(choice.forgotten->width, w - static_cast<int>(PictureSizes::kSizesPerPicture)) << "the oldest goes";
    }
  }
  EXPECT_EQ(sizes.Remembered("sweep"), PictureSizes::kSizesPerPicture);
  EXPECT_EQ(forgotten, 100 - static_cast<int>(PictureSizes::kSizesPerPicture));
  // Large sizes are bounded by what their textures would take.
  for (int i = 0; i < 8; ++i) sizes.Choose("large", {600 + i, 600}, frame++);
  EXPECT_LE(sizes.Remembered("large") * 600 * 600 * 4, PictureSizes::kBytesPerPicture + 607 * 600 * 4);
  // A large picture pulsing through more sizes than it may remember would make and drop a texture
  // at almost every draw: it stays on the size steps.
  int exact = 0;
  for (int swing = 0; swing < 6; ++swing) {
    for (int w = 400; w < 412; ++w) exact += sizes.Choose("large pulse", {w, 400}, frame++).exact ? 1 : 0;
  }
  EXPECT_EQ(exact, 0);
  // A single picture larger than the bound is still remembered, so it can become exact.
  for (int i = 0; i < PictureSizes::kSteadyFrames; ++i) sizes.Choose("huge", {1080, 1920}, frame++);
  EXPECT_TRUE(sizes.WouldBeExact("huge", {1080, 1920}, frame));
}

}  // namespace
}  // namespace ludo::platform::sdl
