/*
 * Builds a room code from keypad clicks and hands the joined table to the game scene. Each key
 * handler changes RoomCode_ and then redraws through ShowCode, so the text and the hint follow
 * that one string. The keys respond only between InitDialog, which attaches the handlers, and
 * HideDialog, which drops them.
 */
#include "lobby/private/JoinPrivateTableDialogController.h"

#include "base/Log.h"
#include "engine/Binder.h"
#include "lobby/private/PrivateTableChoice.h"
#include "records/Codec.h"
#include "shell/PreferenceManager.h"
#include "shell/audio/AudioManager.h"
#include "shell/localization/Tr.h"

namespace ludo::lobby::privatetable {
namespace {

// Without an audio manager the click is skipped and the key still does its work.
void PlayClick() {
  if (auto* audio = shell::AudioManager::Instance()) audio->Play(shell::AUDIO::BUTTON_CLICK);
}

}  // namespace

JoinPrivateTableDialogController::JoinPrivateTableDialogController(engine::Node& page,
                                                                   settings::SettingsServices services)
    : page_(page), services_(std::move(services)) {
  const engine::Binder bind(page);
  InputFieldPrivateTableCode = bind.Bind<engine::Node>("InputFieldPrivateTableCode");
  TxtCode = bind.Bind<engine::Text>("InputFieldPrivateTableCode/TxtCode");
  TxtCodeHint = bind.Bind<engine::Text>("InputFieldPrivateTableCode/TxtCodeHint");
  // The array index is the digit itself: slot 7 holds "Btn_7", which Attach relies on.
  for (int digit = 0; digit < 10; ++digit)
    Btn_[static_cast<size_t>(digit)] = bind.Bind<engine::Button>("Btn_" + std::to_string(digit));
  Btn_Clear = bind.Bind<engine::Button>("Btn_Clear");
  Btn_Bck = bind.Bind<engine::Button>("Btn_Bck");
  BtnJoin = bind.Bind<engine::Button>("BtnJoin");
  ShowCode();
}

// The handlers capture this, so they are dropped before anything else of the page goes.
JoinPrivateTableDialogController::~JoinPrivateTableDialogController() { handlers_.clear(); }

void JoinPrivateTableDialogController::InitDialog() {
  services_.HideDataLoader();
  // Each opening starts from a fresh table, so nothing of an earlier join carries over.
  tableInfo = NewPrivateTable();
  RoomCode_.clear();
  ShowCode();
  page_.SetActive(true);
  Attach();
}

void JoinPrivateTableDialogController::HideDialog() {
  handlers_.clear();
  RoomCode_.clear();
  ShowCode();
  page_.SetActive(false);
}

void JoinPrivateTableDialogController::Attach() {
  // Opening the page twice without hiding it would otherwise subscribe each key twice and type
  // each digit double.
  handlers_.clear();
  for (int digit = 0; digit < 10; ++digit) {
    handlers_.push_back(Btn_[static_cast<size_t>(digit)]->OnClick.Subscribe([this, digit] {
      PlayClick();
      // Digit 7 becomes the character '7', as the code is kept as text and may begin with a zero.
      ManageKeypad(static_cast<char>('0' + digit));
    }));
  }
  handlers_.push_back(Btn_Clear->OnClick.Subscribe([this] {
    PlayClick();
    Clear();
  }));
  handlers_.push_back(Btn_Bck->OnClick.Subscribe([this] {
    PlayClick();
    Backspace();
  }));
  handlers_.push_back(BtnJoin->OnClick.Subscribe([this] {
    PlayClick();
    Join();
  }));
}

void JoinPrivateTableDialogController::ManageKeypad(char digit) {
  RoomCode_ = AppendDigit(RoomCode_, digit);
  ShowCode();
}

void JoinPrivateTableDialogController::Clear() {
  RoomCode_.clear();
  ShowCode();
}

void JoinPrivateTableDialogController::Backspace() {
  RoomCode_ = DropLastDigit(RoomCode_);
  ShowCode();
}

void JoinPrivateTableDialogController::ShowCode() {
  TxtCode->SetText(RoomCode_);
  TxtCodeHint->SetActive(RoomCode_.empty());
}

void JoinPrivateTableDialogController::Join() {
  // Nothing typed yet: saying so beats a trip to the table and back.
  if (RoomCode_.empty()) return services_.Toast(shell::Tr("private.enter_code_first"));
  services_.ShowLoader(shell::Tr("connection.connecting"));
  tableInfo = JoinedTable(tableInfo, RoomCode_);
  // The game scene works from the stored table, so the scene is loaded only after the store
  // succeeds. On failure the loader is taken down and the typed code stays for another attempt.
  if (auto stored = shell::PreferenceManager::SetTableInfo(records::WriteMessage(tableInfo)); !stored) {
    log::Error("private table: the table could not be stored: {}", stored.error().message);
    services_.HideLoader();
    return services_.Toast(shell::Tr("settings.not_stored"));
  }
  log::Info("private table: joining a table by its code");
  services_.LoadScene(settings::kGameScene);
}

}  // namespace ludo::lobby::privatetable
