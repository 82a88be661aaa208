#pragma once
// One language of the interface: its name, its number and its key-value pairs in file order.
#include <string>
#include <vector>

namespace ludo::shell {

struct TextKeyValue {
  std::string key;
  std::string value;
};

struct Language {
  std::string languageString;  // "English", "Hindi"
  int languageID = 0;
  std::vector<TextKeyValue> textKeyValueList;
};

}  // namespace ludo::shell
