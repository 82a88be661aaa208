#pragma once
// The join page of the private table dialog: a keypad for the room code a friend passed on (ten
// digits at most), and Join, which stores the table of that code for the game scene; the game
// joins the room by its name and answers a code that names no open table with the server's
// message and a return to the lobby. Its handlers live while the page shows; hiding it empties
// the code.
#include <array>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Event.h"
#include "engine/Text.h"
#include "lobby/settings/SettingsServices.h"
#include "records/TableRecords.h"

namespace ludo::lobby::privatetable {

class JoinPrivateTableDialogController {
 public:
  // Binds the page under `page` ("JoinPrivateTableDialog"). Throws engine::BindError.
  JoinPrivateTableDialogController(engine::Node& page, settings::SettingsServices services);
  ~JoinPrivateTableDialogController();

  void InitDialog();
  void HideDialog();
  bool IsShown() const { return page_.ActiveInHierarchy(); }

  // A digit key: appended while the code has fewer than ten digits.
  void ManageKeypad(char digit);
  void Clear();
  void Backspace();
  void Join();

  const std::string& RoomCode() const { return RoomCode_; }

  records::TableInfoModel tableInfo;
  engine::Node* InputFieldPrivateTableCode;
  engine::Text* TxtCode;
  engine::Text* TxtCodeHint;
  std::array<engine::Button*, 10> Btn_;  // Btn_0 .. Btn_9
  engine::Button* Btn_Clear;
  engine::Button* Btn_Bck;
  engine::Button* BtnJoin;

 private:
  void ShowCode();
  void Attach();

  engine::Node& page_;
  settings::SettingsServices services_;
  std::string RoomCode_;
  std::vector<engine::Subscription> handlers_;
};

}  // namespace ludo::lobby::privatetable
