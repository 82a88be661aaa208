#pragma once
// One emoji picture: the frames of its kind ("Emoji/<name>/<n>") and their playing, a short wait
// and then every frame in turn, three times over, before the completion.
#include <functional>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "records/Enums.h"
#include "table/TableContext.h"

namespace ludo::ingame {

// The resource folder of an emoji ("Emoji/like_emoji"), or "" for a value that is no emoji.
std::string EmojiFolder(records::Emoji emoji);

class EmojiItem {
 public:
  static constexpr double kStartWait = 0.05;
  static constexpr double kFrameTime = 0.02;
  static constexpr int kPasses = 3;

  EmojiItem(engine::Image& icon, table::TableContext& context, records::Emoji type = records::Emoji::Like);
  ~EmojiItem();
  EmojiItem(const EmojiItem&) = delete;
  EmojiItem& operator=(const EmojiItem&) = delete;

  records::Emoji Type() const { return type_; }
  engine::Image& ImgIcon() const { return icon_; }
  const std::vector<std::string>& Sprites() const { return sprites_; }
  // Loads the frames of `emoji` (a value that is no emoji keeps the frames there are) and shows
  // the first.
  void SetEmojiSprites(records::Emoji emoji);
  // Plays the frames loaded, then calls `onComplete`.
  void Play(records::Emoji emojiType, std::function<void()> onComplete);

 private:
  engine::Image& icon_;
  table::TableContext& context_;
  records::Emoji type_;
  std::vector<std::string> sprites_;
  std::function<void()> onComplete_;
};

}  // namespace ludo::ingame
