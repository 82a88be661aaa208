#pragma once
// The interface's languages. Created once when the game starts and kept for its whole run
// (Instance); while it lives it is the engine's text catalog, so every text with a language key
// shows the current language's value whenever it is shown.
//
//   LocalizationManager::Instance->GetText("dialogs.exit_title");
//   LocalizationManager::Instance->ChangeLanguage(LocalizationManager::kHindi, settings_root);
//
// Changing the language refreshes the keyed texts under the root it is given at once; keyed texts
// elsewhere take the new words the next time they are shown (opened, loaded or refreshed).
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Result.h"
#include "engine/Instance.h"
#include "engine/Node.h"
#include "engine/TextCatalog.h"
#include "shell/localization/Language.h"

namespace ludo::engine {
class Stage;
}

namespace ludo::shell {

class LocalizationManager : public engine::SingleInstance<LocalizationManager>, public engine::TextCatalog {
 public:
  static constexpr int kEnglish = 0;
  static constexpr int kHindi = 1;
  // What a key that the current language lacks shows.
  static constexpr const char* kUndefined = "Undefined";

  // Starts in `currentLanguageID`, or in English (else the first language) when there is no such
  // language. Sets Instance and installs itself as the text catalog.
  explicit LocalizationManager(std::vector<Language> languages, int currentLanguageID = kEnglish);
  ~LocalizationManager() override;
  LocalizationManager(const LocalizationManager&) = delete;
  LocalizationManager& operator=(const LocalizationManager&) = delete;

  // The languages of the shipped language folder, starting in the language the player chose last.
  // Mistakes in the files are logged with file and line and leave that language out; nullptr when
  // no language could be loaded at all (keyed texts then keep their layout texts).
  static std::unique_ptr<LocalizationManager> LoadShipped();
  static std::unique_ptr<LocalizationManager> LoadFolder(const std::filesystem::path& folder,
                                                         int currentLanguageID);

  // The value of the first pair with exactly `key` in the current language; "Undefined" if none.
  std::string GetText(std::string_view key) const;
  // The value of `key` in language `id`; nullptr when that language lacks it.
  const std::string* FindText(int id, std::string_view key) const;
  // Switches to language `id` and refreshes every keyed text under `root` at once. The choice is
  // kept for later runs unless `remember` is false. An unknown id changes nothing and is an error.
  Result<void> ChangeLanguage(int id, engine::Node& root, bool remember = true);
  // The same over every layer of the stage (the scene, its dialogs and the toast).
  Result<void> ChangeLanguage(int id, engine::Stage& stage, bool remember = true);
  // Refreshes every keyed text under `root` without changing the language.
  void InitializeLanguage(engine::Node& root);

  int CurrentLanguageID() const { return currentLanguageID_; }
  const Language* FindLanguage(int id) const;
  const std::vector<Language>& Languages() const { return languages_; }
  // Why languages of the shipped folder were left out (empty when every file was sound).
  const std::vector<std::string>& LoadProblems() const { return load_problems_; }

  std::string TextFor(std::string_view key) const override { return GetText(key); }
  // Current language, else English.
  const std::string* FindText(std::string_view key) const override;

 private:
  Result<void> Select(int id, bool remember);

  std::vector<Language> languages_;
  // Per language id: key -> value of its first pair.
  std::map<int, std::map<std::string, std::string, std::less<>>> first_values_;
  int currentLanguageID_ = kEnglish;
  std::vector<std::string> load_problems_;
};

}  // namespace ludo::shell
