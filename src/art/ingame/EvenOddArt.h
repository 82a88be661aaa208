#pragma once
// Pictures of the even-odd power-up's panel on the online table, drawn with Cairo at any size:
// the panel's plate ("GamePlay/even_odd_panel") and the buy button, a die split into an even and
// an odd half ("GamePlay/even_odd"). RegisterEvenOddArt() registers them; it is idempotent.
#include <string>
#include <vector>

namespace ludo::art::ingame {

const std::vector<std::string>& EvenOddPicturePaths();
void RegisterEvenOddArt();

}  // namespace ludo::art::ingame
