// The table chat's pictures: each draws something, the ten emoji are told apart, and every emoji's
// frames really move (no two neighbours alike) and are found only under its own folder.
#include <gtest/gtest.h>

#include "art/Art.h"
#include "art/ingame/chat/ChatArt.h"
#include "art/ingame/emoji/EmojiArt.h"

namespace {

using ludo::art::Render;
namespace chat = ludo::art::ingame;

size_t Drawn(const ludo::art::Bitmap& bmp) {
  size_t drawn = 0;
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x) drawn += bmp.pixels[static_cast<size_t>(y * bmp.stride + x * 4 + 3)] > 0x40;
  return drawn;
}

TEST(ChatArt, EveryPictureDrawsAndEveryEmojiMoves) {
  chat::RegisterChatArt();
  for (const std::string& path : chat::ChatPicturePaths()) {
    auto bmp = Render(path, 64, 64);
    ASSERT_TRUE(bmp.has_value()) << path;
    EXPECT_GT(Drawn(*bmp), 64u * 64u / 20) << path << " is nearly empty";
  }
  ASSERT_EQ(chat::EmojiFolders().size(), 10u);
  std::vector<std::vector<unsigned char>> firsts;
  for (const std::string& folder : chat::EmojiFolders()) {
    const auto frames = chat::EmojiFramePaths(folder);
    ASSERT_EQ(frames.size(), static_cast<size_t>(chat::kEmojiFrames)) << folder;
    std::vector<unsigned char> previous;
    for (const std::string& frame : frames) {
      auto bmp = Render(frame, 96, 96);
      ASSERT_TRUE(bmp.has_value()) << frame;
      if (!previous.empty()) EXPECT_NE(bmp->pixels, previous) << frame << " looks like the frame before it";
      previous = bmp->pixels;
      if (frame == frames.front()) {
        for (const auto& other : firsts) EXPECT_NE(bmp->pixels, other) << folder;
        firsts.push_back(bmp->pixels);
      }
    }
  }
  EXPECT_TRUE(chat::EmojiFramePaths("Emoji/unknown_emoji").empty());
}

}  // namespace
