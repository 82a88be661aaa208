#pragma once
// The country picker on a running main loop without a window: the real layout and country list,
// a stored profile the test chooses, and the "editprofile" requests it sends, recorded.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account/country/CountryPicker.h"
#include "engine/Clock.h"
#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"
#include "network/RpcController.h"
#include "shell/dialogs/AnimationController.h"

namespace ludo::account::testing {

class CountryPickerFixture : public ::testing::Test {
 protected:
  CountryPickerFixture() {
    loop.scenes().Register("_Lobby", [](engine::Scene&) {});
    EXPECT_TRUE(loop.scenes().LoadScene("_Lobby").ok());
    run.Frame();
    shell::AnimationController::UseTweens(&loop.tweens());
  }
  ~CountryPickerFixture() override { shell::AnimationController::UseTweens(nullptr); }

  // A test may point these elsewhere: the profile read, where requests go, the list.
  std::function<std::optional<records::UserProfileModel>()> picker_profile = [this] { return profile; };
  std::function<void(const records::EditProfileReqModel&)> picker_send;  // empty: recorded in `sent`
  std::function<Result<CountryList>()> picker_list = [] { return LoadCountryList(); };

  CountryPickerServices Services() {
    CountryPickerServices services;
    services.profile = [this] { return picker_profile(); };
    services.edit_profile = [this](const records::EditProfileReqModel& request) {
      sent.push_back(request);
      if (picker_send) picker_send(request);
    };
    services.load_list = [this] { return picker_list(); };
    return services;
  }

  // Opens the picker and lets the list load and the slide-in end.
  void Open() {
    picker.Open([this](const std::optional<std::string>& id) { outcomes.push_back(id.value_or("(none)")); });
    run.Advance(0.5);
  }
  void Tap(const engine::Node& node) { ASSERT_TRUE(loop.input().Tap(node)) << node.Path() << " cannot be tapped"; }
  // Types `text` into the search box as a player does, ending with Enter.
  void Search(const std::string& text) {
    Tap(*Dialog().InputFieldSearch);
    for (int i = 0; i < 40; ++i) loop.input().Handle({engine::InputKind::Backspace});
    engine::InputEvent typed{engine::InputKind::TextInput};
    typed.text = text;
    loop.input().Handle(typed);
    loop.input().Handle({engine::InputKind::Enter});
    run.Frame();
  }
  // Taps the shown row of the country named `name`.
  void TapCountry(const std::string& name) {
    CountryDialogController& d = Dialog();
    for (int index : d.ContentCountry->VisibleIndices()) {
      ItemCountry* row = d.RowAt(index);
      if (row != nullptr && row->Country() && row->Country()->Name == name) return Tap(row->Row());
    }
    ADD_FAILURE() << name << " is not among the shown rows";
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const auto& c : picker.Dialog().DisplayedList()) names.push_back(c->Name);
    return names;
  }
  std::vector<std::string> Marked(const CountryList& list) const {
    std::vector<std::string> names;
    for (const auto& c : list)
      if (c->Selected()) names.push_back(c->Name);
    return names;
  }
  CountryDialogController& Dialog() { return picker.Dialog(); }

  engine::ManualClock clock;
  engine::MainLoop loop{clock};
  engine::FrameStepper run{loop, clock};
  engine::LayoutLoader layouts{LUDO_SOURCE_DIR "/assets/layouts"};
  std::optional<records::UserProfileModel> profile = [] {
    records::UserProfileModel p;
    p.UserId = "u-1";
    p.UName = "Asha";
    p.PPic = "3";
    p.CountryId = "356";  // India
    return p;
  }();
  std::vector<records::EditProfileReqModel> sent;
  std::vector<std::string> outcomes;
  mutable CountryPicker picker{loop, layouts, Services()};
};

}  // namespace ludo::account::testing
