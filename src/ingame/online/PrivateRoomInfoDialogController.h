#pragma once
// The private room's dialog while its creator waits for friends: the room code, the seconds the
// room stays open (a whole number, a tick each second, back to the lobby one second after 0),
// and the back-to-lobby button, which asks first because leaving closes the room.
#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Text.h"
#include "table/TableContext.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

class PrivateRoomInfoDialogController {
 public:
  // Asks the player whether to leave; `leave` runs only on yes.
  using Confirm = std::function<void(std::function<void()> leave)>;

  // Loads the dialog (game/PrivateRoomInfoDialog) under `parent`, hidden. `confirm` empty: the
  // common confirmation dialog. Throws engine::BindError naming a part the layout lacks.
  PrivateRoomInfoDialogController(engine::Node& parent, table::TableContext& context,
                                  const engine::LayoutLoader* layouts = nullptr, Confirm confirm = {});
  ~PrivateRoomInfoDialogController();

  // Shows the dialog with the code and a countdown of `Time` seconds (replacing a running one);
  // `OnBackToLobby` runs when the time is up or the player confirms leaving.
  void InitDialog(int Time, const std::string& RoomCode, std::function<void()> OnBackToLobby);
  // Stops the countdown and shows or hides the dialog.
  void SetActive(bool active);
  bool IsActive() const { return root_->ActiveSelf(); }
  void OnClickBackToLobby(bool IsTimeOut);

  engine::Node& Root() const { return *root_; }
  engine::Text* TxtRoomCode;
  engine::Text* TxtTimer;
  engine::Button* BtnBackToLobby;

 private:
  void Tick(int remaining);
  void StopCountdown();

  table::TableContext& context_;
  engine::Node* root_ = nullptr;
  Confirm confirm_;
  std::function<void()> onBackToLobby_;
  engine::Subscription click_;
};

}  // namespace ludo::ingame
