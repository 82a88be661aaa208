/*
 * Turns a tree of XML files into a list of languages plus a list of what was wrong with them.
 * LoadLanguageFolder walks the language folders, reads each file whole, parses it with
 * ParseLanguageFile and merges the parts in name order. The first mistake in a folder drops that
 * folder and loading goes on with the next one. Sorting at each level makes the result independent
 * of the order in which the file system lists its entries.
 */
#include "shell/localization/LanguageFiles.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "art/Art.h"

namespace ludo::shell {
namespace {

namespace fs = std::filesystem;

size_t LineAt(std::string_view text, ptrdiff_t offset) {
  auto end = text.begin() + std::clamp<ptrdiff_t>(offset, 0, static_cast<ptrdiff_t>(text.size()));
  return 1 + static_cast<size_t>(std::count(text.begin(), end, '\n'));
}

// The number must fill the whole text: "12" gives 12 and "-1" gives -1, while "", " 1", "+1",
// "12a" and values too large for an int give nullopt.
std::optional<int> ParseId(const char* text) {
  int value = 0;
  const char* end = text + std::strlen(text);
  auto [at, ec] = std::from_chars(text, end, value);
  if (ec != std::errc() || at != end || at == text) return std::nullopt;
  return value;
}

Result<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("cannot read the file");
  std::ostringstream text;
  // An empty file sets the fail bit on `text`, not on `in`, so it comes back as an empty string
  // and is left to the parser.
  text << in.rdbuf();
  if (!in.good() && !in.eof()) return Fail("cannot read the file");
  return text.str();
}

// Appends the pairs of `part` (one file) to `language` (the folder so far).
Result<void> Merge(Language& language, Language part, const std::string& source, bool first) {
  // The first file settles the ID and name for its folder; later files have to repeat both
  // exactly.
  if (first) {
    language.languageID = part.languageID;
    language.languageString = part.languageString;
  } else if (part.languageID != language.languageID || part.languageString != language.languageString) {
    return Fail(source + ": line 1: the folder's other files are ID=\"" +
                std::to_string(language.languageID) + "\" LANG=\"" + language.languageString +
                "\", this one is ID=\"" + std::to_string(part.languageID) + "\" LANG=\"" +
                part.languageString + "\"");
  }
  // Appending keeps file order, so when two files give the same key, the pair from the earlier
  // file comes first and is the one that counts.
  for (auto& pair : part.textKeyValueList) language.textKeyValueList.push_back(std::move(pair));
  return Ok();
}

}  // namespace

// Stops at the first mistake. The parser works on its own copy of `xml`, which leaves the text
// unchanged for LineAt to count in when a message needs its line.
Result<Language> ParseLanguageFile(std::string_view xml, const std::string& source) {
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  auto fail_at = [&](ptrdiff_t offset, const std::string& what) {
    return Fail(source + ": line " + std::to_string(LineAt(xml, offset)) + ": " + what);
  };
  if (!parsed) return fail_at(parsed.offset, parsed.description());
  pugi::xml_node root = doc.document_element();
  if (!root) return Fail(source + ": line 1: no <Language> element");
  if (std::strcmp(root.name(), "Language") != 0) {
    return fail_at(root.offset_debug(),
                   "the root element is <" + std::string(root.name()) + ">, not <Language>");
  }
  Language language;
  pugi::xml_attribute id = root.attribute("ID");
  if (!id) return fail_at(root.offset_debug(), "<Language> has no ID");
  auto number = ParseId(id.value());
  if (!number)
    return fail_at(root.offset_debug(), "ID=\"" + std::string(id.value()) + "\" is not a whole number");
  language.languageID = *number;
  pugi::xml_attribute name = root.attribute("LANG");
  if (!name || *name.value() == '\0') return fail_at(root.offset_debug(), "<Language> has no LANG");
  language.languageString = name.value();
  for (const pugi::xml_node& child : root.children()) {
    if (child.type() == pugi::node_pcdata) {
      // The node starts at the white space before the words. Adding `words` moves the position to
      // the first real character; otherwise text after two line breaks would be reported two lines
      // too early.
      const size_t words = std::string_view(child.value()).find_first_not_of(" \t\r\n");
      if (words != std::string_view::npos) {
        return fail_at(child.offset_debug() + static_cast<ptrdiff_t>(words),
                       "text outside an element with a key");
      }
    }
    if (child.type() != pugi::node_element) continue;
    // The name of the element is not checked, only its key.
    pugi::xml_attribute key = child.attribute("key");
    if (!key || *key.value() == '\0') {
      return fail_at(child.offset_debug(), "<" + std::string(child.name()) + "> has no key");
    }
    // text().get() below reads a single text node, so "Hi <b>you</b>" would silently become "Hi ".
    // Such a value is refused instead.
    for (const pugi::xml_node& inner : child.children()) {
      if (inner.type() == pugi::node_element) {
        return fail_at(inner.offset_debug(), "the value of \"" + std::string(key.value()) +
                                                 "\" holds an element <" + inner.name() +
                                                 ">; write plain text");
      }
    }
    language.textKeyValueList.push_back({key.value(), child.text().get()});
  }
  return language;
}

LoadedLanguages LoadLanguageFolder(const fs::path& folder) {
  LoadedLanguages loaded;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    loaded.problems.push_back(folder.string() + ": no such folder");
    return loaded;
  }
  std::vector<fs::path> language_dirs;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_directory(ec)) language_dirs.push_back(entry.path());
  }
  // Folder order also decides who keeps an ID that two folders claim: the first by name.
  std::sort(language_dirs.begin(), language_dirs.end());
  std::map<int, std::string> folder_of_id;
  for (const fs::path& dir : language_dirs) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      if (entry.is_regular_file(ec) && entry.path().extension() == ".xml") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    // A folder without .xml files is passed over and not reported as a problem.
    if (files.empty()) continue;
    Language language;
    bool good = true;
    for (size_t i = 0; i < files.size() && good; ++i) {
      std::string source = dir.filename().string() + "/" + files[i].filename().string();
      auto text = ReadWhole(files[i]);
      if (!text) {
        loaded.problems.push_back(source + ": " + text.error().message);
        good = false;
        break;
      }
      auto part = ParseLanguageFile(*text, source);
      if (!part) {
        loaded.problems.push_back(part.error().message);
        good = false;
        break;
      }
      if (auto merged = Merge(language, std::move(part).value(), source, i == 0); !merged) {
        loaded.problems.push_back(merged.error().message);
        good = false;
      }
    }
    if (!good) continue;
    // The ID is claimed only after all files of the folder have loaded, so a broken folder does
    // not block a sound one with the same ID. If A and B both say ID 0, A keeps it and B is
    // reported and left out.
    auto [other, fresh] = folder_of_id.try_emplace(language.languageID, dir.filename().string());
    if (!fresh) {
      loaded.problems.push_back(dir.filename().string() + ": ID " + std::to_string(language.languageID) +
                                " is taken by " + other->second + " already");
      continue;
    }
    // The views point into the keys of `language`, so this check has to come before the move
    // below. A key given three times is listed twice; the pairs themselves stay in the language.
    std::set<std::string_view> seen;
    for (const auto& pair : language.textKeyValueList) {
      if (!seen.insert(pair.key).second)
        loaded.duplicates.push_back(language.languageString + ": " + pair.key);
    }
    loaded.languages.push_back(std::move(language));
  }
  // IDs are unique by now, so this order has no ties.
  std::sort(loaded.languages.begin(), loaded.languages.end(),
            [](const Language& a, const Language& b) { return a.languageID < b.languageID; });
  return loaded;
}

// The first asset folder that has a "localization" folder wins; later ones are not merged in.
fs::path ShippedLanguageFolder() {
  for (const auto& dir : art::AssetDirs()) {
    std::error_code ec;
    if (fs::is_directory(fs::path(dir) / "localization", ec)) return fs::path(dir) / "localization";
  }
  return {};
}

}  // namespace ludo::shell
