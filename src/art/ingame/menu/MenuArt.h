#pragma once
// Pictures of the table's menu and the remove-player dialog, drawn with Cairo at any size:
// white glyphs for the menu's entries ("GamePlay/Menu/rules", "settings", "remove_player",
// "exit"), the row plate ("GamePlay/Menu/row") and the seat colour marks
// ("GamePlay/Menu/seat_<colour>"). RegisterMenuArt() registers them; it is idempotent.
#include <string>
#include <vector>

namespace ludo::art::ingame {

// Every path registered here (for tests that render each of them).
const std::vector<std::string>& MenuPicturePaths();

void RegisterMenuArt();

}  // namespace ludo::art::ingame
