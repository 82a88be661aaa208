#pragma once
// Pass-and-play on one phone: two or four people, each seat's name typed or left to its default.
// Needs no account, coins or internet.
#include <vector>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Toggle.h"
#include "lobby/settings/SettingsDialog.h"
#include "records/Enums.h"
#include "records/TableRecords.h"
#include "records/UserRecords.h"

namespace ludo::lobby::settings {

class PlayOfflineSettingsController : public SettingsDialog {
 public:
  static constexpr const char* kLayout = "PlayOfflineSettings";

  PlayOfflineSettingsController(engine::NodePtr root, engine::Node& parent, SettingsServices services);

  void InitDialog() override;
  void ResetFields();
  // Shows the name rows of the seats taken at that count.
  void ManagePlayers(records::PlayersCount count);
  void Start();

  engine::Toggle* ToggleTwoPlayers;
  engine::Toggle* ToggleFourPlayers;
  engine::Node* Red;
  engine::Node* Green;
  engine::Node* Blue;
  engine::Node* Yellow;
  engine::InputField* InputFieldRedPlayerName;
  engine::InputField* InputFieldGreenPlayerName;
  engine::InputField* InputFieldBluePlayerName;
  engine::InputField* InputFieldYellowPlayerName;
  engine::Button* BtnStart;
  engine::Button* BtnBack;
  records::TableInfoModel tableInfo;
  records::UserProfileModel userProfile;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  engine::Subscription on_hidden_;
  std::vector<float> row_places_;  // the rows' heights in the layout, top first
};

}  // namespace ludo::lobby::settings
