#pragma once
// A cheap pre-check run before parsing text from the network: refuses nesting deeper than `limit`
// so no parser or writer ever recurses on hostile input.
#include <cstddef>
#include <string_view>

namespace ludo::server {

inline bool WithinJsonDepth(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') in_string = true;
    else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace ludo::server
