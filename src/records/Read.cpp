/*
 * Converts the JSON value under the cursor into a C++ value and is lenient about how it was
 * written: null becomes false, zero, empty text or an empty map, and numbers and booleans may
 * arrive as text. Failures take two routes. Malformed JSON is recorded in the cursor, while a
 * well-formed value that does not fit is described in ReadFailure, with Prepend adding the path as
 * the calls return. ToError joins both into one message.
 */
#include "records/Read.h"

#include <charconv>
#include <cmath>

namespace ludo::records {

namespace detail {

namespace {

std::string_view KindName(JsonCursor::Kind kind) {
  switch (kind) {
    case JsonCursor::Kind::Null: return "null";
    case JsonCursor::Kind::Bool: return "a boolean";
    case JsonCursor::Kind::Number: return "a number";
    case JsonCursor::Kind::String: return "a string";
    case JsonCursor::Kind::Array: return "a list";
    case JsonCursor::Kind::Object: return "an object";
    case JsonCursor::Kind::Invalid: break;
  }
  return "no value";
}

// The whole text must be used up, so "12a" and "12 " are refused, as is a leading space or plus
// sign. The output may already have been changed when this returns false.
template <class T>
bool ParseNumberText(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && ptr == end;
}

bool InvalidText(std::string_view expected, const std::string& text, ReadFailure& failure) {
  failure.what = "expected " + std::string(expected) + ", found the text \"" + text + "\"";
  return false;
}

}  // namespace

// Builds the path from the inside out. Starting from "Bet", adding "[2]" gives "[2].Bet", and
// adding "Players" gives "Players[2].Bet"; an index gets no dot in front of it.
void Prepend(ReadFailure& failure, std::string_view part) {
  if (failure.where.empty()) {
    failure.where = std::string(part);
  } else if (failure.where.front() == '[') {
    failure.where = std::string(part) + failure.where;
  } else {
    failure.where = std::string(part) + "." + failure.where;
  }
}

bool WrongKind(JsonCursor& cursor, std::string_view expected, ReadFailure& failure) {
  const auto kind = cursor.Peek();
  // No readable value is a fault of the text itself, so it goes to the cursor. If the cursor had
  // failed before, its first error stays.
  if (kind == JsonCursor::Kind::Invalid) return cursor.Fail("expected a value");
  failure.what = "expected " + std::string(expected) + ", found " + std::string(KindName(kind));
  return false;
}

// Any number other than zero counts as true. Text is accepted in four exact spellings only, so "1"
// and "TRUE" are refused although the number 1 is accepted.
bool ReadBool(JsonCursor& cursor, bool& out, ReadFailure& failure) {
  switch (cursor.Peek()) {
    case JsonCursor::Kind::Null: out = false; return cursor.ReadNull();
    case JsonCursor::Kind::Bool: return cursor.ReadBool(out);
    case JsonCursor::Kind::Number: {
      JsonCursor::Number n;
      if (!cursor.ReadNumber(n)) return false;
      out = n.floating != 0;
      return true;
    }
    case JsonCursor::Kind::String: {
      std::string s;
      if (!cursor.ReadString(s)) return false;
      if (s == "true" || s == "True") {
        out = true;
      } else if (s == "false" || s == "False") {
        out = false;
      } else {
        return InvalidText("a boolean", s, failure);
      }
      return true;
    }
    default: return WrongKind(cursor, "a boolean", failure);
  }
}

// Numbers and text both end at the bounds check at the bottom. The output may have been written
// before a failure, so use it only when the result is true.
bool ReadInteger(JsonCursor& cursor, int64_t min, int64_t max, int64_t& out, ReadFailure& failure) {
  switch (cursor.Peek()) {
    case JsonCursor::Kind::Null: out = 0; return cursor.ReadNull();
    case JsonCursor::Kind::Number: {
      JsonCursor::Number n;
      if (!cursor.ReadNumber(n)) return false;
      if (n.type == JsonCursor::Number::Type::Integer) {
        out = n.integer;
      } else if (n.type == JsonCursor::Number::Type::Float && std::trunc(n.floating) == n.floating &&
                 n.floating >= static_cast<double>(min) && n.floating <= static_cast<double>(max)) {
        // Numbers with an exponent arrive here too: 1e3 is a Float and becomes 1000.
        out = static_cast<int64_t>(n.floating);  // 10.0 is a whole number
      } else if (n.type == JsonCursor::Number::Type::Float && std::trunc(n.floating) != n.floating) {
        // 10.5 is refused rather than silently cut to 10.
        failure.what = "expected a whole number, found " + std::string(n.spelling);
        return false;
      } else {
        // An Unsigned number lands here because the cursor uses that type only for values too
        // large for int64.
        failure.what = "number out of range: " + std::string(n.spelling);
        return false;
      }
      break;
    }
    case JsonCursor::Kind::String: {
      std::string s;
      if (!cursor.ReadString(s)) return false;
      // Text is stricter than a number: "10.0" is refused, because parsing stops at the dot.
      if (!ParseNumberText(s, out)) return InvalidText("a whole number", s, failure);
      break;
    }
    default: return WrongKind(cursor, "a whole number", failure);
  }
  if (out < min || out > max) {
    failure.what = "number out of range: " + std::to_string(out);
    return false;
  }
  return true;
}

// Numbers are handled apart from ReadInteger so that values above the int64 maximum can be read.
// Null and text still go through ReadInteger, so text ends at that maximum. The number 10.0 is
// refused here, though ReadInteger takes it.
bool ReadUnsigned(JsonCursor& cursor, uint64_t max, uint64_t& out, ReadFailure& failure) {
  if (cursor.Peek() == JsonCursor::Kind::Number) {
    JsonCursor::Number n;
    if (!cursor.ReadNumber(n)) return false;
    if (n.type == JsonCursor::Number::Type::Unsigned || (n.type == JsonCursor::Number::Type::Integer && n.integer >= 0)) {
      out = n.type == JsonCursor::Number::Type::Unsigned ? n.unsigned_integer : static_cast<uint64_t>(n.integer);
      if (out <= max) return true;
    }
    failure.what = "expected a whole number from 0 to " + std::to_string(max) + ", found " + std::string(n.spelling);
    return false;
  }
  int64_t v = 0;
  if (!ReadInteger(cursor, 0, std::numeric_limits<int64_t>::max(), v, failure)) return false;
  out = static_cast<uint64_t>(v);
  if (out > max) {
    failure.what = "number out of range: " + std::to_string(out);
    return false;
  }
  return true;
}

bool ReadDouble(JsonCursor& cursor, double& out, ReadFailure& failure) {
  switch (cursor.Peek()) {
    case JsonCursor::Kind::Null: out = 0; return cursor.ReadNull();
    case JsonCursor::Kind::Number: {
      JsonCursor::Number n;
      if (!cursor.ReadNumber(n)) return false;
      out = n.floating;
      return true;
    }
    case JsonCursor::Kind::String: {
      std::string s;
      if (!cursor.ReadString(s)) return false;
      // from_chars accepts words such as "inf" and "nan", so the result must also be finite.
      if (!ParseNumberText(s, out) || !std::isfinite(out)) return InvalidText("a number", s, failure);
      return true;
    }
    default: return WrongKind(cursor, "a number", failure);
  }
}

bool ReadString(JsonCursor& cursor, std::string& out, ReadFailure& failure) {
  switch (cursor.Peek()) {
    case JsonCursor::Kind::Null: out.clear(); return cursor.ReadNull();
    case JsonCursor::Kind::String: return cursor.ReadString(out);
    case JsonCursor::Kind::Bool: {
      bool b = false;
      if (!cursor.ReadBool(b)) return false;
      // The capitalised spellings are among those ReadBool accepts, so the text can be read back
      // as a boolean.
      out = b ? "True" : "False";
      return true;
    }
    case JsonCursor::Kind::Number: {
      // A number where text is expected keeps its spelling ("Coins": 10 gives "10").
      JsonCursor::Number n;
      if (!cursor.ReadNumber(n)) return false;
      out.assign(n.spelling);
      return true;
    }
    default: return WrongKind(cursor, "a string", failure);
  }
}

// Text is matched against the member names first, with exact case, and then tried as a number. A
// number is not compared with the members, so the caller can receive a value that none of them
// has.
bool ReadEnum(JsonCursor& cursor, std::string_view type, const EnumMember* members, std::size_t count, int& out,
              ReadFailure& failure) {
  if (cursor.Peek() == JsonCursor::Kind::String) {
    std::string name;
    if (!cursor.ReadString(name)) return false;
    for (std::size_t i = 0; i < count; ++i) {
      if (members[i].name == name) {
        out = members[i].value;
        return true;
      }
    }
    if (ParseNumberText(name, out)) return true;
    failure.what = "\"" + name + "\" is not a " + std::string(type);
    return false;
  }
  int64_t number = 0;
  if (!ReadInteger(cursor, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number, failure)) {
    // An empty description means the cursor itself failed; its error is then the one to report, so
    // nothing is added.
    if (!failure.what.empty()) failure.what = "expected a " + std::string(type) + " name or number: " + failure.what;
    return false;
  }
  out = static_cast<int>(number);
  return true;
}

bool ReadStringMap(JsonCursor& cursor, StringMap& out, ReadFailure& failure) {
  // Cleared first, so entries from an earlier use do not survive and null gives an empty map.
  out = StringMap();
  const auto kind = cursor.Peek();
  if (kind == JsonCursor::Kind::Null) return cursor.ReadNull();
  if (kind != JsonCursor::Kind::Object) return WrongKind(cursor, "a dictionary", failure);
  if (!cursor.BeginObject()) return false;
  std::string_view key_view;
  while (cursor.NextKey(key_view)) {
    std::string key(key_view);
    // Null is handled before ReadString, which would turn it into empty text; nullopt keeps the
    // two apart.
    if (cursor.Peek() == JsonCursor::Kind::Null) {
      if (!cursor.ReadNull()) return false;
      out.Set(key, std::nullopt);
      continue;
    }
    std::string text;
    if (!ReadString(cursor, text, failure)) {
      Prepend(failure, key);
      return false;
    }
    out.Set(key, std::move(text));
  }
  // NextKey also returns false on malformed text, so the end of the loop alone does not prove
  // success.
  return !cursor.failed();
}

Error ToError(std::string_view type, const JsonCursor& cursor, const ReadFailure& failure) {
  std::string message = "cannot read " + std::string(type);
  // The cursor's error comes first because ReadFailure may be empty when the text is malformed.
  // Otherwise a path of "Players[0].Rank" yields "cannot read", the type, "at Players[0].Rank" and
  // the reason.
  if (cursor.failed()) return Fail(message + ": " + cursor.error());
  if (!failure.where.empty()) message += " at " + failure.where;
  return Fail(message + ": " + failure.what);
}

}  // namespace detail

std::string MaskSecrets(std::string_view json_text) {
  auto parsed = ParseJson(json_text);
  // Text that cannot be parsed is replaced by its byte count, so none of its content reaches the
  // result.
  if (!parsed) return "<unreadable JSON, " + std::to_string(json_text.size()) + " bytes>";
  std::string out;
  detail::AppendJson(out, *parsed, {Encoding::Message, true});
  return out;
}

}  // namespace ludo::records
