/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time, through a
 * 24-bit value. Encoding cannot be refused, while decoding returns an error at the first rule
 * broken and hands out no partial result. Both directions derive from one alphabet string, so they
 * cannot disagree about a character's value.
 */
#include "envelope/Base64.h"

#include <array>
#include <cstdint>

namespace ludo::envelope {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverts the alphabet at compile time; -1 marks bytes outside it, including '=', which the
// decoder has to handle before looking here.
constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // The step through unsigned char keeps bytes above 0x7F from being sign-extended and flooding
  // the upper bits of the group.
  auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    // "Man" is 0x4D614E, which splits into 19, 22, 5 and 46 and gives "TWFu".
    std::uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += kAlphabet[v & 63];
  }
  std::size_t rest = bytes.size() - i;
  // One left-over byte fills two characters, two fill three: "M" becomes "TQ==" and "Ma" becomes
  // "TWE=". With nothing left over no padding is written.
  if (rest == 1) {
    std::uint32_t v = byte(i) << 16;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += "==";
  } else if (rest == 2) {
    std::uint32_t v = byte(i) << 16 | byte(i + 1) << 8;
    out += kAlphabet[v >> 18 & 63];
    out += kAlphabet[v >> 12 & 63];
    out += kAlphabet[v >> 6 & 63];
    out += '=';
  }
  return out;
}

// Empty text passes the length check, skips the loop and decodes to an empty string.
Result<std::string> Base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return Fail("not Base64: length is not a multiple of 4");
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = (text.size() >= 2 && text[text.size() - 2] == '=') ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      std::int8_t d;
      // Padding counts only in the closing positions of the last group. In "A===" the padding is
      // 2, so the '=' at k = 1 falls through to the table and is refused.
      if (c == '=' && last && k >= 4 - padding) {
        d = 0;
      } else {
        d = kDecode[static_cast<unsigned char>(c)];
        if (d < 0) return Fail("not Base64: unexpected character");
      }
      v = v << 6 | static_cast<std::uint32_t>(d);
    }
    // "TQ==" gives v = 0x4D0000, and with a padding of 2 only the top byte, "M", is written.
    // "TR==" gives 0x4D1000, whose set low bits make the check below refuse it.
    out += static_cast<char>(v >> 16 & 0xFF);
    if (!last || padding < 2) out += static_cast<char>(v >> 8 & 0xFF);
    if (!last || padding < 1) out += static_cast<char>(v & 0xFF);
    // Bits hidden under the padding must be zero, or two texts would decode to the same bytes.
    if (last && ((padding == 1 && (v & 0xFF) != 0) || (padding == 2 && (v & 0xFFFF) != 0)))
      return Fail("not Base64: non-zero bits under the padding");
  }
  return out;
}

}  // namespace ludo::envelope
