// `ludo --language en|hi`: shows the interface in that language for this run (pictures of the
// Hindi screens), without changing the language the player chose for later runs.
#include <CLI/CLI.hpp>

#include <map>
#include <stdexcept>
#include <string>

#include "engine/MainLoop.h"
#include "platform/AppExtensions.h"
#include "shell/localization/LocalizationManager.h"

namespace ludo::app {
namespace {

const std::map<std::string, int>& LanguageCodes() {
  static const std::map<std::string, int> codes{{"en", shell::LocalizationManager::kEnglish},
                                                {"hi", shell::LocalizationManager::kHindi}};
  return codes;
}

std::string& Requested() {
  static std::string code;
  return code;
}

void DeclareLanguage(CLI::App& cli) {
  Requested().clear();
  cli.add_option("--language", Requested(), "Interface language for this run (en: English, hi: Hindi)")
      ->check(CLI::IsMember({"en", "hi"}));
}

void StartLanguage(AppContext& app) {
  if (Requested().empty() || app.main_loop == nullptr) return;
  auto* languages = shell::LocalizationManager::Instance;
  const int id = LanguageCodes().at(Requested());
  if (languages == nullptr) {
    throw std::runtime_error("--language " + Requested() + ": no language files could be read");
  }
  if (auto changed = languages->ChangeLanguage(id, app.main_loop->stage(), /*remember=*/false); !changed) {
    std::string why = changed.error().message;
    for (const auto& problem : languages->LoadProblems()) why += "; " + problem;
    throw std::runtime_error("--language " + Requested() + ": " + why);
  }
}

const OptionRegistration kLanguageOption{"language", DeclareLanguage, StartLanguage};

}  // namespace
}  // namespace ludo::app
