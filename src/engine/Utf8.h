#pragma once
// Just enough UTF-8 for filtering typed text code point by code point. Measuring and cutting text
// goes by characters as a reader sees them: base/Unicode.h.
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

}  // namespace ludo::engine::utf8
