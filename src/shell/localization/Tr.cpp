#include "shell/localization/Tr.h"

#include <map>
#include <mutex>
#include <set>

#include "base/Log.h"
#include "engine/TextCatalog.h"
#include "shell/localization/LanguageFiles.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::shell {
namespace {

// English of the shipped folder, read once per folder, for runs without a manager. Entries are
// never removed, so a value found stays where it is.
const std::string* ShippedEnglish(std::string_view key, bool& found_english) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  static std::map<std::filesystem::path, std::map<std::string, std::string, std::less<>>> by_folder;
  const std::filesystem::path folder = ShippedLanguageFolder();
  if (folder.empty()) return nullptr;
  auto [entry, fresh] = by_folder.try_emplace(folder);
  if (fresh) {
    for (const Language& language : LoadLanguageFolder(folder).languages) {
      if (language.languageID != LocalizationManager::kEnglish) continue;
      for (const TextKeyValue& pair : language.textKeyValueList)
        entry->second.try_emplace(pair.key, pair.value);
    }
  }
  found_english = !entry->second.empty();
  auto value = entry->second.find(key);
  return value != entry->second.end() ? &value->second : nullptr;
}

// A game whose language files lack a key says so once; a tool without languages (ludoctl shows no
// texts) only notes it.
void ReportMissing(std::string_view key, bool languages_loaded) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  static std::set<std::string, std::less<>> reported;
  if (!reported.insert(std::string(key)).second) return;
  if (languages_loaded) {
    log::Warn("no language has the text {}", key);
  } else {
    log::Debug("no language files to find the text {} in", key);
  }
}

}  // namespace

std::string Tr(std::string_view key) {
  const std::string* value = nullptr;
  // Through the engine's catalog rather than the manager itself, so programs that only speak to
  // the server (ludoctl) never link the preferences and what they load.
  const engine::TextCatalog* catalog = engine::TextCatalog::Current();
  bool languages_loaded = catalog != nullptr;
  if (catalog != nullptr) {
    value = catalog->FindText(key);
  } else {
    value = ShippedEnglish(key, languages_loaded);
  }
  if (value != nullptr) return *value;
  ReportMissing(key, languages_loaded);
  return LocalizationManager::kUndefined;
}

std::string FormatText(std::string_view pattern,
                       const fmt::dynamic_format_arg_store<fmt::format_context>& args) {
  try {
    return fmt::vformat(pattern, args);
  } catch (const fmt::format_error& error) {
    log::Warn("text \"{}\" does not format: {}", pattern, error.what());
    return std::string(pattern);
  }
}

}  // namespace ludo::shell
