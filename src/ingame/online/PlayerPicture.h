#pragma once
// Shows a player's picture value in an image: a value of six characters or fewer names a
// built-in avatar, a longer one is a web address fetched through the application's picture
// loader (left as it is when the game runs without one, as in tests of the table alone).
#include <functional>
#include <string>

#include "engine/Image.h"

namespace ludo::ingame {

void ShowPlayerPicture(engine::Image& image, const std::string& value, std::function<void()> done = {});

}  // namespace ludo::ingame
