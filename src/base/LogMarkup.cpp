#include "base/LogMarkup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "base/Strings.h"

namespace ludo::log {
namespace {

struct Rgb {
  int r, g, b;
};

struct NamedColor {
  std::string_view name;
  Rgb rgb;
};

// The colour names that tags use, with their usual web values.
constexpr NamedColor kNamedColors[] = {
    {"aqua", {0, 255, 255}},    {"black", {0, 0, 0}},           {"blue", {0, 0, 255}},
    {"brown", {165, 42, 42}},   {"cyan", {0, 255, 255}},        {"darkblue", {0, 0, 160}},
    {"fuchsia", {255, 0, 255}}, {"green", {0, 128, 0}},         {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},  {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
    {"magenta", {255, 0, 255}}, {"maroon", {128, 0, 0}},        {"navy", {0, 0, 128}},
    {"olive", {128, 128, 0}},   {"orange", {255, 165, 0}},      {"pink", {255, 192, 203}},
    {"purple", {128, 0, 128}},  {"red", {255, 0, 0}},           {"silver", {192, 192, 192}},
    {"teal", {0, 128, 128}},    {"white", {255, 255, 255}},     {"yellow", {255, 255, 0}},
};

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

std::optional<Rgb> ParseHex(std::string_view hex) {
  std::vector<int> digits;
  for (char c : hex) {
    auto d = HexDigit(c);
    if (!d) return std::nullopt;
    digits.push_back(*d);
  }
  if (digits.size() == 3 || digits.size() == 4) {  // #RGB(A): each digit doubled
    return Rgb{digits[0] * 17, digits[1] * 17, digits[2] * 17};
  }
  if (digits.size() == 6 || digits.size() == 8) {
    return Rgb{digits[0] * 16 + digits[1], digits[2] * 16 + digits[3], digits[4] * 16 + digits[5]};
  }
  return std::nullopt;
}

std::optional<Rgb> ParseColor(std::string_view color) {
  if (color.size() >= 2 && color.front() == '"' && color.back() == '"')
    color = color.substr(1, color.size() - 2);
  if (!color.empty() && color.front() == '#') return ParseHex(color.substr(1));
  const std::string lower = strings::ToLower(color);
  for (const NamedColor& named : kNamedColors) {
    if (named.name == lower) return named.rgb;
  }
  return std::nullopt;
}

// One piece of a message: text, an opening tag with its colour, or a closing tag.
struct Tag {
  enum class Kind { Open, Close } kind;
  std::string_view color;
  size_t length;  // bytes of the tag in the message
};

constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";
constexpr size_t kLongestColor = 24;

std::optional<Tag> TagAt(std::string_view text) {
  if (text.substr(0, kClose.size()) == kClose) return Tag{Tag::Kind::Close, {}, kClose.size()};
  if (text.substr(0, kOpen.size()) != kOpen) return std::nullopt;
  const size_t end = text.find('>', kOpen.size());
  if (end == std::string_view::npos || end == kOpen.size() || end - kOpen.size() > kLongestColor)
    return std::nullopt;
  std::string_view color = text.substr(kOpen.size(), end - kOpen.size());
  for (char c : color) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '#' && c != '"') return std::nullopt;
  }
  return Tag{Tag::Kind::Open, color, end + 1};
}

// Copies the text, showing control characters (but line breaks and tabs) as escapes. C1 controls
// count too: some terminals act on them in UTF-8.
void AppendVisible(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
      out += fmt::format("\\x{:02x}", c);
    } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Walks the message: text goes to `on_text`, tags to `on_tag`.
template <typename OnText, typename OnTag>
void Walk(std::string_view message, OnText on_text, OnTag on_tag) {
  size_t start = 0;
  for (size_t at = message.find('<'); at != std::string_view::npos; at = message.find('<', at + 1)) {
    auto tag = TagAt(message.substr(at));
    if (!tag) continue;
    on_text(message.substr(start, at - start));
    on_tag(*tag);
    at += tag->length - 1;
    start = at + 1;
  }
  on_text(message.substr(start));
}

}  // namespace

int NearestAnsiColor(std::string_view color) {
  const auto rgb = ParseColor(color);
  if (!rgb) return 0;
  // By hue and brightness rather than by distance in RGB, which takes pale and mid-tone colours
  // for greys: a terminal has six hues in a dim and a bright form, and four greys.
  const int high = std::max({rgb->r, rgb->g, rgb->b});
  const int low = std::min({rgb->r, rgb->g, rgb->b});
  const double value = high / 255.0;
  const double saturation = high == 0 ? 0 : static_cast<double>(high - low) / high;
  if (saturation < 0.3) {
    if (value < 0.25) return 30;  // black
    if (value < 0.6) return 90;   // dark grey
    if (value < 0.85) return 37;  // light grey
    return 97;                    // white
  }
  const double span = high - low;
  double hue;  // degrees
  if (high == rgb->r)
    hue = 60 * std::fmod((rgb->g - rgb->b) / span + 6, 6.0);
  else if (high == rgb->g)
    hue = 60 * ((rgb->b - rgb->r) / span + 2);
  else
    hue = 60 * ((rgb->r - rgb->g) / span + 4);
  // Red, yellow, green, cyan, blue, magenta at 0, 60, ... 300 degrees.
  static constexpr int kHueCodes[] = {1, 3, 2, 6, 4, 5};
  const int sector = static_cast<int>(std::lround(hue / 60)) % 6;
  return (value > 0.8 ? 90 : 30) + kHueCodes[sector];
}

std::string PlainText(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  Walk(
      message, [&](std::string_view text) { AppendVisible(out, text); }, [](const Tag&) {});
  return out;
}

std::string AnsiText(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 16);
  // The colour in force after each open tag (0: the terminal's own), so a closing tag returns to
  // the colour around it.
  std::vector<int> open;
  int shown = 0;
  auto show = [&](int code) {
    if (code == shown) return;
    out += fmt::format("\x1b[{}m", code == 0 ? 39 : code);
    shown = code;
  };
  Walk(
      message, [&](std::string_view text) { AppendVisible(out, text); },
      [&](const Tag& tag) {
        if (tag.kind == Tag::Kind::Open) {
          const int code = NearestAnsiColor(tag.color);
          open.push_back(code != 0 ? code : shown);
        } else if (!open.empty()) {
          open.pop_back();
        }
        show(open.empty() ? 0 : open.back());
      });
  show(0);
  return out;
}

bool TerminalWantsColor(bool stderr_is_terminal, const char* no_color, const char* term) {
  const bool no_color_set = no_color != nullptr && *no_color != '\0';
  const bool dumb = term != nullptr && std::string_view(term) == "dumb";
  return stderr_is_terminal && !no_color_set && !dumb;
}

}  // namespace ludo::log
