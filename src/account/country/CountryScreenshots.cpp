// `ludo --screenshot FILE --dialog CountryPicker` (and `CountryPickerHindi`): the country picker
// as a player whose country is India opens it, the list read and the slide-in finished.
// `CountryPickerSearch`: the same player has typed "In" into the search box.
#include <filesystem>
#include <map>
#include <pugixml.hpp>

#include "account/country/CountryPicker.h"
#include "art/Art.h"
#include "base/Log.h"
#include "engine/InputEvent.h"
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

app::ScreenshotHook Picker(std::string language, std::string search = "") {
  return [language = std::move(language), search = std::move(search)](app::AppContext& app) {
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
    if (!search.empty()) {
      // Typed and submitted as the player does it, so the search runs as it would.
      engine::InputField& field = *picker.Dialog().InputFieldSearch;
      if (app.main_loop->input().Tap(field)) {
        engine::InputEvent typed{engine::InputKind::TextInput};
        typed.text = search;
        app.main_loop->input().Handle(typed);
        app.main_loop->input().Handle({engine::InputKind::Enter});
      }
      if (app.advance) app.advance(0.1);
    }
  };
}

const app::ScreenshotHookRegistration kEnglish{"CountryPicker", Picker("")};
const app::ScreenshotHookRegistration kHindi{"CountryPickerHindi", Picker("Hindi")};
const app::ScreenshotHookRegistration kSearch{"CountryPickerSearch", Picker("", "In")};

}  // namespace
}  // namespace ludo::account
