// The language files the game ships with, against the layouts it ships with: every key a layout
// names exists in every language, every language has the same keys, the files are sound, the
// Hindi is written in Devanagari, the game's fonts draw every text, and every keyed text fits its
// box in every language at the size it is drawn with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "base/Version.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"
#include "platform_sdl/PangoText.h"
#include "shell/localization/LanguageFiles.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

const fs::path kLayouts = fs::path(LUDO_SOURCE_DIR) / "assets" / "layouts";
const fs::path kLanguages = fs::path(LUDO_SOURCE_DIR) / "assets" / "localization";

// Shipped layouts by name ("dialogs/InfoDialog"); the engine's own test layouts are not shipped.
std::vector<std::string> ShippedLayouts() {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(kLayouts)) {
    if (entry.path().extension() != ".xml") continue;
    std::string name = fs::relative(entry.path(), kLayouts).replace_extension().generic_string();
    if (!name.starts_with("test/")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// layout name -> the keys its texts name
std::map<std::string, std::set<std::string>> KeysOfLayouts() {
  std::map<std::string, std::set<std::string>> keys;
  for (const auto& name : ShippedLayouts()) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((kLayouts / (name + ".xml")).c_str())) << name;
    for (const pugi::xpath_node& node : doc.select_nodes("//*[@key]"))
      keys[name].insert(node.node().attribute("key").value());
    for (const pugi::xpath_node& node : doc.select_nodes("//*[@placeholder-key]"))
      keys[name].insert(node.node().attribute("placeholder-key").value());
  }
  return keys;
}

std::set<std::string> KeysOf(const Language& language) {
  std::set<std::string> keys;
  for (const auto& pair : language.textKeyValueList) keys.insert(pair.key);
  return keys;
}

// The keys the game's code asks for: Tr("key", ...), SetTr(text, "key", ...) and the loader word
// of a request, Loader("key"), each with the first place that names it.
struct CodeKeys {
  std::map<std::string, std::string> keys;  // key -> "src/account/X.cpp:12"
  std::vector<std::string> unnamed;         // calls whose key this scan cannot read
};

CodeKeys KeysOfCode() {
  // Where a key comes in as a value: the functions that pass it on.
  const std::set<std::string> passes_keys_on = {
      "src/shell/localization/Tr.h", "src/shell/localization/Tr.cpp", "src/network/RpcController.cpp"};
  const std::regex call(R"re(\b(SetTr|Tr|Loader)\(([^"()]*?,\s*)?("([^"]*)")?)re");
  CodeKeys found;
  const fs::path src = fs::path(LUDO_SOURCE_DIR) / "src";
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string file = fs::relative(entry.path(), LUDO_SOURCE_DIR).generic_string();
    // The code without its comments, read whole: a call may break its line before the key.
    std::ifstream in(entry.path());
    std::string code, line;
    while (std::getline(in, line)) code += line.substr(0, line.find("//")) + "\n";
    for (std::sregex_iterator it(code.begin(), code.end(), call), end; it != end; ++it) {
      const std::smatch& m = *it;
      const auto line_number = 1 + std::count(code.begin(), code.begin() + m.position(0), '\n');
      const std::string where = file + ":" + std::to_string(line_number);
      if (m[3].matched) {
        found.keys.try_emplace(m[4].str(), where);
      } else if (m[1] != "Loader" && !passes_keys_on.count(file)) {
        found.unnamed.push_back(where + ": " + m.str());
      }
    }
  }
  return found;
}

// "{0}" and "{1}" of a text, as a set.
std::set<std::string> PlaceholdersOf(const std::string& text) {
  static const std::regex placeholder(R"(\{[0-9]*\})");
  std::set<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
    found.insert(it->str());
  return found;
}

class ShippedLanguages : public ::testing::Test {
 protected:
  void SetUp() override {
    loaded = LoadLanguageFolder(kLanguages);
    ASSERT_FALSE(loaded.languages.empty());
  }
  LoadedLanguages loaded;
};

TEST_F(ShippedLanguages, AreSoundAndEnglishAndHindiAreThere) {
  for (const auto& problem : loaded.problems) ADD_FAILURE() << problem;
  for (const auto& duplicate : loaded.duplicates) ADD_FAILURE() << "given twice: " << duplicate;
  ASSERT_EQ(loaded.languages.size(), 2u);
  EXPECT_EQ(loaded.languages[0].languageID, LocalizationManager::kEnglish);
  EXPECT_EQ(loaded.languages[0].languageString, "English");
  EXPECT_EQ(loaded.languages[1].languageID, LocalizationManager::kHindi);
  EXPECT_EQ(loaded.languages[1].languageString, "Hindi");
}

TEST_F(ShippedLanguages, EveryKeyOfALayoutIsInEveryLanguageAndTheLanguagesAgree) {
  const auto layouts = KeysOfLayouts();
  ASSERT_FALSE(layouts.empty());
  const std::regex form(R"([a-z][a-z0-9_]*\.[a-z0-9_]+)");
  for (const auto& [layout, keys] : layouts) {
    for (const auto& key : keys) {
      EXPECT_TRUE(std::regex_match(key, form))
          << layout << ": \"" << key << "\" is not area.lower_snake_name";
      for (const auto& language : loaded.languages) {
        EXPECT_TRUE(KeysOf(language).count(key))
            << layout << " uses \"" << key << "\", which " << language.languageString << " lacks";
      }
    }
  }
  const std::set<std::string> english = KeysOf(loaded.languages[0]);
  for (const auto& language : loaded.languages) {
    for (const auto& key : KeysOf(language)) {
      EXPECT_TRUE(english.count(key)) << language.languageString << " has \"" << key << "\", English has not";
    }
    for (const auto& key : english) {
      EXPECT_TRUE(KeysOf(language).count(key)) << language.languageString << " lacks \"" << key << "\"";
    }
  }
}

// Each area's keys live in that area's file: "login.title" in English/login.xml and Hindi/login.xml.
TEST_F(ShippedLanguages, KeysLiveInTheFileOfTheirArea) {
  for (const auto& folder : fs::directory_iterator(kLanguages)) {
    if (!folder.is_directory()) continue;
    for (const auto& file : fs::directory_iterator(folder.path())) {
      if (file.path().extension() != ".xml") continue;
      std::ifstream in(file.path());
      std::stringstream text;
      text << in.rdbuf();
      const std::string source = folder.path().filename().string() + "/" + file.path().filename().string();
      auto language = ParseLanguageFile(text.str(), source);
      ASSERT_TRUE(language.ok()) << language.error().message;
      const std::string area = file.path().stem().string() + ".";
      for (const auto& pair : language->textKeyValueList) {
        EXPECT_TRUE(pair.key.starts_with(area))
            << source << ": \"" << pair.key << "\" belongs to another area";
      }
    }
  }
}

bool HasLatinLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c) != 0; });
}

// U+0900..U+097F are E0 A4 80 .. E0 A5 BF in UTF-8.
bool HasDevanagari(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xE0 && (next == 0xA4 || next == 0xA5)) return true;
  }
  return false;
}

TEST_F(ShippedLanguages, HindiIsWrittenInDevanagari) {
  const Language* hindi = nullptr;
  for (const auto& language : loaded.languages) {
    if (language.languageID == LocalizationManager::kHindi) hindi = &language;
  }
  ASSERT_NE(hindi, nullptr);
  for (const auto& pair : hindi->textKeyValueList) {
    // The brand stays as it is in every language.
    std::string words = std::regex_replace(pair.value, std::regex(kBrandName), "");
    if (HasLatinLetter(words)) {
      EXPECT_TRUE(HasDevanagari(words))
          << pair.key << ": \"" << pair.value << "\" is not Hindi in Devanagari";
    }
  }
}

TEST_F(ShippedLanguages, TheGamesFontsDrawEveryText) {
  platform::sdl::PangoText pango;
  for (const auto& language : loaded.languages) {
    for (const auto& pair : language.textKeyValueList) {
      for (bool bold : {false, true}) {
        for (const char* role : {"body", "title"}) {
          engine::TextStyle style;
          style.bold = bold;
          style.font_role = role;
          EXPECT_EQ(pango.UnknownGlyphs(pair.value, style), 0)
              << language.languageString << " " << pair.key << ": \"" << pair.value
              << "\" has glyphs no font draws";
        }
      }
    }
  }
}

void CollectKeyedTexts(engine::Node& node, std::vector<engine::Text*>& out) {
  if (auto* text = dynamic_cast<engine::Text*>(&node); text != nullptr && !text->LocalizationKey().empty()) {
    out.push_back(text);
  }
  for (const auto& child : node.Children()) CollectKeyedTexts(*child, out);
}

// A text too long for its box runs over its panel or its button; auto-size shrinks it only down to
// its smallest size. Measured with the game's own shaping, at the size the text is drawn with.
TEST_F(ShippedLanguages, EveryKeyedTextFitsItsBoxInEveryLanguage) {
  platform::sdl::PangoText pango;
  platform::sdl::PangoTextMeasurer measurer(pango);
  int checked = 0;
  for (const auto& language : loaded.languages) {
    LocalizationManager manager(loaded.languages, language.languageID);
    engine::LayoutLoader layouts(kLayouts.string());  // a loader of its own: trees in this language
    for (const auto& name : ShippedLayouts()) {
      auto root = layouts.Load(name);
      ASSERT_TRUE(root.ok()) << root.error().message;
      std::vector<engine::Text*> texts;
      CollectKeyedTexts(**root, texts);
      for (engine::Text* text : texts) {
        ASSERT_EQ(text->Value(), manager.GetText(text->LocalizationKey()));
        const engine::Vec2 box = text->RectSize();
        engine::TextStyle style = text->Style();
        style.size = text->FittedSize(&measurer, box);
        const engine::Vec2 size = measurer.Measure(text->Value(), style, style.wrap ? box.x : 0);
        EXPECT_LE(size.x, box.x + 0.5f)
            << language.languageString << " " << name << " " << text->Path() << ": \"" << text->Value()
            << "\" is " << size.x << " wide in a box of " << box.x;
        EXPECT_LE(size.y, box.y + 0.5f)
            << language.languageString << " " << name << " " << text->Path() << ": \"" << text->Value()
            << "\" is " << size.y << " high in a box of " << box.y;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST_F(ShippedLanguages, EveryKeyCodeAsksForIsInEveryLanguage) {
  const CodeKeys code = KeysOfCode();
  // The scan reads the game's calls, so a key missing here means the scan went wrong.
  ASSERT_TRUE(code.keys.count("account.resend_in"));
  ASSERT_TRUE(code.keys.count("connection.registering_user"));
  for (const auto& call : code.unnamed) ADD_FAILURE() << "the key is not named where it is used: " << call;
  const std::regex form(R"([a-z][a-z0-9_]*\.[a-z0-9_]+)");
  for (const auto& [key, where] : code.keys) {
    EXPECT_TRUE(std::regex_match(key, form)) << where << ": \"" << key << "\" is not area.lower_snake_name";
    for (const auto& language : loaded.languages) {
      EXPECT_TRUE(KeysOf(language).count(key))
          << where << " asks for \"" << key << "\", which " << language.languageString << " lacks";
    }
  }
}

// A translation fills the same blanks as the English: none lost, none that nothing fills.
TEST_F(ShippedLanguages, EveryLanguageHasTheEnglishPlaceholders) {
  std::map<std::string, std::string> english;
  for (const auto& pair : loaded.languages[0].textKeyValueList) english.try_emplace(pair.key, pair.value);
  for (const auto& language : loaded.languages) {
    for (const auto& pair : language.textKeyValueList) {
      auto original = english.find(pair.key);
      if (original == english.end()) continue;
      EXPECT_EQ(PlaceholdersOf(pair.value), PlaceholdersOf(original->second))
          << language.languageString << " " << pair.key << ": \"" << pair.value << "\"";
    }
  }
}

}  // namespace
}  // namespace ludo::shell
