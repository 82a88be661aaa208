// `ludo --screenshot FILE --dialog CountryPicker` (and `CountryPickerHindi`): the country picker
// as a player whose country is India opens it, the list read and the slide-in finished.
#include <filesystem>
#include <map>
#include <pugixml.hpp>

#include "account/country/CountryPicker.h"
#include "art/Art.h"
#include "base/Log.h"
#include "engine/SceneManager.h"
#include "platform/AppExtensions.h"

namespace ludo::account {
namespace {

constexpr double kSettle = 0.8;  // the load delay and the slide-in, with room to spare

records::UserProfileModel SamplePlayer() {
  records::UserProfileModel profile;
  profile.UserId = "sample";
  profile.UName = "Asha";
  profile.CountryId = "356";
  return profile;
}

// The fixed texts of one language folder, by key (every file of the folder, in name order).
std::map<std::string, std::string> LanguageTexts(const std::string& language) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> texts;
  for (const auto& dir : art::AssetDirs()) {
    const fs::path folder = fs::path(dir) / "localization" / language;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
      if (entry.path().extension() == ".xml") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      pugi::xml_document doc;
      if (!doc.load_file(file.c_str())) continue;
      for (pugi::xml_node text : doc.child("Language").children("Text"))
        texts[text.attribute("key").as_string()] = text.child_value();
    }
    break;
  }
  return texts;
}

// Shows `texts` in the picker, as the language service does for the screens it knows.
void ShowLanguage(CountryDialogController& dialog, const std::map<std::string, std::string>& texts) {
  std::function<void(engine::Node&)> visit = [&](engine::Node& node) {
    if (auto* text = dynamic_cast<engine::Text*>(&node)) {
      if (auto it = texts.find(text->LocalizationKey()); it != texts.end()) text->SetText(it->second);
    }
    for (const auto& child : node.Children()) visit(*child);
  };
  visit(dialog.Root());
  if (auto it = texts.find("country.search_placeholder"); it != texts.end())
    dialog.InputFieldSearch->SetPlaceholder(it->second);
}

app::ScreenshotHook Picker(std::string language) {
  return [language = std::move(language)](app::AppContext& app) {
    engine::Scene* scene = app.scene_manager ? app.scene_manager->Current() : nullptr;
    if (scene == nullptr || app.main_loop == nullptr || app.layouts == nullptr) {
      log::Warn("screenshot: no scene to open the country picker on");
      return;
    }
    CountryPickerServices services;
    services.profile = [] { return std::optional<records::UserProfileModel>(SamplePlayer()); };
    services.edit_profile = [](const records::EditProfileReqModel&) {};
    auto& picker = scene->Make<CountryPicker>(*app.main_loop, *app.layouts, std::move(services));
    if (!language.empty()) ShowLanguage(picker.Dialog(), LanguageTexts(language));
    picker.Open();
    if (app.advance) app.advance(kSettle);
  };
}

const app::ScreenshotHookRegistration kEnglish{"CountryPicker", Picker("")};
const app::ScreenshotHookRegistration kHindi{"CountryPickerHindi", Picker("Hindi")};

}  // namespace
}  // namespace ludo::account
