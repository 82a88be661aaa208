/*
 * Prepares a chat message: digits are starred first, then the masked text, still untrimmed, is cut
 * to the limit.
 */
#include "ingame/chat/ChatText.h"

#include "base/Unicode.h"

namespace ludo::ingame {

std::string ChatMessageText(std::string_view typed) {
  if (unicode::TrimWhiteSpace(typed).empty()) return {};
  const std::string masked = unicode::MaskDecimalDigits(typed, "*");
  return std::string(unicode::FirstCharacters(masked, kChatMessageCharacters));
}

}  // namespace ludo::ingame
