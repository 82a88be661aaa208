#include "platform_headless/EstimatingTextMeasurer.h"

#include <algorithm>
#include <vector>

namespace ludo::platform::headless {
namespace {

constexpr float kLineHeight = 1.3f;

// Decodes one UTF-8 code point at `i` (advancing it); malformed bytes count as one character.
char32_t NextCodePoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
  size_t start = i++;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return byte(start);
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

// Advance in ems of one code point.
float Advance(char32_t cp) {
  if (cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F)) return 0;  // joiners and selectors
  if (cp >= 0x0900 && cp <= 0x097F) {
    // Devanagari: vowel signs and the virama combine with the consonant before them.
    bool combining = (cp >= 0x093A && cp <= 0x094F) || (cp >= 0x0900 && cp <= 0x0903) || cp == 0x0962 || cp == 0x0963;
    return combining ? 0.1f : 0.6f;
  }
  if (cp >= 0x1F000 || (cp >= 0x2600 && cp <= 0x27BF)) return 1.2f;  // emoji
  if (cp >= 0x2E80) return 1.0f;                                       // CJK and wide forms
  if (cp >= 'A' && cp <= 'Z') return 0.65f;
  if (cp == ' ') return 0.28f;
  return 0.52f;
}

}  // namespace

engine::Vec2 EstimatingTextMeasurer::Measure(const std::string& text, const engine::TextStyle& style,
                                             float max_width) {
  const float em = style.size * (style.bold ? 1.05f : 1.0f);
  const bool wrap = style.wrap && max_width > 0;
  float widest = 0, line = 0, word = 0;
  int lines = 1;
  auto break_line = [&] {
    widest = std::max(widest, line);
    line = 0;
    ++lines;
  };
  for (size_t i = 0; i < text.size();) {
    char32_t cp = NextCodePoint(text, i);
    if (cp == '\n') {
      line += word;
      word = 0;
      break_line();
      continue;
    }
    float advance = Advance(cp) * em;
    if (cp == ' ') {
      line += word;
      word = 0;
      if (wrap && line + advance > max_width) {
        break_line();
        continue;  // the space at a line end takes no room
      }
      line += advance;
      continue;
    }
    word += advance;
    if (wrap && line > 0 && line + word > max_width) break_line();
  }
  line += word;
  widest = std::max(widest, line);
  if (wrap) widest = std::min(widest, max_width);
  return {widest, lines * em * kLineHeight};
}

}  // namespace ludo::platform::headless
