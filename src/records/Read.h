#pragma once
// Reading records from JSON: keys matched exactly, unknown keys skipped, absent keys keep the
// record's defaults, null numbers and booleans read as zero and false, enumerations by name or number.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/Result.h"
#include "records/Describe.h"
#include "records/Types.h"
#include "records/Write.h"

namespace ludo::records {

// Deepest nesting of arrays and objects accepted in a text.
inline constexpr int kMaxDepth = 25;

// Parses JSON text into an untyped value; refuses malformed text and nesting deeper than kMaxDepth.
Result<Json> ParseJson(std::string_view text);

namespace detail {

// Why a value could not be read; `where` collects the path from the innermost field outwards.
struct ReadFailure {
  std::string what;
  std::string where;
};

void Prepend(ReadFailure& failure, std::string_view part);
bool ReadBool(const Json& j, bool& out, ReadFailure& failure);
bool ReadInteger(const Json& j, int64_t min, int64_t max, int64_t& out, ReadFailure& failure);
bool ReadUnsigned(const Json& j, uint64_t& out, ReadFailure& failure);
bool ReadDouble(const Json& j, double& out, ReadFailure& failure);
bool ReadString(const Json& j, std::string& out, ReadFailure& failure);
bool ReadEnum(const Json& j, std::string_view type, const EnumMember* members, std::size_t count,
              int& out, ReadFailure& failure);
bool ReadStringMap(const Json& j, StringMap& out, ReadFailure& failure);
std::string_view KindName(const Json& j);

template <class T>
bool ReadValue(const Json& j, T& out, ReadFailure& failure);

template <class T>
struct FieldReader {
  std::string_view name;
  bool (*read)(const Json&, T&, ReadFailure&);
};

template <class T, std::size_t I>
bool ReadField(const Json& j, T& record, ReadFailure& failure) {
  constexpr auto field = std::get<I>(T::Fields());
  return ReadValue(j, record.*(field.member), failure);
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
bool ReadRecord(const Json& j, T& record, ReadFailure& failure) {
  if (j.is_null()) return true;  // a missing record keeps its defaults
  if (!j.is_object()) {
    failure.what = "expected an object for " + std::string(T::kRecordName) + ", found " + std::string(KindName(j));
    return false;
  }
  const auto& readers = FieldReaders<T>();
  for (const auto& [key, value] : j.template get_ref<const Json::object_t&>()) {
    for (const auto& reader : readers) {
      if (reader.name == key) {
        if (!reader.read(value, record, failure)) {
          Prepend(failure, reader.name);
          return false;
        }
        break;
      }
    }
  }
  return true;
}

template <class T>
bool ReadValue(const Json& j, T& out, ReadFailure& failure) {
  if constexpr (std::is_same_v<T, bool>) {
    return ReadBool(j, out, failure);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    int64_t v = 0;
    if (!ReadInteger(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), v, failure)) return false;
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_integral_v<T>) {
    uint64_t v = 0;
    if (!ReadUnsigned(j, v, failure)) return false;
    if (v > std::numeric_limits<T>::max()) {
      failure.what = "number out of range";
      return false;
    }
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    double v = 0;
    if (!ReadDouble(j, v, failure)) return false;
    out = static_cast<T>(v);
    return true;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReadString(j, out, failure);
  } else if constexpr (Enumeration<T>) {
    constexpr auto description = EnumDescriptionOf<T>();
    int v = 0;
    if (!ReadEnum(j, description.name, description.members.data(), description.members.size(), v, failure)) {
      return false;
    }
    out = static_cast<T>(v);
    return true;
  } else if constexpr (IsOptional<T>::value) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    out.emplace();
    return ReadValue(j, *out, failure);
  } else if constexpr (IsVector<T>::value) {
    out.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) {
      failure.what = "expected a list, found " + std::string(KindName(j));
      return false;
    }
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      if (!ReadValue(j[i], out[i], failure)) {
        Prepend(failure, "[" + std::to_string(i) + "]");
        return false;
      }
    }
    return true;
  } else if constexpr (std::is_same_v<T, StringMap>) {
    return ReadStringMap(j, out, failure);
  } else if constexpr (std::is_same_v<T, Json>) {
    out = j;
    return true;
  } else if constexpr (Record<T>) {
    return ReadRecord(j, out, failure);
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON form: declare it with LUDO_RECORD or LUDO_ENUM");
  }
}

Error ToError(std::string_view type, const ReadFailure& failure);

template <class T>
constexpr std::string_view TypeName() {
  if constexpr (Record<T>) {
    return T::kRecordName;
  } else if constexpr (IsVector<T>::value || IsOptional<T>::value) {
    return TypeName<typename T::value_type>();
  } else {
    return "value";
  }
}

}  // namespace detail

// Re-types an untyped value (an envelope's `Data`) as a record, list or dictionary. null gives
// the type's defaults; read into std::optional<T> to tell null apart.
template <class T>
Result<T> FromJson(const Json& value) {
  T out{};
  detail::ReadFailure failure;
  if (!detail::ReadValue(value, out, failure)) return detail::ToError(detail::TypeName<T>(), failure);
  return out;
}

template <class T>
Result<T> Retype(const Any& data) {
  return FromJson<T>(data);
}

// Reads message JSON text as a record, list or dictionary.
template <class T>
Result<T> ReadMessage(std::string_view text) {
  auto parsed = ParseJson(text);
  if (!parsed) return parsed.error();
  return FromJson<T>(*parsed);
}

// A record, list or dictionary as an untyped value, ready to travel as `Data`.
template <class T>
Json ToAny(const T& value) {
  if constexpr (std::is_same_v<T, Json>) {
    return value;
  } else {
    // Our own output is valid and bounded by the declarations, so this parse cannot fail.
    return Json::parse(WriteMessage(value), nullptr, false);
  }
}

// Masks the secret keys of any JSON text for logging; text that does not parse is not echoed.
std::string MaskSecrets(std::string_view json_text);

}  // namespace ludo::records
