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
const std::string* ShippedEnglish(std::string_view key) {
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
  auto value = entry->second.find(key);
  return value != entry->second.end() ? &value->second : nullptr;
}

void WarnOnce(std::string_view key) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(std::string(key)).second) log::Warn("no language has the text {}", key);
}

}  // namespace

std::string Tr(std::string_view key) {
  const std::string* value = nullptr;
  // Through the engine's catalog rather than the manager itself, so programs that only speak to
  // the server (ludoctl) never link the preferences and what they load.
  if (const engine::TextCatalog* catalog = engine::TextCatalog::Current()) {
    value = catalog->FindText(key);
  } else {
    value = ShippedEnglish(key);
  }
  if (value != nullptr) return *value;
  WarnOnce(key);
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
