#pragma once
// The ten animated emoji of the table ("Emoji/like_emoji" ... "Emoji/tea_emoji"): each folder
// holds the frames of one short loop, "Emoji/<name>/0" .. "Emoji/<name>/<kEmojiFrames - 1>",
// drawn with Cairo at any size. RegisterEmojiArt() registers them; it is idempotent.
#include <string>
#include <vector>

namespace ludo::art::ingame {

inline constexpr int kEmojiFrames = 12;

// The resource folders in the order of the emoji's values (Like = 0 ... Tea = 9).
const std::vector<std::string>& EmojiFolders();
// The frames of one folder, in order; empty for a folder that is not an emoji's.
std::vector<std::string> EmojiFramePaths(const std::string& folder);

void RegisterEmojiArt();

}  // namespace ludo::art::ingame
