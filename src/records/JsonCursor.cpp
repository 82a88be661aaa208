/*
 * Reads JSON by moving one position forward through the text. Each reader calls Peek to learn the
 * kind of the next value, then consumes it and leaves the position just behind it. Objects and
 * lists share Enter and Next, which keep the nesting depth and a flag per open container for its
 * first member. The first failure is stored in error_; from then on Peek reports Invalid and Next
 * returns false, so a caller may test for failure late. SkipValue and ReadAny recurse through
 * these same calls, and ParseJson adds the demand that nothing follows the value.
 */
#include "records/JsonCursor.h"

#include <charconv>
#include <cstring>

namespace ludo::records {

namespace {

// Writes one code point as one to four bytes: the lead byte holds the length and top bits, each
// later byte six more bits. 0xE9 takes the second branch and gives C3 A9. The caller has already
// replaced lone surrogates, and a joined pair reaches at most 0x10FFFF, so four bytes are enough.
void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Keeps only the first message, because later failures are usually consequences of it. The result
// is always false, so a reader can fail and return in one statement.
bool JsonCursor::Fail(std::string_view what) {
  if (error_.empty()) {
    error_ = "not valid JSON at offset " + std::to_string(pos_) + ": " + std::string(what);
  }
  return false;
}

bool JsonCursor::AtEnd() {
  SkipWhiteSpace();
  return pos_ >= text_.size();
}

bool JsonCursor::ReadNull() {
  // Peek judged by the first letter alone, so the whole word is compared here. Near the end of the
  // text substr returns fewer characters, which simply compare unequal.
  if (Peek() == Kind::Null && text_.substr(pos_, 4) == "null") {
    pos_ += 4;
    return true;
  }
  return Fail("expected null");
}

bool JsonCursor::ReadBool(bool& out) {
  if (Peek() == Kind::Bool) {
    if (text_.substr(pos_, 4) == "true") {
      pos_ += 4;
      out = true;
      return true;
    }
    if (text_.substr(pos_, 5) == "false") {
      pos_ += 5;
      out = false;
      return true;
    }
  }
  return Fail("expected true or false");
}

// Checks the JSON grammar by hand before converting, since from_chars would also take forms JSON
// forbids, such as leading zeros.
bool JsonCursor::ReadNumber(Number& out) {
  if (Peek() != Kind::Number) return Fail("expected a number");
  const std::size_t start = pos_;
  bool integral = true;
  if (text_[pos_] == '-') ++pos_;
  // A leading zero ends the integer part. For 012 only 0 is read, and the 12 left behind makes the
  // following Next or AtEnd check fail.
  if (pos_ < text_.size() && text_[pos_] == '0') {
    ++pos_;
  } else if (pos_ < text_.size() && IsDigit(text_[pos_])) {
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  } else {
    return Fail("malformed number");
  }
  if (pos_ < text_.size() && text_[pos_] == '.') {
    integral = false;
    ++pos_;
    if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return Fail("malformed number");
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  }
  if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    integral = false;
    ++pos_;
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return Fail("malformed number");
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  }
  // The spelling is a view into the source text, so it must not outlive that text.
  out.spelling = text_.substr(start, pos_ - start);
  const char* begin = text_.data() + start;
  const char* end = text_.data() + pos_;
  if (integral) {
    // Whole numbers try int64 first so that they stay exact. 9223372036854775808 is one too large
    // for it and becomes Unsigned below; a floating value is filled in for both types, so callers
    // may use it whatever the type.
    if (std::from_chars(begin, end, out.integer).ec == std::errc()) {
      out.type = Number::Type::Integer;
      out.floating = static_cast<double>(out.integer);
      return true;
    }
    if (*begin != '-' && std::from_chars(begin, end, out.unsigned_integer).ec == std::errc()) {
      out.type = Number::Type::Unsigned;
      out.floating = static_cast<double>(out.unsigned_integer);
      return true;
    }
  }
  // Beyond 64 bits, or with a fraction or exponent: a double (out-of-range values are refused).
  if (std::from_chars(begin, end, out.floating).ec != std::errc()) return Fail("number out of range");
  out.type = Number::Type::Float;
  return true;
}

// Returns a view either into the source text or into scratch, so the result is good only until
// scratch is next changed. Scratch is left untouched on the fast path.
bool JsonCursor::ReadKeyOrString(std::string& scratch, std::string_view& out) {
  if (Peek() != Kind::String) return Fail("expected a string");
  const std::size_t start = ++pos_;
  // Fast path: no escape before the closing quote, so the text is used in place.
  const char* begin = text_.data() + start;
  const std::size_t rest = text_.size() - start;
  const auto* quote = static_cast<const char*>(std::memchr(begin, '"', rest));
  // The search for a backslash stops at the first quote, so a short string does not cost a scan of
  // all the remaining text.
  const auto* escape = static_cast<const char*>(std::memchr(begin, '\\', quote ? static_cast<std::size_t>(quote - begin) : rest));
  if (quote && !escape) {
    out = std::string_view(begin, static_cast<std::size_t>(quote - begin));
    pos_ = start + out.size() + 1;
    return true;
  }
  // The slow path copies everything before the first escape in one go and continues from there.
  // With neither quote nor escape the position moves to the end, the loop is skipped and the
  // string is reported as unterminated.
  pos_ = escape ? start + static_cast<std::size_t>(escape - begin) : text_.size();
  scratch.assign(begin, pos_ - start);
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      out = scratch;
      return true;
    }
    if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
    if (c != '\\') {
      scratch.push_back(c);
      ++pos_;
      continue;
    }
    if (++pos_ >= text_.size()) break;
    const char e = text_[pos_++];
    switch (e) {
      case '"': scratch.push_back('"'); break;
      case '\\': scratch.push_back('\\'); break;
      case '/': scratch.push_back('/'); break;
      case 'b': scratch.push_back('\b'); break;
      case 'f': scratch.push_back('\f'); break;
      case 'n': scratch.push_back('\n'); break;
      case 'r': scratch.push_back('\r'); break;
      case 't': scratch.push_back('\t'); break;
      case 'u': {
        // Advances the position only when all four digits are valid, which lets the surrogate code
        // below rewind or report cleanly.
        auto hex4 = [&](uint32_t& v) {
          if (pos_ + 4 > text_.size()) return false;
          v = 0;
          for (int i = 0; i < 4; ++i) {
            const int h = HexValue(text_[pos_ + i]);
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
          }
          pos_ += 4;
          return true;
        };
        uint32_t code = 0;
        if (!hex4(code)) return Fail("malformed \\u escape");
        if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
          const std::size_t mark = pos_;
          pos_ += 2;
          uint32_t low = 0;
          if (hex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else {
            pos_ = mark;
            code = 0xFFFD;
          }
        } else if (code >= 0xD800 && code <= 0xDFFF) {
          code = 0xFFFD;  // a lone surrogate cannot be UTF-8
        }
        AppendUtf8(scratch, code);
        break;
      }
      default: return Fail("unknown escape in a string");
    }
  }
  return Fail("unterminated string");
}

bool JsonCursor::ReadString(std::string& out) {
  std::string_view view;
  if (!ReadKeyOrString(out, view)) return false;
  // On the slow path the view already points into out, and only the fast path needs the copy.
  if (view.data() != out.data()) out.assign(view.data(), view.size());
  return true;
}

// Expects the position on the opening bracket, where Peek left it. The limit is tested before the
// depth grows, so 25 levels are accepted and the 26th bracket is refused; this also keeps the
// index into first_ within the array.
bool JsonCursor::Enter() {
  if (depth_ >= kMaxDepth) {
    if (error_.empty()) error_ = "JSON nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  ++depth_;
  first_[depth_] = true;
  ++pos_;
  return true;
}

bool JsonCursor::BeginObject() {
  if (Peek() != Kind::Object) return Fail("expected an object");
  return Enter();
}

bool JsonCursor::BeginArray() {
  if (Peek() != Kind::Array) return Fail("expected a list");
  return Enter();
}

// Moves to the next member of the open container, or past its closing bracket.
bool JsonCursor::Next(char close) {
  // False means either that the container was closed or that reading failed, so loops must check
  // failed() afterwards.
  if (failed()) return false;
  SkipWhiteSpace();
  if (pos_ < text_.size() && text_[pos_] == close) {
    ++pos_;
    --depth_;
    return false;
  }
  // No comma is due before the first member. After a comma true is returned without looking
  // further, so the trailing comma in [1,] is caught when the caller tries to read a value and
  // meets the bracket.
  if (first_[depth_]) {
    first_[depth_] = false;
    return true;
  }
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
    return true;
  }
  return Fail(close == '}' ? "expected , or }" : "expected , or ]");
}

// The key may be a view into key_scratch_, which a later NextKey or a SkipValue over a string can
// overwrite. Copy it before reading a nested value if it is needed afterwards.
bool JsonCursor::NextKey(std::string_view& key) {
  if (!Next('}')) return false;
  if (!ReadKeyOrString(key_scratch_, key)) return false;
  SkipWhiteSpace();
  if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected :");
  ++pos_;
  return true;
}

bool JsonCursor::NextElement() { return Next(']'); }

// Skipped values pass through the normal readers, so malformed content and excess depth are
// refused here too.
bool JsonCursor::SkipValue() {
  switch (Peek()) {
    case Kind::Null: return ReadNull();
    case Kind::Bool: {
      bool b = false;
      return ReadBool(b);
    }
    case Kind::Number: {
      Number n;
      return ReadNumber(n);
    }
    case Kind::String: {
      std::string_view ignored;
      return ReadKeyOrString(key_scratch_, ignored);
    }
    case Kind::Array:
      if (!BeginArray()) return false;
      while (NextElement()) {
        if (!SkipValue()) return false;
      }
      return !failed();
    case Kind::Object: {
      if (!BeginObject()) return false;
      std::string_view key;
      while (NextKey(key)) {
        if (!SkipValue()) return false;
      }
      return !failed();
    }
    case Kind::Invalid: break;
  }
  return Fail("expected a value");
}

// Builds the value recursively, with the recursion bounded by the depth limit in Enter. On failure
// out may hold a partly filled value.
bool JsonCursor::ReadAny(Json& out) {
  switch (Peek()) {
    case Kind::Null:
      out = nullptr;
      return ReadNull();
    case Kind::Bool: {
      bool b = false;
      if (!ReadBool(b)) return false;
      out = b;
      return true;
    }
    case Kind::Number: {
      Number n;
      if (!ReadNumber(n)) return false;
      if (n.type == Number::Type::Integer) {
        out = n.integer;
      } else if (n.type == Number::Type::Unsigned) {
        out = n.unsigned_integer;
      } else {
        out = n.floating;
      }
      return true;
    }
    case Kind::String: {
      std::string s;
      if (!ReadString(s)) return false;
      out = std::move(s);
      return true;
    }
    case Kind::Array:
      out = Json::array();
      if (!BeginArray()) return false;
      while (NextElement()) {
        Json item;
        if (!ReadAny(item)) return false;
        out.push_back(std::move(item));
      }
      return !failed();
    case Kind::Object: {
      out = Json::object();
      if (!BeginObject()) return false;
      std::string_view key;
      while (NextKey(key)) {
        // The copy is needed because reading a nested object reuses the buffer behind key.
        std::string name(key);
        Json item;
        if (!ReadAny(item)) return false;
        out[name] = std::move(item);  // a repeated key keeps its last value
      }
      return !failed();
    }
    case Kind::Invalid: break;
  }
  return Fail("expected a value");
}

Result<Json> ParseJson(std::string_view text) {
  JsonCursor cursor(text);
  Json out;
  if (!cursor.ReadAny(out)) return Fail(cursor.error());
  // A complete value followed by more text is an error: "{} x" fails at offset 3, since AtEnd has
  // already skipped the space.
  if (!cursor.AtEnd()) {
    cursor.Fail("unexpected text after the value");
    return Fail(cursor.error());
  }
  return out;
}

}  // namespace ludo::records
