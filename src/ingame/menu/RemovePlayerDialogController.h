#pragma once
// Taking a player out of a game passed round the phone: one row per seat position 0 to 3 with the
// player's name and a remove button. A seat whose player no longer plays shows an empty row whose
// button cannot be pressed; a seat that is not part of the game hides its row.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "shell/dialogs/DialogBase.h"
#include "table/GamePresentation.h"

namespace ludo::engine {
class LayoutLoader;
}

namespace ludo::ingame {

class ItemPlayer {
 public:
  explicit ItemPlayer(engine::Node& row);
  ItemPlayer(const ItemPlayer&) = delete;  // its button's handler knows this row
  ItemPlayer& operator=(const ItemPlayer&) = delete;

  // Shows the row: the name only while the player plays, the button pressable only then. The
  // callback is kept until the row is filled again.
  void SetData(const std::string& Name, bool IsEnable, std::function<void()> OnClickRemove);
  void Clear();  // hides the row
  void SetColor(records::PinColor color);  // the seat's colour mark

  engine::Node& Root() const { return *root_; }
  engine::Text& txtName() const { return *txtName_; }
  engine::Button& BtnRemovePlayer() const { return *BtnRemovePlayer_; }
  bool IsEnable() const { return isEnable_; }

 private:
  engine::Node* root_;
  engine::Image* colorMark_;
  engine::Text* txtName_;
  engine::Button* BtnRemovePlayer_;
  engine::Subscription click_;
  std::function<void()> OnClickRemove_;
  bool isEnable_ = false;
};

class RemovePlayerDialogController : public shell::DialogBase {
 public:
  // Loads the dialog (game/RemovePlayer) under `parent` (a full-canvas node), hidden. Throws
  // engine::BindError naming a part the layout lacks.
  explicit RemovePlayerDialogController(engine::Node& parent, const engine::LayoutLoader* layouts = nullptr);

  // Fills the row at each seat's position (rows of seats not listed are hidden) and shows the
  // dialog; a row's button hands that player's user id to `OnPlayerRemove`.
  void Init(const std::vector<table::RemovePlayerRow>& players,
            std::function<void(const std::string& userId)> OnPlayerRemove);
  void Hide();

  const std::array<ItemPlayer, 4>& itemPlayers() const { return itemPlayers_; }
  engine::Button& BtnClose() const { return *BtnClose_; }

 private:
  void AttachHandlers(std::vector<engine::Subscription>& handlers) override;

  engine::Button* BtnOff_;
  engine::Button* BtnClose_;
  engine::Image* MainPanel_;
  std::array<ItemPlayer, 4> itemPlayers_;
  std::function<void(const std::string&)> onPlayerRemove_;
};

}  // namespace ludo::ingame
