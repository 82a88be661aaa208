// JSON written straight into text reads back as the values written, whatever the text holds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/util/JsonText.h"

namespace ludo::testing {
namespace {

using nlohmann::json;
using server::JsonText;

// The expected string is compared whole, so a missing or extra comma fails; the empty array right
// after a closed object checks that a separator is still written between two containers.
TEST(JsonText, ObjectsAndArraysNestWithTheirSeparators) {
  JsonText out;
  out.BeginObject();
  out.Key("a").Value(1);
  out.Key("list").BeginArray().Value(true).Null().BeginObject().Key("x").Value(-7).EndObject().BeginArray().EndArray().EndArray();
  // This is 2^64 - 1, the largest 64-bit unsigned value; passing through a signed integer or a
  // double would change its digits.
  out.Key("big").Value(std::uint64_t{18446744073709551615u});
  out.Key("half").Value(0.5);
  out.EndObject();
  EXPECT_EQ(out.text(), R"({"a":1,"list":[true,null,{"x":-7},[]],"big":18446744073709551615,"half":0.5})");
}

TEST(JsonText, TextOfEveryKindReadsBackAsWritten) {
  const struct {
    const char* what;
    std::string text;
    // Differs from `text` only for the byte \xff, which comes back as the three bytes of U+FFFD.
    std::string read_back;  // what the JSON library reads
  } cases[] = {
      {"plain", "Computer 1", "Computer 1"},
      {"quotes and backslashes", R"(say "hi" \ bye)", R"(say "hi" \ bye)"},
      {"control characters", "tab\there\nline\x01", "tab\there\nline\x01"},
      {"UTF-8", "\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\x9c", "\xe0\xa4\xb0\xe0\xa4\xbe\xe0\xa4\x9c"},
      {"not UTF-8", "bad \xff byte", "bad \xef\xbf\xbd byte"},  // replaced, never thrown
      {"markup", "<b>&amp;</b>", "<b>&amp;</b>"},
  };
  for (const auto& c : cases) {
    JsonText out;
    out.BeginObject().Key("name").Value(c.text).EndObject();
    // With exceptions off, bad JSON gives a discarded value, so the assertion below can name the
    // case and show its text.
    const json read = json::parse(out.text(), nullptr, false);
    ASSERT_FALSE(read.is_discarded()) << c.what << ": " << out.text();
    EXPECT_EQ(read["name"].get<std::string>(), c.read_back) << c.what;
  }
}

TEST(JsonText, NumbersReadBackExactly) {
  // 299.99999999999994 is the nearest double below 300, so writing too few digits would read back
  // as 300.
  for (const double value : {0.0, -1.25, 1.0 / 3.0, 299.99999999999994, 1e-9}) {
    JsonText out;
    out.BeginArray().Value(value).EndArray();
    EXPECT_EQ(json::parse(out.text())[0].get<double>(), value) << out.text();
  }
}

}  // namespace
}  // namespace ludo::testing
