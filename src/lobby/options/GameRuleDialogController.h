#pragma once
// The game rules: one text per game mode, chosen by two tabs. Each opening starts on the classic
// text, whichever tab was chosen last time. Opened from the settings with the texts it fetched;
// opened by name ("GameRule", the table's menu) it asks for them itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "lobby/options/OptionsServices.h"
#include "lobby/options/SlideDialog.h"
#include "records/LobbyRecords.h"

namespace ludo::lobby::options {

// The texts of an answer to "gamerules": the first "CLASSIC" and the first "QUICK" entry; a
// mode the answer lacks keeps the text given.
struct RulesTexts {
  std::string classic, one_goti;
};
RulesTexts ReadRules(const std::vector<records::GameRulesModel>& list, RulesTexts kept = {});

class GameRuleDialogController : public SlideDialog {
 public:
  static constexpr const char* kLayout = "lobby/options/GameRule";

  GameRuleDialogController(engine::NodePtr root, engine::Node& parent, OptionsServices services);
  ~GameRuleDialogController() override;

  // By name: asks for the rules and shows them when they come.
  void InitDialog() override;
  void InitDialog(const std::string& classicRules, const std::string& onegotiRules);

  engine::Toggle* ToggleClassic;
  engine::Toggle* ToggleOneGoti;
  engine::Text* TxtContent;
  engine::Button* BtnClose;
  engine::Button* BtnOff;

  std::string classicRules, onegotiRules;

 protected:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

 private:
  void ShowClassic();
  OptionsServices services_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ludo::lobby::options
