// strings::ToShortner lives apart from the byte-level helpers of Strings.cpp: it is the one of
// them that needs ICU, and the programs that never shorten a name (ludo-server, ludoctl) then
// link no object that refers to ICU and do not load it.
#include "base/Strings.h"
#include "base/Unicode.h"

namespace ludo::strings {

std::string ToShortner(std::string_view text, size_t length) {
  const std::string_view trimmed = unicode::TrimWhiteSpace(text);
  if (unicode::CharacterCount(trimmed) < length) return std::string(trimmed);
  return std::string(unicode::FirstCharacters(trimmed, length)) + "...";
}

}  // namespace ludo::strings
