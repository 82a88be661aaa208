/*
 * Finds an emoji's frames and plays them on one image as a scheduler routine. SetEmojiSprites has
 * to come before Play, which ignores its emoji argument and uses the frames already loaded.
 * Routines are keyed to the item, so a new Play or the destructor stops the one running, and its
 * completion is not called.
 */
#include "ingame/chat/EmojiItem.h"

#include "art/ingame/emoji/EmojiArt.h"
#include "engine/Routine.h"

namespace ludo::ingame {

std::string EmojiFolder(records::Emoji emoji) {
  const int value = static_cast<int>(emoji);
  const auto& folders = art::ingame::EmojiFolders();
  if (value < 0 || value >= static_cast<int>(folders.size())) return {};
  return folders[static_cast<size_t>(value)];
}

EmojiItem::EmojiItem(engine::Image& icon, table::TableContext& context, records::Emoji type)
    : icon_(icon), context_(context), type_(type) {
  art::ingame::RegisterEmojiArt();
}

EmojiItem::~EmojiItem() { context_.scheduler.CancelAll(this); }

void EmojiItem::SetEmojiSprites(records::Emoji emoji) {
  const std::string folder = EmojiFolder(emoji);
  if (!folder.empty()) {
    sprites_ = art::ingame::EmojiFramePaths(folder);
    type_ = emoji;
  }
  if (!sprites_.empty()) icon_.SetSprite(sprites_.front());
}

namespace {

// `frames` is taken by value because the routine outlives the call. Ten frames would take about
// 0.05 + 3 * 10 * 0.02 = 0.65 s.
engine::Routine PlayFrames(engine::Image& icon, std::vector<std::string> frames, std::function<void()> done) {
  co_await engine::WaitSeconds(EmojiItem::kStartWait);
  for (int pass = 0; pass < EmojiItem::kPasses; ++pass) {
    for (const std::string& frame : frames) {
      icon.SetSprite(frame);
      co_await engine::WaitSeconds(EmojiItem::kFrameTime);
    }
  }
  if (done) done();
}

}  // namespace

void EmojiItem::Play(records::Emoji /*emojiType*/, std::function<void()> onComplete) {
  onComplete_ = std::move(onComplete);
  context_.scheduler.StopRoutines(this);
  context_.scheduler.Start(this, PlayFrames(icon_, sprites_, [this] {
    // Moved to a local first, so the callback does not run from the member.
    if (auto done = std::move(onComplete_)) done();
  }));
}

}  // namespace ludo::ingame
