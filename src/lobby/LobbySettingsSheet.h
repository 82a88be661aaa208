#pragma once
// The lobby's small settings sheet, shown until the full settings screen is registered: the PIN
// change and the country picker of a registered player, and Logout.
#include <functional>
#include <memory>

#include "account/AccountServices.h"
#include "account/ChangePasswordDialogController.h"
#include "account/country/CountryPicker.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/MainLoop.h"
#include "shell/dialogs/DialogBase.h"

namespace ludo::lobby {

class LobbySettingsSheet : public shell::DialogBase {
 public:
  static constexpr const char* kLayout = "lobby/LobbySettingsSheet";

  // `modal` is where the PIN change opens; `logout` is the lobby's.
  LobbySettingsSheet(engine::NodePtr root, engine::Node& parent, engine::Node& modal, engine::MainLoop* loop,
                     const engine::LayoutLoader* layouts, account::AccountServices account,
                     std::function<void()> logout);
  ~LobbySettingsSheet() override;

  // Opens with a pop; the PIN and country only for a registered player.
  void InitDialog(bool registered);
  void HideDialog();

  engine::Button* BtnChangePin;
  engine::Button* BtnCountry;
  engine::Button* BtnLogout;
  engine::Button* BtnClose;
  engine::Button* BtnOff;
  engine::Node* MainPanel;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void ChangePin();
  void PickCountry();

  engine::Node& modal_;
  engine::MainLoop* loop_;
  const engine::LayoutLoader* layouts_;
  account::AccountServices account_;
  std::function<void()> logout_;
  std::unique_ptr<account::ChangePasswordDialogController> change_pin_;  // made on first use
  std::unique_ptr<account::CountryPicker> country_;
  unsigned shown_ = 0;
};

}  // namespace ludo::lobby
