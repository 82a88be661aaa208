/*
 * Builds the widgets shown over a running table and turns the table flow's calls into calls on
 * them. The constructor loads the overlay, binds its nodes and creates the panels in drawing
 * order, so later calls use them without null checks. Questions and loaders go through the
 * application's dialog manager, which may be absent; the methods that need it look it up at the
 * moment of the call and choose their own fallback. The sync indicator's tween runs in the shared
 * table context, so it has to be killed here when the presentation goes.
 */
#include "ingame/TablePresentation.h"

#include "art/ingame/InGameArt.h"
#include "engine/Binder.h"
#include "ingame/InGameLayouts.h"
#include "shell/dialogs/ApplicationDialogManager.h"
#include "shell/localization/Tr.h"

namespace ludo::ingame {
namespace {

constexpr double kSyncTurn = 1.0;  // seconds per turn of the sync indicator

}  // namespace

TablePresentation::TablePresentation(engine::Node& screen, engine::Node& modal, table::TableContext& context,
                                     std::string userId, std::function<void()> loadLobby,
                                     const engine::LayoutLoader* layouts, PresentationHooks hooks)
    : context_(context), loadLobby_(std::move(loadLobby)) {
  // Comes before AddLayout so the in-game art is already registered when the overlay's nodes are
  // made.
  art::ingame::RegisterInGameArt();
  engine::Node& overlay = AddLayout(screen, kGameScreenLayout, layouts);
  const engine::Binder bind(overlay);
  yourTurn_ = std::make_unique<YourTurnItem>(*bind.Bind<engine::Image>("YourTurnItem"), context);
  gameStart_ = std::make_unique<GameStartController>(BindGameStart(overlay), context);
  ready_ = std::make_unique<ButtonReady>(*bind.Bind<engine::Button>("BtnReady"), context);
  txtHandId_ = bind.Bind<engine::Text>("TxtHandId");
  autoRoll_ = bind.Bind<engine::Toggle>("ToggleAutoRoll");
  syncLoader_ = bind.Bind<engine::Image>("SyncLoader");
  // These three start hidden and stay so until SetHandId, SetAutoRollToggleActive or
  // SetSyncLoaderActive asks for them.
  txtHandId_->SetActive(false);
  autoRoll_->SetIsOnWithoutNotify(false);
  autoRoll_->SetActive(false);
  syncLoader_->SetActive(false);
  // The handler reads autoRollChanged_ when the toggle changes, so SetAutoRollChanged may come
  // later or replace the callback. The subscription member is declared after autoRollChanged_ and
  // is therefore destroyed before it.
  autoRollSubscription_ = autoRoll_->OnValueChanged.Subscribe([this](bool on) {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    if (autoRollChanged_) autoRollChanged_(on);
  });
  evenOdd_ = std::make_unique<EvenOddPanel>(screen, context, layouts);
  // The chat over the table's overlay and under the matchmaking screen; its dialogs are modal.
  chat_ = std::make_unique<TableChat>(screen, modal, context, layouts);
  // Drawn in this order: the table's overlay, the matchmaking screen over it, the message strip
  // over both (a message about a stake may come while the screen still shows).
  searching_ = std::make_unique<SearchingPanelController>(screen, context, std::move(hooks.sound), layouts);
  privateRoom_ = std::make_unique<PrivateRoomInfoDialogController>(screen, context, layouts, std::move(hooks.confirm_leave_room));
  message_ = std::make_unique<GameMessage>(screen, context, layouts);
  result_ = std::make_unique<GameWinDialogController>(modal, context, std::move(userId), layouts, std::move(hooks.share));
  OpenScreen openScreen = std::move(hooks.openScreen);
  if (!openScreen) {
    // The manager is looked up when the menu asks for a screen, not here, so one created after
    // this table is still found.
    openScreen = [](const std::string&) {
      if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->ShowToast(shell::Tr("lobby.coming_soon"));
      return false;
    };
  }
  menu_ = std::make_unique<GameMenuController>(modal, std::move(openScreen), layouts);
  removePlayer_ = std::make_unique<RemovePlayerDialogController>(modal, layouts);
}

TablePresentation::~TablePresentation() {
  // The spin loops without end, so it must be stopped by hand; left alone it would stay in the
  // context's tweens after its owner is gone.
  if (syncLoader_) context_.tweens.Kill(syncLoader_);
}

void TablePresentation::ConfirmLeave(std::function<void()> leave) {
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  if (dialogs == nullptr) {
    // Only a table shown without the game's dialogs (tools, tests of the table alone) gets here.
    leave();
    return;
  }
  // `leave` goes with the "yes" label; the null last argument means the other answer runs nothing
  // from here.
  dialogs->ShowConfirmationDialog(shell::Tr("game.leave_title"), shell::Tr("game.leave_message"),
                                  shell::Tr("dialogs.yes"), shell::Tr("dialogs.no"), std::move(leave),
                                  nullptr);
}

void TablePresentation::ConfirmSetting(const std::string& title, const std::string& message, std::function<void()> yes) {
  // Unlike ConfirmLeave, a missing manager drops `yes` without running it, so the setting is left
  // as it was.
  if (auto* dialogs = shell::ApplicationDialogManager::Instance)
    dialogs->ShowConfirmationDialog(title, message, shell::Tr("dialogs.yes"), shell::Tr("dialogs.no"), std::move(yes),
                                    nullptr);
}

void TablePresentation::ShowPrivateRoom(int seconds, const std::string& roomCode, std::function<void()> onBack) {
  privateRoom_->InitDialog(seconds, roomCode, std::move(onBack));
}

void TablePresentation::HidePrivateRoom() { privateRoom_->SetActive(false); }

void TablePresentation::ConfirmEvenOddPurchase(const std::string& title, const std::string& message,
                                               const std::string& subscribe, const std::string& cancel,
                                               std::function<void()> onSubscribe) {
  auto* dialogs = shell::ApplicationDialogManager::Instance;
  if (dialogs == nullptr) return;  // a table shown without the game's dialogs buys nothing
  dialogs->ShowConfirmationDialog(title, message, subscribe, cancel, std::move(onSubscribe), nullptr);
}

void TablePresentation::SetHandId(const std::string& handId) {
  // The text is set before the node is shown, so a new id never appears with the previous one's
  // text. An empty id hides the line.
  shell::SetTr(*txtHandId_, "ingame_online.hand_id", handId);
  txtHandId_->SetActive(!handId.empty());
}

void TablePresentation::SetAutoRollToggleActive(bool active) { autoRoll_->SetActive(active); }

void TablePresentation::ShowLoader(const std::string& text) {
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->ShowLoader(text);
}

void TablePresentation::HideLoader() {
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->HideLoader();
}

void TablePresentation::SetSyncLoaderActive(bool active) {
  // Killing first keeps a second call with true from stacking another endless turn on the first,
  // and lets the rotation reset below hold when the indicator is hidden.
  context_.tweens.Kill(syncLoader_);
  syncLoader_->SetRotation(0);
  syncLoader_->SetActive(active);
  if (active) {
    // Moved behind its siblings in order, so it is drawn over the parts of the overlay added after
    // it.
    syncLoader_->SetAsLastSibling();
    // Each loop goes from 0 to 360 degrees, which look the same, so the restart does not show.
    // Linear easing keeps the speed even; any slowing at the ends would be seen once per turn.
    context_.tweens.Rotate(*syncLoader_, 360, kSyncTurn).SetEase(engine::Ease::Linear).SetLoops(-1);
  }
}

void TablePresentation::HideExitDialog() {
  if (auto* dialogs = shell::ApplicationDialogManager::Instance) dialogs->HideExitGameDialog();
}

}  // namespace ludo::ingame
