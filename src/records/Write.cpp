/*
 * Turns single values into JSON text by appending to a string the caller owns, so nested values
 * share one buffer. The templates in the header walk records and lists and call down to these
 * functions, and AppendJson recurses by itself through untyped values. Strings and keys pass
 * through AppendString, which does the escaping and UTF-8 repair. Masking is decided where a key
 * meets its value, since the value writers never see the key.
 */
#include "records/Write.h"

#include <array>
#include <charconv>
#include <cmath>

namespace ludo::records::detail {

namespace {

// Folds only ASCII letters and ignores the locale; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not valid.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
  // tests below.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  uint32_t min = 0;
  uint32_t code = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, min = 0x80, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, min = 0x800, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, min = 0x10000, code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  // Rejects what the lead byte alone cannot: E0 80 80 is overlong, ED A0 80 gives the surrogate
  // 0xD800, and F4 90 80 80 gives 0x110000.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

// Compares whole names, so "pin" is secret while "PinColor" stays readable.
bool IsSecretName(std::string_view name) {
  // Guid: the server-issued login identifier lets its holder reconnect as the user.
  static constexpr std::array<std::string_view, 7> kSecrets{"Pin",    "Otp",        "CurrentPin", "NewPin",
                                                            "OldPin", "ConfirmPin", "Guid"};
  for (auto secret : kSecrets) {
    if (EqualsIgnoreCase(name, secret)) return true;
  }
  return false;
}

void AppendString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    // Copy the longest run that needs no escaping in one go.
    std::size_t run = i;
    while (run < text.size()) {
      const auto b = static_cast<unsigned char>(text[run]);
      if (b < 0x20 || b == '"' || b == '\\' || b >= 0x80) break;
      ++run;
    }
    out.append(text.data() + i, run - i);
    i = run;
    if (i >= text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        out.append("\xEF\xBF\xBD");  // invalid byte: U+FFFD keeps the output readable JSON
        // Advances one byte only, so valid text right after a bad byte is kept; a cut-off E2 82
        // yields two replacement characters.
        ++i;
      } else {
        out.append(text.data() + i, length);
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      default:
        out.append("\\u00");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
    ++i;
  }
  out.push_back('"');
}

void AppendInteger(std::string& out, int64_t value) {
  // A 64-bit integer needs at most 20 characters, so the conversion cannot run out of room and ec
  // goes unchecked.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void AppendUnsigned(std::string& out, uint64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void AppendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");  // JSON has no NaN or infinity; null reads back as 0
    return;
  }
  char buffer[32];
  // Gives the shortest text that restores the same double, whatever the locale; a whole number has
  // no decimal point, so 5.0 is written as 5.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void AppendStringMap(std::string& out, const StringMap& map, const WriteOptions& options) {
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : map.entries()) {
    if (!first) out.push_back(',');
    first = false;
    AppendString(out, key);
    out.push_back(':');
    // A missing entry is null in property JSON too, unlike a missing Text field of a record, which
    // becomes "" there.
    if (!value) {
      out.append("null");
    } else if (options.mask_secrets && !value->empty() && IsSecretName(key)) {
      // kMask already contains its quotes; AppendString would escape them.
      out.append(kMask);
    } else {
      AppendString(out, *value);
    }
  }
  out.push_back('}');
}

void AppendJson(std::string& out, const Json& value, const WriteOptions& options) {
  switch (value.type()) {
    case Json::value_t::null:
    // Discarded and binary values have no JSON form, so null keeps the surrounding text parseable.
    case Json::value_t::discarded:
    case Json::value_t::binary:
      out.append("null");
      return;
    case Json::value_t::boolean:
      out.append(value.get<bool>() ? "true" : "false");
      return;
    case Json::value_t::number_integer:
      AppendInteger(out, value.get<int64_t>());
      return;
    case Json::value_t::number_unsigned:
      AppendUnsigned(out, value.get<uint64_t>());
      return;
    case Json::value_t::number_float:
      AppendDouble(out, value.get<double>());
      return;
    case Json::value_t::string:
      AppendString(out, value.get_ref<const std::string&>());
      return;
    case Json::value_t::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& item : value) {
        if (!first) out.push_back(',');
        first = false;
        // Passing the options down lets masking reach objects nested inside lists.
        AppendJson(out, item, options);
      }
      out.push_back(']');
      return;
    }
    case Json::value_t::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [key, item] : value.get_ref<const Json::object_t&>()) {
        if (!first) out.push_back(',');
        first = false;
        AppendString(out, key);
        out.push_back(':');
        // Numbers count as well, since untyped data may hold a code without quotes: {"Otp":1234}
        // is logged as {"Otp":"***"}. An empty string stays visible, which shows that nothing was
        // set.
        const bool secret = (item.is_string() && !item.get_ref<const std::string&>().empty()) ||
                            item.is_number();
        if (options.mask_secrets && secret && IsSecretName(key)) {
          out.append(kMask);
        } else {
          AppendJson(out, item, options);
        }
      }
      out.push_back('}');
      return;
    }
  }
}

}  // namespace ludo::records::detail
