// Text measured and cut as a reader sees it: accents, Devanagari conjuncts and vowel signs, emoji
// with skin tones, joined families and flags are one character each.
#include <gtest/gtest.h>

#include "base/Strings.h"
#include "base/Unicode.h"

namespace ludo {
namespace {

constexpr const char* kFamily = "👨‍👩‍👧‍👦";  // four people joined by zero-width joiners
constexpr const char* kThumbsUp = "👍🏽";                 // with a skin tone
#define DECOMPOSED_ZOE "Zoe\xcc\x88 A\xcc\x8angstro\xcc\x88m-Le\xcc\x81"

struct CountCase {
  std::string text;
  size_t characters;
};

TEST(Unicode, CountsCharactersAsAReaderSeesThem) {
  const CountCase cases[] = {
      {"", 0},
      {"Ludo", 4},
      {"Zoë Ångström-Lé", 15},  // composed accents
      {DECOMPOSED_ZOE, 15},     // the same name with combining accents
      {"नमस्ते", 3},              // न म स्ते: the conjunct with its vowel sign is one
      {"क्षत्रिय", 3},            // क्ष त्रि य
      {"स्त्री", 1},              // a three-consonant conjunct with its vowel sign
      {kThumbsUp, 1},
      {kFamily, 1},
      {"🇮🇳🇮🇳", 2},  // two flags, each two regional indicators
      {"🏳️‍🌈", 1},
      {"a\xff"
       "b",
       3},  // a bad byte is one character of its own
  };
  for (const CountCase& c : cases) EXPECT_EQ(unicode::CharacterCount(c.text), c.characters) << c.text;
}

TEST(Unicode, CutsNeverSplitACharacter) {
  const std::string family_name = std::string("Ravi") + kFamily + "Kumar";
  struct Case {
    std::string text;
    size_t count;
    std::string first;
    std::string without_last;
  } cases[] = {
      {"नमस्ते", 2, "नम", "नम"},
      {"नमस्ते", 3, "नमस्ते", "नम"},
      {"क्षत्रिय", 1, "क्ष", "क्षत्रि"},
      {family_name, 5, std::string("Ravi") + kFamily, std::string("Ravi") + kFamily + "Kuma"},
      {std::string(kThumbsUp) + kFamily, 1, kThumbsUp, kThumbsUp},
      {"🇮🇳🇮🇳🇮🇳", 2, "🇮🇳🇮🇳", "🇮🇳🇮🇳"},
      {DECOMPOSED_ZOE, 3, "Zoe\xcc\x88", "Zoe\xcc\x88 A\xcc\x8angstro\xcc\x88m-L"},
      {"Ludo", 0, "", "Lud"},
      {"Ludo", 9, "Ludo", "Lud"},
      {"", 2, "", ""},
      {"a\xff", 1, "a", "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode::FirstCharacters(c.text, c.count), c.first) << c.text << " " << c.count;
    EXPECT_EQ(unicode::WithoutLastCharacter(c.text), c.without_last) << c.text;
  }
}

TEST(Unicode, TrimsEveryKindOfWhiteSpace) {
  const std::pair<const char*, const char*> cases[] = {
      {"  Ravi \n", "Ravi"},
      {"\xc2\xa0Ravi Kumar\xe3\x80\x80", "Ravi Kumar"},  // no-break and ideographic spaces
      {"\xe2\x80\x83नमस्ते\t", "नमस्ते"},                    // em space
      {" \xc2\xa0 ", ""},
      {"", ""},
      {"\xff ", "\xff"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(unicode::TrimWhiteSpace(text), trimmed) << text;
}

TEST(Unicode, CodePointFacts) {
  EXPECT_TRUE(unicode::IsLetterOrMark("a"));
  EXPECT_TRUE(unicode::IsLetterOrMark("ष"));
  EXPECT_TRUE(unicode::IsLetterOrMark("\xe0\xa5\x8d"));  // virama
  EXPECT_TRUE(unicode::IsLetterOrMark("\xcc\x81"));      // combining acute
  EXPECT_FALSE(unicode::IsLetterOrMark("7"));
  EXPECT_FALSE(unicode::IsLetterOrMark("😀"));
  EXPECT_FALSE(unicode::IsLetterOrMark("ab"));
  EXPECT_TRUE(unicode::IsJoiner("\xe2\x80\x8d"));
  EXPECT_TRUE(unicode::IsJoiner("\xe2\x80\x8c"));
  EXPECT_FALSE(unicode::IsJoiner(" "));
  for (const char* control : {"\x01", "\x7f", "\xc2\x85", "\xc2\x9b", "\xe2\x80\xa8", "\xe2\x80\xa9"}) {
    EXPECT_TRUE(unicode::IsControl(control)) << static_cast<int>(static_cast<unsigned char>(control[0]));
  }
  EXPECT_FALSE(unicode::IsControl("a"));
  EXPECT_TRUE(unicode::IsOneCodePoint("ष"));
  EXPECT_TRUE(unicode::IsOneCodePoint("😀"));
  for (const char* bad : {"", "ab", "\xff", "\x80", "\xe0\xa4", "\xc0\x80", "\xed\xa0\x80"}) {
    EXPECT_FALSE(unicode::IsOneCodePoint(bad)) << bad;
  }
  EXPECT_FALSE(unicode::IsControl(" "));
}

// `ToShortner`: trimmed, and from `length` characters on cut to them with "...".
TEST(Strings, ToShortnerCountsCharactersNotBytes) {
  std::string twelve_thumbs;
  for (int i = 0; i < 12; ++i) twelve_thumbs += kThumbsUp;
  struct Case {
    std::string name;
    size_t length;
    std::string shown;
  } cases[] = {
      {"Thirteen char", 13, "Thirteen char..."},  // exactly the length: "..." too
      {"  Twelve chars ", 13, "Twelve chars"},
      {"A much longer player name", 13, "A much longer..."},
      {"Zoë Ångström-Lé", 13, "Zoë Ångström-..."},
      {DECOMPOSED_ZOE, 13, "Zoe\xcc\x88 A\xcc\x8angstro\xcc\x88m-..."},
      {"José María Núñez", 13, "José María Nú..."},
      {"नमस्ते", 13, "नमस्ते"},
      {"  नमस्ते  ", 5, "नमस्ते"},
      {"लक्ष्मीनारायण त्रिपाठी श्रीवास्तव", 13, "लक्ष्मीनारायण त्रिपाठी श्रीवा..."},
      {"\xc2\xa0श्रीमती लक्ष्मी देवी शर्मा\xe3\x80\x80", 13, "श्रीमती लक्ष्मी देवी शर्मा"},  // twelve
      {twelve_thumbs + kFamily + kFamily, 13, twelve_thumbs + kFamily + "..."},
      {std::string("Ravi") + kFamily + "Kumar🇮🇳🇮🇳🇮🇳🇮🇳", 13, std::string("Ravi") + kFamily + "Kumar🇮🇳🇮🇳🇮🇳..."},
      {"   Abcdefghijk  ", 5, "Abcde..."},
      {"Ravi", 5, "Ravi"},
      {"", 13, ""},
      {"   ", 13, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(strings::ToShortner(c.name, c.length), c.shown) << c.name;
}

}  // namespace
}  // namespace ludo
