// Search keys: case and the accents of letters do not matter; other scripts keep their signs.
#include <gtest/gtest.h>

#include "base/Unicode.h"

namespace ludo::unicode {
namespace {

TEST(SearchKey, FoldsCaseAndAccentsOnly) {
  struct Case {
    const char* text;
    const char* key;
  } cases[] = {
      {"India", "india"},
      {"ÅLAND", "aland"},
      {"Côte d'Ivoire", "cote d'ivoire"},
      {"Curaçao", "curacao"},
      {"ΕΛΛΆΔΑ", "ελλαδα"},
      {"भारत", "भारत"},      // Devanagari keeps its vowel signs
      {"कि", "कि"},
      {"a\xff" "b", "ab"},  // a stray byte is dropped
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchKey(c.text), c.key) << c.text;
}

}  // namespace
}  // namespace ludo::unicode
