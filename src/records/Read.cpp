#include "records/Read.h"

#include <charconv>
#include <cmath>

namespace ludo::records {

namespace {

// The tree builder of the JSON library, stopped as soon as nesting passes kMaxDepth: a hostile
// text cannot make us build (or later recurse through) an arbitrarily deep tree.
class DepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<Json>;
  explicit DepthLimitedBuilder(Json& root) : Base(root, false) {}

  bool start_object(std::size_t elements) { return Enter() && Base::start_object(elements); }
  bool start_array(std::size_t elements) { return Enter() && Base::start_array(elements); }
  bool end_object() {
    --depth_;
    return Base::end_object();
  }
  bool end_array() {
    --depth_;
    return Base::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/, const Exception& ex) {
    message_ = ex.what();
    return false;
  }

  bool too_deep() const { return too_deep_; }
  const std::string& message() const { return message_; }

 private:
  bool Enter() {
    if (++depth_ > kMaxDepth) {
      too_deep_ = true;
      return false;
    }
    return true;
  }
  int depth_ = 0;
  bool too_deep_ = false;
  std::string message_;
};

template <class T>
bool ParseNumberText(const std::string& text, T& out) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

Result<Json> ParseJson(std::string_view text) {
  Json root;
  DepthLimitedBuilder builder(root);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true);
  if (builder.too_deep()) {
    return Fail("JSON nested deeper than " + std::to_string(kMaxDepth) + " levels");
  }
  if (!ok) {
    std::string message = builder.message();
    return Fail(message.empty() ? std::string("not valid JSON") : "not valid JSON: " + message);
  }
  return root;
}

namespace detail {

std::string_view KindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

void Prepend(ReadFailure& failure, std::string_view part) {
  if (failure.where.empty()) {
    failure.where = std::string(part);
  } else if (failure.where.front() == '[') {
    failure.where = std::string(part) + failure.where;
  } else {
    failure.where = std::string(part) + "." + failure.where;
  }
}

bool ReadBool(const Json& j, bool& out, ReadFailure& failure) {
  switch (j.type()) {
    case Json::value_t::null: out = false; return true;
    case Json::value_t::boolean: out = j.get<bool>(); return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: out = j.get<int64_t>() != 0; return true;
    case Json::value_t::string: {
      const auto& s = j.get_ref<const std::string&>();
      if (s == "true" || s == "True") {
        out = true;
        return true;
      }
      if (s == "false" || s == "False") {
        out = false;
        return true;
      }
      break;
    }
    default: break;
  }
  failure.what = "expected a boolean, found " + std::string(KindName(j));
  return false;
}

bool ReadInteger(const Json& j, int64_t min, int64_t max, int64_t& out, ReadFailure& failure) {
  switch (j.type()) {
    case Json::value_t::null: out = 0; return true;
    case Json::value_t::number_integer: out = j.get<int64_t>(); break;
    case Json::value_t::number_unsigned: {
      const auto u = j.get<uint64_t>();
      if (u > static_cast<uint64_t>(max)) {
        failure.what = "number out of range";
        return false;
      }
      out = static_cast<int64_t>(u);
      break;
    }
    case Json::value_t::number_float: {
      // 10.0 is a whole number; 10.5 is refused rather than silently cut to 10.
      const double d = j.get<double>();
      if (std::trunc(d) != d || d < static_cast<double>(min) || d > static_cast<double>(max)) {
        failure.what = "expected a whole number in range";
        return false;
      }
      out = static_cast<int64_t>(d);
      return true;
    }
    case Json::value_t::string:
      if (!ParseNumberText(j.get_ref<const std::string&>(), out)) {
        failure.what = "expected a whole number, found the text \"" + j.get<std::string>() + "\"";
        return false;
      }
      break;
    default:
      failure.what = "expected a whole number, found " + std::string(KindName(j));
      return false;
  }
  if (out < min || out > max) {
    failure.what = "number out of range";
    return false;
  }
  return true;
}

bool ReadUnsigned(const Json& j, uint64_t& out, ReadFailure& failure) {
  int64_t v = 0;
  if (j.is_number_unsigned()) {
    out = j.get<uint64_t>();
    return true;
  }
  if (!ReadInteger(j, 0, std::numeric_limits<int64_t>::max(), v, failure)) return false;
  out = static_cast<uint64_t>(v);
  return true;
}

bool ReadDouble(const Json& j, double& out, ReadFailure& failure) {
  switch (j.type()) {
    case Json::value_t::null: out = 0; return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: out = j.get<double>(); return true;
    case Json::value_t::string:
      if (ParseNumberText(j.get_ref<const std::string&>(), out)) return true;
      failure.what = "expected a number, found the text \"" + j.get<std::string>() + "\"";
      return false;
    default:
      failure.what = "expected a number, found " + std::string(KindName(j));
      return false;
  }
}

bool ReadString(const Json& j, std::string& out, ReadFailure& failure) {
  switch (j.type()) {
    case Json::value_t::null: out.clear(); return true;
    case Json::value_t::string: out = j.get_ref<const std::string&>(); return true;
    case Json::value_t::boolean: out = j.get<bool>() ? "True" : "False"; return true;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // A number where text is expected keeps its JSON spelling ("Coins": 10 -> "10").
      out.clear();
      AppendJson(out, j, {});
      return true;
    default:
      failure.what = "expected a string, found " + std::string(KindName(j));
      return false;
  }
}

bool ReadEnum(const Json& j, std::string_view type, const EnumMember* members, std::size_t count, int& out,
              ReadFailure& failure) {
  if (j.is_string()) {
    const auto& name = j.get_ref<const std::string&>();
    for (std::size_t i = 0; i < count; ++i) {
      if (members[i].name == name) {
        out = members[i].value;
        return true;
      }
    }
    int number = 0;
    if (ParseNumberText(name, number)) {
      out = number;
      return true;
    }
    failure.what = "\"" + name + "\" is not a " + std::string(type);
    return false;
  }
  int64_t number = 0;
  if (!ReadInteger(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), number, failure)) {
    failure.what = "expected a " + std::string(type) + " name or number, found " + std::string(KindName(j));
    return false;
  }
  out = static_cast<int>(number);
  return true;
}

bool ReadStringMap(const Json& j, StringMap& out, ReadFailure& failure) {
  out = StringMap();
  if (j.is_null()) return true;
  if (!j.is_object()) {
    failure.what = "expected a dictionary, found " + std::string(KindName(j));
    return false;
  }
  for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
    if (value.is_null()) {
      out.Set(key, std::nullopt);
      continue;
    }
    std::string text;
    if (!ReadString(value, text, failure)) {
      Prepend(failure, key);
      return false;
    }
    out.Set(key, std::move(text));
  }
  return true;
}

Error ToError(std::string_view type, const ReadFailure& failure) {
  std::string message = "cannot read " + std::string(type);
  if (!failure.where.empty()) message += " at " + failure.where;
  message += ": " + failure.what;
  return Fail(std::move(message));
}

}  // namespace detail

std::string MaskSecrets(std::string_view json_text) {
  auto parsed = ParseJson(json_text);
  if (!parsed) return "<unreadable JSON, " + std::to_string(json_text.size()) + " bytes>";
  std::string out;
  detail::AppendJson(out, *parsed, {Encoding::Message, true});
  return out;
}

}  // namespace ludo::records
