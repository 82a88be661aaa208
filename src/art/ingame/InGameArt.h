#pragma once
// Pictures of the online table's presentation, drawn with Cairo at any size: the matchmaking
// screen ("Searching/..."), its stock avatars ("Default/User/default_Images/0".."10"), the ready
// button, the message strip, the sync indicator and the fireworks of a win. RegisterInGameArt()
// registers them; it is idempotent.
#include <string>
#include <vector>

namespace ludo::art::ingame {

// How many stock avatars the matchmaking reels run through, and the path of one (0-based).
inline constexpr int kStockAvatarCount = 11;
std::string StockAvatarPath(int index);

// Every path registered here (for tests that render each of them).
const std::vector<std::string>& InGamePicturePaths();

void RegisterInGameArt();

}  // namespace ludo::art::ingame
