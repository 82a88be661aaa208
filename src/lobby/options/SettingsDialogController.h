#pragma once
// The settings: sound, vibration, chat and emoji switches (stored the moment they change), the
// interface language, the legal and contact pages, the PIN change, sharing the game, the game
// rules and logout. Opened by name ("Settings") from the lobby and from the table's menu, so it
// assumes no scene: logout works from either.
#include <memory>
#include <string>

#include "account/ChangePasswordDialogController.h"
#include "engine/Button.h"
#include "engine/Toggle.h"
#include "lobby/options/GameRuleDialogController.h"
#include "lobby/options/OptionsServices.h"
#include "lobby/options/SlideDialog.h"

namespace ludo::lobby::options {

class SettingsDialogController : public SlideDialog {
 public:
  static constexpr const char* kLayout = "lobby/options/Settings";

  SettingsDialogController(engine::NodePtr root, engine::Node& parent, OptionsServices services);
  ~SettingsDialogController() override;

  // Asks for the rules and slides in, showing the stored switches.
  void InitDialog() override;
  void OnResponseGetGameRules(const std::vector<records::GameRulesModel>& list);

  engine::Toggle* ToggleSound;
  engine::Toggle* ToggleVibration;
  engine::Toggle* ToggleGameChat;
  engine::Toggle* ToggleGameEmoji;
  engine::Toggle* ToggleEnglish;
  engine::Toggle* ToggleHindi;
  engine::Button* BtnChangePassword;
  engine::Button* BtnPrivacyPolicy;
  engine::Button* BtnTermsAndServices;
  engine::Button* BtnContactUs;
  engine::Button* BtnAboutUs;
  engine::Button* BtnLogout;
  engine::Button* BtnShare;
  engine::Button* BtnGameRules;
  engine::Button* BtnClose;
  engine::Button* BtnOff;

  std::string classicRules, onegotiRules;

  // Built on first use, under the same parent.
  GameRuleDialogController& GameRule();
  account::ChangePasswordDialogController& ChangePasswordDialog();

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void ShowStoredSettings();
  void OpenPage(const std::string& url, const std::string& title);
  void Share();
  void Logout();

  engine::Node& parent_;
  OptionsServices services_;
  std::unique_ptr<GameRuleDialogController> game_rule_;
  std::unique_ptr<account::ChangePasswordDialogController> change_pin_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The product site's page `page` ("contact-us.html") under the contact data's web site; empty
// when no site is known.
std::string SitePage(const std::string& website, const std::string& page);

}  // namespace ludo::lobby::options
