#pragma once
// Just enough UTF-8 for text entry: splitting into code points and counting them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ludo::engine::utf8 {

// Length in bytes of the code point starting with `lead` (1 for stray continuation bytes).
inline size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The code points of `text` as separate strings; a truncated sequence at the end is dropped.
inline std::vector<std::string_view> CodePoints(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceLength(static_cast<unsigned char>(text[i]));
    if (i + n > text.size()) break;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

inline size_t Count(std::string_view text) { return CodePoints(text).size(); }

// Removes the last code point.
inline void PopBack(std::string& text) {
  if (text.empty()) return;
  size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  text.erase(i);
}

}  // namespace ludo::engine::utf8
