#pragma once
// A pull reader over JSON text: records are read straight from the text, field by field, without
// building a tree first. Nesting is counted as it is entered, so a hostile text is refused at
// the limit instead of being recursed through.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Result.h"

#include "records/Types.h"

namespace ludo::records {

// Deepest nesting of arrays and objects accepted in a text.
inline constexpr int kMaxDepth = 25;

// Parses JSON text into an untyped value; refuses malformed text and nesting deeper than kMaxDepth.
Result<Json> ParseJson(std::string_view text);

class JsonCursor {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object, Invalid };

  struct Number {
    enum class Type { Integer, Unsigned, Float } type = Type::Integer;
    int64_t integer = 0;
    uint64_t unsigned_integer = 0;
    double floating = 0;
    std::string_view spelling;  // the number exactly as written
  };

  explicit JsonCursor(std::string_view text) : text_(text) {}

  // Kind of the next value (skips white space); Invalid when no value can start here.
  Kind Peek() {
    if (!error_.empty()) return Kind::Invalid;
    SkipWhiteSpace();
    if (pos_ >= text_.size()) return Kind::Invalid;
    switch (text_[pos_]) {
      case 'n': return Kind::Null;
      case 't':
      case 'f': return Kind::Bool;
      case '"': return Kind::String;
      case '[': return Kind::Array;
      case '{': return Kind::Object;
      case '-': return Kind::Number;
      default: return text_[pos_] >= '0' && text_[pos_] <= '9' ? Kind::Number : Kind::Invalid;
    }
  }

  bool ReadNull();
  bool ReadBool(bool& out);
  bool ReadNumber(Number& out);
  bool ReadString(std::string& out);

  // Objects: BeginObject, then NextKey until it returns false (the closing brace is consumed).
  bool BeginObject();
  bool NextKey(std::string_view& key);
  // Arrays: BeginArray, then NextElement until it returns false.
  bool BeginArray();
  bool NextElement();

  bool SkipValue();
  bool ReadAny(Json& out);
  // True when only white space remains.
  bool AtEnd();

  // Set by the first failure; later calls keep returning false.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  bool Fail(std::string_view what);

 private:
  void SkipWhiteSpace() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return;
      ++pos_;
    }
  }
  bool Enter();
  bool ReadKeyOrString(std::string& scratch, std::string_view& out);
  bool Next(char close);

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;
  std::string key_scratch_;
  // Per open container: its first member has not been read yet.
  bool first_[kMaxDepth + 2] = {};
};

}  // namespace ludo::records
