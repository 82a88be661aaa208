#pragma once
// Reading records from message JSON: keys matched exactly, unknown keys skipped, absent keys keep
// the record's defaults, null numbers and booleans read as zero and false, enumerations by name
// or number. Every failure is an Error value; nothing throws.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/Result.h"
#include "records/Describe.h"
#include "records/JsonCursor.h"
#include "records/Types.h"
#include "records/Write.h"

namespace ludo::records {

namespace detail {

// Why a valid JSON value does not fit the wanted type; `where` is the path to it.
struct ReadFailure {
  std::string what;
  std::string where;
};

void Prepend(ReadFailure& failure, std::string_view part);
bool WrongKind(JsonCursor& cursor, std::string_view expected, ReadFailure& failure);
bool ReadBool(JsonCursor& cursor, bool& out, ReadFailure& failure);
bool ReadInteger(JsonCursor& cursor, int64_t min, int64_t max, int64_t& out, ReadFailure& failure);
bool ReadUnsigned(JsonCursor& cursor, uint64_t max, uint64_t& out, ReadFailure& failure);
bool ReadDouble(JsonCursor& cursor, double& out, ReadFailure& failure);
bool ReadString(JsonCursor& cursor, std::string& out, ReadFailure& failure);
bool ReadEnum(JsonCursor& cursor, std::string_view type, const EnumMember* members, std::size_t count, int& out,
              ReadFailure& failure);
bool ReadStringMap(JsonCursor& cursor, StringMap& out, ReadFailure& failure);
Error ToError(std::string_view type, const JsonCursor& cursor, const ReadFailure& failure);

template <class T>
bool ReadValue(JsonCursor& cursor, T& out, ReadFailure& failure);

template <class T>
struct FieldReader {
  std::string_view name;
  bool (*read)(JsonCursor&, T&, ReadFailure&);
};

template <class T, std::size_t I>
bool ReadField(JsonCursor& cursor, T& record, ReadFailure& failure) {
  constexpr auto field = std::get<I>(T::Fields());
  return ReadValue(cursor, record.*(field.member), failure);
}

template <class T>
const auto& FieldReaders() {
  static const auto table = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<FieldReader<T>, sizeof...(I)>{
        FieldReader<T>{std::get<I>(T::Fields()).name, &ReadField<T, I>}...};
  }(std::make_index_sequence<std::tuple_size_v<decltype(T::Fields())>>{});
  return table;
}

template <Record T>
bool ReadRecord(JsonCursor& cursor, T& record, ReadFailure& failure) {
  const auto kind = cursor.Peek();
  if (kind == JsonCursor::Kind::Null) return cursor.ReadNull();  // a missing record keeps its defaults
  if (kind != JsonCursor::Kind::Object) return WrongKind(cursor, "an object for " + std::string(T::kRecordName), failure);
  if (!cursor.BeginObject()) return false;
  const auto& readers = FieldReaders<T>();
  std::string_view key;
  std::size_t expected = 0;  // keys usually arrive in declaration order: try the next field first
  while (cursor.NextKey(key)) {
    const FieldReader<T>* reader = nullptr;
    for (std::size_t n = 0; n < readers.size(); ++n) {
      const std::size_t index = (expected + n) % readers.size();
      if (readers[index].name == key) {
        reader = &readers[index];
        expected = index + 1;
        break;
      }
    }
    if (!reader) {
      if (!cursor.SkipValue()) return false;
      continue;
    }
    if (!reader->read(cursor, record, failure)) {
      Prepend(failure, reader->name);
      return false;
    }
  }
  return !cursor.failed();
}

template <class T>
bool ReadValue(JsonCursor& cursor, T& out, ReadFailure& failure) {
  if constexpr (std::is_same_v<T, bool>) {
    return ReadBool(cursor, out, failure);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    int64_t v = 0;
    if (!ReadInteger(cursor, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, failure)) {
      return false;
    }
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    uint64_t v = 0;
    if (!ReadUnsigned(cursor, std::numeric_limits<T>::max(), v, failure)) return false;
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    double v = 0;
    if (!ReadDouble(cursor, v, failure)) return false;
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReadString(cursor, out, failure);
  } else if constexpr (Enumeration<T>) {
    constexpr auto description = EnumDescriptionOf<T>();
    int v = 0;
    if (!ReadEnum(cursor, description.name, description.members.data(), description.members.size(), v, failure)) {
      return false;
    }
    out = static_cast<T>(v);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (cursor.Peek() == JsonCursor::Kind::Null) {
      out.reset();
      return cursor.ReadNull();
    }
    out.emplace();
    return ReadValue(cursor, *out, failure);
  } else if constexpr (IsVector<T>::value) {
    out.clear();
    const auto kind = cursor.Peek();
    if (kind == JsonCursor::Kind::Null) return cursor.ReadNull();
    if (kind != JsonCursor::Kind::Array) return WrongKind(cursor, "a list", failure);
    if (!cursor.BeginArray()) return false;
    while (cursor.NextElement()) {
      out.emplace_back();
      if (!ReadValue(cursor, out.back(), failure)) {
        Prepend(failure, "[" + std::to_string(out.size() - 1) + "]");
        return false;
      }
    }
    return !cursor.failed();
  } else if constexpr (std::is_same_v<T, StringMap>) {
    return ReadStringMap(cursor, out, failure);
  } else if constexpr (std::is_same_v<T, Json>) {
    return cursor.ReadAny(out);
  } else if constexpr (Record<T>) {
    return ReadRecord(cursor, out, failure);
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON form: declare it with LUDO_RECORD or LUDO_ENUM");
  }
}

template <class T>
constexpr std::string_view TypeName() {
  if constexpr (Record<T>) {
    return T::kRecordName;
  } else if constexpr (IsVector<T>::value || IsOptional<T>::value) {
    return TypeName<typename T::value_type>();
  } else if constexpr (std::is_same_v<T, StringMap>) {
    return "dictionary";
  } else {
    return "value";
  }
}

}  // namespace detail

// Reads message JSON text as a record, list or dictionary. null gives the type's defaults; read
// into std::optional<T> to tell null apart.
template <class T>
Result<T> ReadMessage(std::string_view text) {
  JsonCursor cursor(text);
  T out{};
  detail::ReadFailure failure;
  if (!detail::ReadValue(cursor, out, failure)) return detail::ToError(detail::TypeName<T>(), cursor, failure);
  if (!cursor.AtEnd()) {
    cursor.Fail("unexpected text after the value");
    return detail::ToError(detail::TypeName<T>(), cursor, failure);
  }
  return out;
}

// Re-types an untyped value (an envelope's `Data`) by writing it back to message JSON and reading
// that text as the wanted type.
template <class T>
Result<T> FromJson(const Json& value) {
  return ReadMessage<T>(WriteMessage(value));
}

template <class T>
Result<T> Retype(const Any& data) {
  return FromJson<T>(data);
}

// A record, list or dictionary as an untyped value, ready to travel as `Data`.
template <class T>
Json ToAny(const T& value) {
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else {
    auto parsed = ParseJson(WriteMessage(value));
    return parsed ? std::move(parsed).value() : Json();  // only a record nested past the limit fails
  }
}

// Masks the secret keys of any JSON text for logging; text that does not parse is not echoed.
std::string MaskSecrets(std::string_view json_text);

}  // namespace ludo::records
