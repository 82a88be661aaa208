// What players type and read: the input checks, the chat digit mask, blank tests and amounts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/app/Extensions.h"
#include "shell/app/Validators.h"

namespace ludo::shell {
namespace {

struct Check {
  const char* text;
  bool valid;
};

TEST(ValidatorsTest, EmailAddresses) {
  const Check cases[] = {
      {"asha@example.com", true},
      {"ASHA.Rao-1_x@Mail.Example.IN", true},  // any case
      {"ravi@[10.0.0.1]", true},               // a bracketed address
      {"ravi@10.0.0.123", true},               // a numeric top level of 1 to 3 digits
      {"a@b.co", true},
      {"a@b.museum", false},  // a top level of 5 letters
      {"a@b.c", false},
      {"a@b", false},
      {"@example.com", false},
      {"asha example@mail.com", false},
      {"asha@mail..com", false},
      {"asha@mail.com\n", false},  // no line breaks slip past the end anchor
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Validators::IsValidEmail(c.text), c.valid) << c.text;
}

TEST(ValidatorsTest, PasswordsNeedEightToFourteenCharactersWithADigitAndALetter) {
  const Check cases[] = {
      {"abcd1234", true},         {"A1b2C3d4", true},
      {"abcdefg1", true},         {"abcdefgh", false},
      {"12345678", false},        {"abc1234", false},        // seven
      {"abcdefghij123", true},    {"abcdefghij1234", true},  // fourteen
      {"abcdefghij12345", false},                            // fifteen
      {"pass word1", true},       {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Validators::IsValidPassword(c.text), c.valid) << c.text;
}

TEST(ValidatorsTest, UpiAddresses) {
  const Check cases[] = {
      {"asha.rao-1@okbank", true}, {"ASHA@PAYTM", true},    {"a_b@c.d-e", true},        {"asha@", false},
      {"@okbank", false},          {"asha@ok@bank", false}, {"asha rao@okbank", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Validators::IsValidUpi(c.text), c.valid) << c.text;
}

TEST(ValidatorsTest, RemoveDigitsMasksEveryDecimalDigit) {
  EXPECT_EQ(Validators::RemoveDigits("call 98765 now"), "call ***** now");
  EXPECT_EQ(Validators::RemoveDigits("room 42"), "room **");
  // Digits of other scripts are numbers too.
  EXPECT_EQ(Validators::RemoveDigits("\u0968\u0966 \u0967"), "** *");
  EXPECT_EQ(Validators::RemoveDigits("no digits, \u0928\u092E\u0938\u094D\u0924\u0947"),
            "no digits, \u0928\u092E\u0938\u094D\u0924\u0947");
}

TEST(ExtensionsTest, BlankTexts) {
  EXPECT_TRUE(Extensions::IsNullOrEmpty(std::optional<std::string>{}));
  EXPECT_TRUE(Extensions::IsNullOrEmpty(""));
  EXPECT_TRUE(Extensions::IsNullOrEmpty(" \t\n"));
  EXPECT_FALSE(Extensions::IsNullOrEmpty(" a "));
  EXPECT_TRUE(Extensions::IsNullOrEmpty(static_cast<const engine::InputField*>(nullptr)));
}

TEST(ExtensionsTest, ShortenedNames) {
  EXPECT_EQ(Extensions::ToShortner("   Chandrakant   ", 5), "Chand...");
  EXPECT_EQ(Extensions::ToShortner("Ravi", 5), "Ravi");
  EXPECT_EQ(Extensions::ToShortner("Rahul", 5), "Rahul...");  // exactly the length gets "..." too
  EXPECT_EQ(Extensions::ToShortner(std::optional<std::string>{}, 5), std::nullopt);
}

TEST(ExtensionsTest, NumberFormats) {
  struct Case {
    const char* text;
    bool to_char;
    bool on_thousand;
    const char* shown;
  };
  const Case cases[] = {
      {"15350", true, false, "15.35K"},
      {"1500", true, false, "1500"},
      {"1500", true, true, "1.5K"},
      {"2500000", true, false, "2.5M"},
      {"1234.567", false, false, "1234.57"},
      {"2.345", false, false, "2.35"},  // halves round up, as written in decimal
      {"999", true, true, "999"},
      {"10000", true, false, "10K"},
      {"9999", true, false, "9999"},
      {"1000000", true, false, "1M"},
      {"10000000", true, false, "10M"},  // ten million, not 0.01B
      {"999999999", true, false, "1000M"},
      {"1000000000", true, false, "1B"},
      {"2750000000", true, false, "2.75B"},
      {"-15350", true, false, "-15.35K"},
      {"12.00", false, false, "12"},
      {"0.001", false, false, "0"},
      {"10000000", false, false, "10000000"},
      {"abc", true, false, "abc"},  // not a number: shown as it came
      {"", true, false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extensions::ToNumberFormat(c.text, c.to_char, c.on_thousand), c.shown)
        << c.text << " " << c.to_char << c.on_thousand;
  }
  // A float keeps 7 significant digits: 0.1f is 0.1, not 0.100000001.
  EXPECT_EQ(Extensions::ToNumberFormat(0.1f), "0.1");
  EXPECT_EQ(Extensions::ToNumberFormat(15350.0f, true), "15.35K");
  EXPECT_EQ(Extensions::ToNumberFormat(123456.7f, false), "123456.7");
}

}  // namespace
}  // namespace ludo::shell
