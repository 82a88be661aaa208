#pragma once
// The rules a chat message follows on this phone: digits of any script are starred (numbers are
// not passed around at the table), a message of blanks only is no message, and no message is
// longer than the table's limit in characters as a reader counts them.
#include <cstddef>
#include <string>
#include <string_view>

namespace ludo::ingame {

inline constexpr std::size_t kChatMessageCharacters = 200;

// "room 42" -> "room **"; the text cut to kChatMessageCharacters. Empty for blanks only.
std::string ChatMessageText(std::string_view typed);

}  // namespace ludo::ingame
