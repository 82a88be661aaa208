/*
 * Parses hex colour text into float channels, giving the default white for malformed input.
 */
#include <cstdlib>

#include "engine/DrawList.h"

namespace ludo::engine {

Color Color::FromHex(const std::string& hex) {
  std::string digits = hex;
  if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
  if (digits.size() != 6 && digits.size() != 8) return {};
  // Checked up front because strtoul would silently stop at a bad digit.
  for (char c : digits) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!ok) return {};
  }
  // Two digits make one channel: "80" is 128 / 255, about 0.502.
  auto byte = [&](size_t at) { return static_cast<float>(std::strtoul(digits.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
  Color c{byte(0), byte(2), byte(4), 1};
  if (digits.size() == 8) c.a = byte(6);
  return c;
}

}  // namespace ludo::engine
