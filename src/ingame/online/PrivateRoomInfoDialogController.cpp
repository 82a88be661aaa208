/*
 * Shows the private room's code and counts its seconds down, then hands control back to the lobby.
 * Each Tick schedules the next by name, so one cancel ends the chain. Time running out and the
 * player's button meet in OnClickBackToLobby, where only the button asks for confirmation.
 */
#include "ingame/online/PrivateRoomInfoDialogController.h"

#include "art/lobby/private/PrivateArt.h"
#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::ingame {
namespace {

constexpr const char* kCountdown = "PrivateRoomCountdown";

void ConfirmWithCommonDialog(std::function<void()> leave) {
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  if (dialogs == nullptr) return leave();  // a table shown without the game's dialogs (tools)
  dialogs->ShowConfirmationDialog(shell::Tr("private.leave_title"), shell::Tr("private.leave_message"),
                                  shell::Tr("dialogs.yes"), shell::Tr("dialogs.no"), std::move(leave), nullptr,
                                  shell::TextAlignment{});
}

}  // namespace

PrivateRoomInfoDialogController::PrivateRoomInfoDialogController(engine::Node& parent, table::TableContext& context,
                                                                 const engine::LayoutLoader* layouts, Confirm confirm)
    : context_(context), confirm_(confirm ? std::move(confirm) : Confirm(ConfirmWithCommonDialog)) {
  art::lobby::privatetable::RegisterPrivateArt();
  root_ = &AddLayout(parent, kPrivateRoomInfoDialogLayout, layouts);
  const engine::Binder bind(*root_);
  TxtRoomCode = bind.Bind<engine::Text>("TxtRoomCode");
  TxtTimer = bind.Bind<engine::Text>("TxtTimer");
  BtnBackToLobby = bind.Bind<engine::Button>("BtnBackToLobby");
  root_->SetActive(false);
  click_ = BtnBackToLobby->OnClick.Subscribe([this] { OnClickBackToLobby(false); });
}

// The pending tick captures this object, so it must be cancelled before the object goes.
PrivateRoomInfoDialogController::~PrivateRoomInfoDialogController() { context_.scheduler.CancelInvokes(this); }

void PrivateRoomInfoDialogController::InitDialog(int Time, const std::string& RoomCode,
                                                 std::function<void()> OnBackToLobby) {
  root_->SetActive(true);
  root_->SetAsLastSibling();
  TxtRoomCode->SetText(RoomCode);
  onBackToLobby_ = std::move(OnBackToLobby);
  // Without this, a countdown from an earlier call would tick along with the new one. The callback
  // is already stored by now because a negative time leaves at once and needs it.
  StopCountdown();
  if (Time < 0) return OnClickBackToLobby(true);
  Tick(Time);
}

// A start of 2 shows 2, 1 and 0 at seconds 0, 1 and 2 and leaves at second 3.
void PrivateRoomInfoDialogController::Tick(int remaining) {
  if (remaining < 0) return OnClickBackToLobby(true);  // one second after 0 was shown
  TxtTimer->SetText(std::to_string(remaining));
  context_.Play(table::AUDIO::CLOCK_TICK);
  context_.scheduler.Invoke(this, kCountdown, 1.0, [this, remaining] { Tick(remaining - 1); });
}

void PrivateRoomInfoDialogController::StopCountdown() { context_.scheduler.CancelInvoke(this, kCountdown); }

void PrivateRoomInfoDialogController::SetActive(bool active) {
  StopCountdown();
  root_->SetActive(active);
}

void PrivateRoomInfoDialogController::OnClickBackToLobby(bool IsTimeOut) {
  // Hides the dialog and stops the countdown before calling back. The callback is called through a
  // copy, so it may open the dialog again and replace the stored one while it runs.
  auto leave = [this] {
    SetActive(false);
    if (auto back = onBackToLobby_) back();
  };
  if (IsTimeOut) return leave();
  context_.Play(table::AUDIO::BUTTON_CLICK);
  // The countdown goes on while the question is open, so the time can still run out before the
  // player answers.
  confirm_(leave);
}

}  // namespace ludo::ingame
