// `ludo --screenshot FILE --dialog CountryPicker [--language hi]`: the country picker as a player
// whose country is India opens it, the list read and the slide-in finished.
// `CountryPickerSearch`: the same player has typed "In" into the search box.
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

app::ScreenshotHook Picker(std::string search = "") {
  return [search = std::move(search)](app::AppContext& app) {
    engine::Scene* scene = app.scene_manager ? app.scene_manager->Current() : nullptr;
    if (scene == nullptr || app.main_loop == nullptr || app.layouts == nullptr) {
      log::Warn("screenshot: no scene to open the country picker on");
      return;
    }
    CountryPickerServices services;
    services.profile = [] { return std::optional<records::UserProfileModel>(SamplePlayer()); };
    services.edit_profile = [](const records::EditProfileReqModel&) {};
    auto& picker = scene->Make<CountryPicker>(*app.main_loop, *app.layouts, std::move(services));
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

const app::ScreenshotHookRegistration kPicker{"CountryPicker", Picker()};
const app::ScreenshotHookRegistration kSearch{"CountryPickerSearch", Picker("In")};

}  // namespace
}  // namespace ludo::account
