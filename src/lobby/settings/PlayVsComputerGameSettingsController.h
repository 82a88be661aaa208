#pragma once
// A game against the computer on the phone: two or four players and the player's colour. Needs
// no account, coins or internet.
#include "engine/Button.h"
#include "engine/Toggle.h"
#include "lobby/settings/SettingsDialog.h"
#include "records/TableRecords.h"
#include "records/UserRecords.h"

namespace ludo::lobby::settings {

class PlayVsComputerGameSettingsController : public SettingsDialog {
 public:
  static constexpr const char* kLayout = "PlayVsComputerGameSettings";

  PlayVsComputerGameSettingsController(engine::NodePtr root, engine::Node& parent, SettingsServices services);

  void InitDialog() override;
  void ResetFields();
  void Start();

  engine::Toggle* ToggleTwoPlayers;
  engine::Toggle* ToggleFourPlayers;
  engine::Toggle* ToggleRed;
  engine::Toggle* ToggleGreen;
  engine::Toggle* ToggleBlue;
  engine::Toggle* ToggleYellow;
  engine::Button* BtnStart;
  engine::Button* BtnBack;
  records::TableInfoModel tableInfo;
  records::UserProfileModel userProfile;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;
};

}  // namespace ludo::lobby::settings
