#pragma once
// Pictures of the table chat and the player card, drawn with Cairo at any size: the chat button
// ("GamePlay/chat_button"), the speech bubble and its tail ("Chat/bubble", "Chat/bubble_tail"),
// the quick-phrase and send buttons ("Chat/phrase", "Chat/send"), the panels of the chat dialog
// and the card ("Chat/panel"), the veil behind them ("Chat/veil") and the card's stat plate
// ("Chat/stat"). RegisterChatArt() registers
// them with the emoji; it is idempotent.
#include <string>
#include <vector>

namespace ludo::art::ingame {

const std::vector<std::string>& ChatPicturePaths();

void RegisterChatArt();

}  // namespace ludo::art::ingame
