/*
 * Shows one of two rule texts, switched by a pair of toggles. classicRules and onegotiRules hold
 * the texts, and the first display, the toggle handlers and the server's answer all work from
 * them. Opening without arguments shows the texts already held and then asks the server; opening
 * with texts only stores and shows them. ReadRules turns an answer into the two texts and also
 * serves the settings screen.
 */
#include "lobby/options/GameRuleDialogController.h"

namespace ludo::lobby::options {

// The flags make the first entry of each mode win, even one without a text, which then gives an
// empty string. Modes are compared exactly. Example: CLASSIC "A", QUICK "B", CLASSIC "C" gives
// classic "A" and one_goti "B"; a list with QUICK "B" alone leaves kept.classic as it came.
RulesTexts ReadRules(const std::vector<records::GameRulesModel>& list, RulesTexts kept) {
  bool classic = false, quick = false;
  for (const auto& entry : list) {
    const std::string mode = entry.GameMode.value_or("");
    if (!classic && mode == "CLASSIC") {
      kept.classic = entry.GameRules.value_or("");
      classic = true;
    } else if (!quick && mode == "QUICK") {
      kept.one_goti = entry.GameRules.value_or("");
      quick = true;
    }
  }
  return kept;
}

GameRuleDialogController::GameRuleDialogController(engine::NodePtr root, engine::Node& parent,
                                                   OptionsServices services)
    : SlideDialog(std::move(root), parent, services.common.input),
      ToggleClassic(Bind().Bind<engine::Toggle>("ToggleClassic")),
      ToggleOneGoti(Bind().Bind<engine::Toggle>("ToggleOneGoti")),
      TxtContent(Bind().Bind<engine::Text>("TxtContent")),
      BtnClose(Bind().Bind<engine::Button>("BtnClose")),
      BtnOff(Bind().Bind<engine::Button>("BtnOff")),
      services_(std::move(services)) {}

GameRuleDialogController::~GameRuleDialogController() { *alive_ = false; }

void GameRuleDialogController::InitDialog() {
  // Opens at once with the texts of the last answer, empty the first time. The members are passed
  // as their own new values, and assigning a string to itself leaves it unchanged.
  InitDialog(classicRules, onegotiRules);
  auto* rpc = services_.common.rpc;
  if (rpc == nullptr) return;
  std::weak_ptr<bool> alive = alive_;
  rpc->GetGameRules([this, alive](const std::vector<records::GameRulesModel>& list) {
    if (alive.expired()) return;
    const RulesTexts texts = ReadRules(list, {classicRules, onegotiRules});
    classicRules = texts.classic;
    onegotiRules = texts.one_goti;
    // The texts are kept even if the dialog was closed meanwhile, ready for the next opening. The
    // toggle is asked now, since the player may have changed tabs while the request ran.
    if (IsShown()) TxtContent->SetText(ToggleOneGoti->IsOn() ? onegotiRules : classicRules);
  });
}

void GameRuleDialogController::InitDialog(const std::string& classic, const std::string& onegoti) {
  classicRules = classic;
  onegotiRules = onegoti;
  // Needs classicRules already set, as it copies that text to the screen.
  ShowClassic();
  Open();
}

void GameRuleDialogController::ShowClassic() {
  // Set before the handlers attach, so switching the tab back does not count as a choice.
  ToggleClassic->SetIsOnWithoutNotify(true);
  ToggleOneGoti->SetIsOnWithoutNotify(false);
  TxtContent->SetText(classicRules);
}

void GameRuleDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  auto close = [this] {
    PlayClick();
    HideDialog();
  };
  handlers.push_back(BtnClose->OnClick.Subscribe(close));
  handlers.push_back(BtnOff->OnClick.Subscribe(close));
  // Choosing a tab can report the other one going off, so only the "on" event writes the text. It
  // reads the member at that moment and so picks up an answer that came after the opening.
  handlers.push_back(ToggleClassic->OnValueChanged.Subscribe([this](bool on) {
    if (on) TxtContent->SetText(classicRules);
  }));
  handlers.push_back(ToggleOneGoti->OnValueChanged.Subscribe([this](bool on) {
    if (on) TxtContent->SetText(onegotiRules);
  }));
}

}  // namespace ludo::lobby::options
