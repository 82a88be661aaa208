/*
 * Holds the loaded languages and answers key lookups for the current one. The constructor builds
 * an index from language ID and key to value, and lookups go through that index rather than the
 * pair lists. A change of language runs in two steps: Select checks and stores the new ID, then
 * the keyed texts are refreshed and ask the catalog again. The load functions log what the
 * language files got wrong before they build a manager.
 */
#include "shell/localization/LocalizationManager.h"

#include "base/Log.h"
#include "engine/Stage.h"
#include "shell/PreferenceManager.h"
#include "shell/localization/LanguageFiles.h"

namespace ludo::shell {

LocalizationManager::LocalizationManager(std::vector<Language> languages, int currentLanguageID)
    : languages_(std::move(languages)) {
  SetInstance();
  for (const Language& language : languages_) {
    auto& values = first_values_[language.languageID];
    // try_emplace leaves an existing entry alone, which is what makes the first of two equal keys
    // count.
    for (const TextKeyValue& pair : language.textKeyValueList) values.try_emplace(pair.key, pair.value);
  }
  if (FindLanguage(currentLanguageID) != nullptr) {
    currentLanguageID_ = currentLanguageID;
  } else {
    // With only language 1 loaded, a request for 5 ends at 1; with English loaded too, it ends at
    // 0. An empty list also gives 0, but then FindLanguage finds nothing, hence the check before
    // the warning reads the name.
    currentLanguageID_ =
        FindLanguage(kEnglish) != nullptr || languages_.empty() ? kEnglish : languages_.front().languageID;
    if (!languages_.empty()) {
      log::Warn("language {} is not available; showing {}", currentLanguageID,
                FindLanguage(currentLanguageID_)->languageString);
    }
  }
  // Comes last, because the engine may ask for texts once the catalog is installed, and the index
  // and current ID must be ready by then.
  engine::TextCatalog::Install(this);
}

LocalizationManager::~LocalizationManager() { engine::TextCatalog::Uninstall(this); }

std::unique_ptr<LocalizationManager> LocalizationManager::LoadShipped() {
  std::filesystem::path folder = ShippedLanguageFolder();
  if (folder.empty()) {
    log::Error("no language folder among the assets: texts stay in English");
    return nullptr;
  }
  return LoadFolder(folder, PreferenceManager::GetLanguage());
}

std::unique_ptr<LocalizationManager> LocalizationManager::LoadFolder(const std::filesystem::path& folder,
                                                                     int currentLanguageID) {
  LoadedLanguages loaded = LoadLanguageFolder(folder);
  for (const auto& problem : loaded.problems) log::Error("language file left out: {}", problem);
  for (const auto& duplicate : loaded.duplicates)
    log::Warn("key given twice, the first value counts: {}", duplicate);
  if (loaded.languages.empty()) {
    log::Error("no language could be loaded from {}: texts stay in English", folder.string());
    return nullptr;
  }
  auto manager = std::make_unique<LocalizationManager>(std::move(loaded.languages), currentLanguageID);
  manager->load_problems_ = std::move(loaded.problems);
  return manager;
}

const Language* LocalizationManager::FindLanguage(int id) const {
  for (const Language& language : languages_) {
    if (language.languageID == id) return &language;
  }
  return nullptr;
}

// The result points into the index, which is not changed after construction, so it stays valid as
// long as the manager lives.
const std::string* LocalizationManager::FindText(int id, std::string_view key) const {
  auto language = first_values_.find(id);
  if (language == first_values_.end()) return nullptr;
  auto value = language->second.find(key);
  return value != language->second.end() ? &value->second : nullptr;
}

const std::string* LocalizationManager::FindText(std::string_view key) const {
  const std::string* value = FindText(currentLanguageID_, key);
  return value != nullptr ? value : FindText(kEnglish, key);
}

// Has no English fallback, unlike FindText(key): a key found only in English gives "Undefined"
// here while another language is current.
std::string LocalizationManager::GetText(std::string_view key) const {
  const std::string* value = FindText(currentLanguageID_, key);
  return value != nullptr ? *value : std::string(kUndefined);
}

// Looks the ID up before changing anything, so a failure leaves both the current language and the
// stored preference as they were. It does not refresh any text; the callers do that.
Result<void> LocalizationManager::Select(int id, bool remember) {
  const Language* language = FindLanguage(id);
  if (language == nullptr) {
    std::string known;
    for (const Language& l : languages_) {
      known += (known.empty() ? "" : ", ") + std::to_string(l.languageID) + " " + l.languageString;
    }
    return Fail("no language " + std::to_string(id) + " (there are: " + known + ")");
  }
  currentLanguageID_ = id;
  if (remember) PreferenceManager::SetLanguage(id);
  log::Info("language: {}", language->languageString);
  return Ok();
}

Result<void> LocalizationManager::ChangeLanguage(int id, engine::Node& root, bool remember) {
  // The refresh must follow the switch, since the texts are looked up in whatever language is
  // current at that moment.
  if (auto selected = Select(id, remember); !selected) return selected;
  InitializeLanguage(root);
  return Ok();
}

Result<void> LocalizationManager::ChangeLanguage(int id, engine::Stage& stage, bool remember) {
  if (auto selected = Select(id, remember); !selected) return selected;
  for (engine::Layer layer : engine::kDrawOrder) InitializeLanguage(stage.LayerRoot(layer));
  return Ok();
}

void LocalizationManager::InitializeLanguage(engine::Node& root) { engine::LocalizeTree(root); }

}  // namespace ludo::shell
