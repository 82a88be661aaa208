/*
 * Lets the players at one device take somebody out of the game. Init hides all four rows, fills
 * those of the listed seats and shows the dialog. A press passes through the row's own click
 * handler to the callback Init gave it, which hands the user id to onPlayerRemove_. Removing a
 * player does not close the dialog here; that is left to the receiver of the callback.
 */
#include "ingame/menu/RemovePlayerDialogController.h"

#include <iterator>
#include <memory>

#include "art/ingame/menu/MenuArt.h"
#include "engine/Binder.h"
#include "engine/LayoutLoader.h"
#include "ingame/InGameLayouts.h"
#include "shell/audio/AudioManager.h"
#include "shell/dialogs/AnimationController.h"
#include "table/TableView.h"

namespace ludo::ingame {
namespace {

engine::NodePtr LoadDialog(const engine::LayoutLoader* layouts) {
  art::ingame::RegisterMenuArt();
  auto loaded = (layouts ? *layouts : table::GameLayouts()).Load(kRemovePlayerLayout);
  if (!loaded) throw std::runtime_error("cannot build the remove-player dialog: " + loaded.error().message);
  return std::move(loaded).value();
}

engine::Node& Row(const engine::Binder& bind, int pos) {
  return *bind.Bind<engine::Image>("MainPanel/Rows/ItemPlayer" + std::to_string(pos));
}

}  // namespace

// The click handler is subscribed once and looks up OnClickRemove_ at each press, so SetData can
// change the callback without subscribing again. It holds this, so the row must stay at its
// address.
ItemPlayer::ItemPlayer(engine::Node& row)
    : root_(&row),
      colorMark_(engine::Binder(row).Bind<engine::Image>("ColorMark")),
      txtName_(engine::Binder(row).Bind<engine::Text>("txtName")),
      BtnRemovePlayer_(engine::Binder(row).Bind<engine::Button>("BtnRemovePlayer")) {
  click_ = BtnRemovePlayer_->OnClick.Subscribe([this] {
    if (!isEnable_) return;
    if (auto* audio = shell::AudioManager::Instance()) audio->Play(shell::AUDIO::BUTTON_CLICK);
    // The callback may refill this row: call a copy.
    if (auto callback = OnClickRemove_) callback();
  });
}

void ItemPlayer::SetData(const std::string& Name, bool IsEnable, std::function<void()> OnClickRemove) {
  root_->SetActive(true);
  isEnable_ = IsEnable;
  txtName_->SetText(IsEnable ? Name : std::string());
  BtnRemovePlayer_->SetInteractable(IsEnable);
  OnClickRemove_ = std::move(OnClickRemove);
}

// The names follow the numeric order of PinColor, so value 2 gives seat_yellow. A value past the
// table leaves the mark as it was.
void ItemPlayer::SetColor(records::PinColor color) {
  static constexpr const char* kNames[] = {"red", "green", "yellow", "blue"};
  const auto index = static_cast<size_t>(color);
  if (index < std::size(kNames)) colorMark_->SetSprite(std::string("GamePlay/Menu/seat_") + kNames[index]);
}

// The old callback stays stored, but isEnable_ being false keeps a press from reaching it.
void ItemPlayer::Clear() {
  isEnable_ = false;
  BtnRemovePlayer_->SetInteractable(false);
  root_->SetActive(false);
}

// The rows are built directly in the array, with no copy or move, which their handlers' captured
// this depends on.
RemovePlayerDialogController::RemovePlayerDialogController(engine::Node& parent, const engine::LayoutLoader* layouts)
    : DialogBase(LoadDialog(layouts), parent),
      BtnOff_(Bind().Bind<engine::Button>("BtnOff")),
      BtnClose_(Bind().Bind<engine::Button>("MainPanel/BtnClose")),
      MainPanel_(Bind().Bind<engine::Image>("MainPanel")),
      itemPlayers_{ItemPlayer(Row(Bind(), 0)), ItemPlayer(Row(Bind(), 1)), ItemPlayer(Row(Bind(), 2)),
                   ItemPlayer(Row(Bind(), 3))} {}

void RemovePlayerDialogController::Init(const std::vector<table::RemovePlayerRow>& players,
                                        std::function<void(const std::string& userId)> OnPlayerRemove) {
  onPlayerRemove_ = std::move(OnPlayerRemove);
  for (ItemPlayer& row : itemPlayers_) row.Clear();
  for (const table::RemovePlayerRow& player : players) {
    // A position outside 0 to 3 is skipped. If two entries share a position, the later one wins.
    if (player.Pos < 0 || player.Pos >= static_cast<int>(itemPlayers_.size())) continue;
    std::string userId = player.UserId;
    ItemPlayer& row = itemPlayers_[static_cast<size_t>(player.Pos)];
    row.SetColor(player.Color);
    // The user id is captured by value because players need not outlive this call. onPlayerRemove_
    // is copied before the call, as the receiver may run Init again and replace it.
    row.SetData(player.Name, player.IsPlaying, [this, userId] {
      if (auto remove = onPlayerRemove_) remove(userId);
    });
  }
  Activate();
  shell::AnimationController::PopDialog(*MainPanel_);
}

void RemovePlayerDialogController::Hide() { Deactivate(); }

void RemovePlayerDialogController::AttachHandlers(std::vector<engine::Subscription>& handlers) {
  handlers.push_back(BtnClose_->OnClick.Subscribe([this] {
    PlayClick();
    Hide();
  }));
  handlers.push_back(BtnOff_->OnClick.Subscribe([this] {
    PlayClick();
    Hide();
  }));
}

}  // namespace ludo::ingame
