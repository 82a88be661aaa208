#pragma once
// Writing records as JSON text, straight from their declarations (no intermediate tree).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "records/Describe.h"
#include "records/Types.h"

namespace ludo::records {

// Message JSON goes everywhere; property JSON only into room and player properties.
enum class Encoding { Message, Property };

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

struct WriteOptions {
  Encoding encoding = Encoding::Message;
  bool mask_secrets = false;  // log form: secret fields show "***"
};

// Field and key names whose values never reach a log: PINs, one-time passwords, the login Guid.
bool IsSecretName(std::string_view name);

void AppendString(std::string& out, std::string_view text);  // quoted and escaped, valid UTF-8
void AppendInteger(std::string& out, int64_t value);
void AppendUnsigned(std::string& out, uint64_t value);
void AppendDouble(std::string& out, double value);  // shortest text that reads back the same
void AppendJson(std::string& out, const Json& value, const WriteOptions& options);
void AppendStringMap(std::string& out, const StringMap& map, const WriteOptions& options);
inline constexpr std::string_view kMask = "\"***\"";

template <class T>
void AppendValue(std::string& out, const T& value, const WriteOptions& options);

template <class T>
bool HasSecretValue(const T& value) {
  if constexpr (std::is_same_v<T, Text>) {
    return value && !value->empty();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return !value.empty();
  } else {
    return false;
  }
}

template <Record T>
void AppendRecord(std::string& out, const T& record, const WriteOptions& options) {
  out.push_back('{');
  [[maybe_unused]] bool first = true;
  std::apply(
      [&](const auto&... field) {
        [[maybe_unused]] auto one = [&](const auto& f) {
          if (!first) out.push_back(',');
          first = false;
          out.push_back('"');  // field names are plain identifiers: nothing to escape
          out.append(f.name);
          out.append("\":", 2);
          const auto& member = record.*(f.member);
          if (options.mask_secrets && HasSecretValue(member) && IsSecretName(f.name)) {
            out.append(kMask);
          } else {
            AppendValue(out, member, options);
          }
        };
        (one(field), ...);
      },
      T::Fields());
  out.push_back('}');
}

template <class T>
void AppendValue(std::string& out, const T& value, const WriteOptions& options) {
  if constexpr (std::is_same_v<T, bool>) {
    out.append(value ? "true" : "false");
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    AppendInteger(out, value);
  } else if constexpr (std::is_integral_v<T>) {
    AppendUnsigned(out, value);
  } else if constexpr (std::is_floating_point_v<T>) {
    AppendDouble(out, static_cast<double>(value));
  } else if constexpr (std::is_same_v<T, std::string>) {
    AppendString(out, value);
  } else if constexpr (Enumeration<T>) {
    const auto name = EnumName(value);
    if (options.encoding == Encoding::Message && !name.empty()) {
      AppendString(out, name);
    } else {
      AppendInteger(out, static_cast<int>(value));  // property JSON, or a value without a name
    }
  } else if constexpr (IsOptional<T>::value) {
    using Inner = typename T::value_type;
    if (value) {
      AppendValue(out, *value, options);
    } else if (options.encoding == Encoding::Property && std::is_same_v<Inner, std::string>) {
      out.append("\"\"");
    } else if (options.encoding == Encoding::Property && IsVector<Inner>::value) {
      out.append("[]");
    } else {
      out.append("null");
    }
  } else if constexpr (IsVector<T>::value) {
    out.push_back('[');
    bool first = true;
    for (const auto& item : value) {
      if (!first) out.push_back(',');
      first = false;
      AppendValue(out, item, options);
    }
    out.push_back(']');
  } else if constexpr (std::is_same_v<T, StringMap>) {
    AppendStringMap(out, value, options);
  } else if constexpr (std::is_same_v<T, Json>) {
    AppendJson(out, value, options);
  } else if constexpr (Record<T>) {
    AppendRecord(out, value, options);
  } else {
    static_assert(sizeof(T) == 0, "type has no JSON form: declare it with LUDO_RECORD or LUDO_ENUM");
  }
}

}  // namespace detail

// A record, list, dictionary or JSON value as message JSON text.
template <class T>
std::string WriteMessage(const T& value) {
  std::string out;
  out.reserve(1024);
  detail::AppendValue(out, value, {Encoding::Message, false});
  return out;
}

// A record as property JSON: declaration order, enumerations as numbers, missing strings "".
template <class T>
std::string WriteProperty(const T& value) {
  std::string out;
  out.reserve(1024);
  detail::AppendValue(out, value, {Encoding::Property, false});
  return out;
}

// Message JSON with PINs and one-time passwords replaced by "***": the only form that may be logged.
template <class T>
std::string ToLogText(const T& value) {
  std::string out;
  detail::AppendValue(out, value, {Encoding::Message, true});
  return out;
}

}  // namespace ludo::records
