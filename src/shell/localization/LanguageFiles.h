#pragma once
// Language files: one folder per language (assets/localization/English, .../Hindi), each holding
// any number of XML files that are read in name order into that one language:
//
//   <Language ID="1" LANG="Hindi">
//     <Text key="dialogs.exit_title">इतनी जल्दी जा रहे हैं?</Text>
//   </Language>
//
// Every child element of the root needs a non-empty "key"; its text content is the value (kept
// exactly, white space included). Files of one folder must name the same ID and LANG, and no two
// folders the same ID. Mistakes are reported with the file and the line, never thrown.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "shell/localization/Language.h"

namespace ludo::shell {

// Reads one file's text; `source` names it in messages ("Hindi/dialogs.xml").
Result<Language> ParseLanguageFile(std::string_view xml, const std::string& source);

struct LoadedLanguages {
  std::vector<Language> languages;  // by ID
  // One line per mistake ("Hindi/game.xml: line 7: ..."); a language with a bad file is left out
  // whole, so it never shows half its texts.
  std::vector<std::string> problems;
  // Keys given twice in one language: the first value counts, the later one is named here.
  std::vector<std::string> duplicates;
};

// Loads every language folder below `folder` (the folders in name order).
LoadedLanguages LoadLanguageFolder(const std::filesystem::path& folder);

// The shipped "localization" folder among the asset folders; empty when there is none.
std::filesystem::path ShippedLanguageFolder();

}  // namespace ludo::shell
