#pragma once
// The one sender and receiver of a game scene's in-game events: builds each outgoing payload and
// raises it into the room, and turns each incoming event of the active room into its record and a
// call on the table controller. Room broadcasts (chat, emoji) go to the table controller as they
// come. Every event is logged with its name, code and payload (secrets masked).
#include <functional>
#include <string>

#include "engine/Instance.h"
#include "records/GameEventRecords.h"
#include "records/HubRecords.h"
#include "table/online/LEventCode.h"
#include "table/online/RoomConnection.h"

namespace ludo::table {
class LGameController;
}

namespace ludo::table::online {

class LEventController : public engine::SingleInstance<LEventController> {
 public:
  // `storeTable` keeps a received table description as the stored table (JSON text).
  LEventController(RoomConnection& connection, LGameController& game, std::string userId,
                   std::function<void(const std::string&)> storeTable = nullptr);
  ~LEventController();
  LEventController(const LEventController&) = delete;
  LEventController& operator=(const LEventController&) = delete;

  // Scene shown / hidden: the receivers are registered with the connection, then removed.
  void AttachEvent();
  void DetachEvent();

  const records::RoomInfo& ActiveRoom() const { return ActiveRoom_; }
  void SetActiveRoom(const records::RoomInfo& room) { ActiveRoom_ = room; }
  const std::string& UserId() const { return userId_; }

  // Sending.
  void InitGame();
  void OnDiceRoll(int diceNumber);
  void OnPawnClick(int pawnId, int diceNumber);
  void GameLeaveRequest();
  // After a return to the foreground or a rejoin; `showLoader` runs first (the table's loader).
  void OnApplicationForground(const std::function<void()>& showLoader = nullptr);
  void PurchasesEvenOdd(int cost);
  void SetEvenOdd(records::NumberChoice choice);
  void SetAutoDiceRoll(bool on);
  void OnClickReadyButton(bool isReady);
  void SendMessage(const records::ChatModel& chat);
  void SendEmoji(const records::EmojiDataModel& emoji);
  void RaiseEvent(LEventCode code, const records::Any& data);
  void PublicBrodcast(const std::string& method, const records::Any& data);

  // Receiving.
  void EventResponse(const records::BaseDataModel& response);
  void OnBrodcastResponse(const records::BroadcastDataModel& response);

 private:
  template <class Record>
  void Deliver(const records::Any& data, LEventCode code, const std::function<void(Record)>& call);
  records::Any Payload(std::initializer_list<std::pair<const char*, std::string>> fields) const;

  RoomConnection& connection_;
  LGameController& game_;
  std::string userId_;
  std::function<void(const std::string&)> storeTable_;
  records::RoomInfo ActiveRoom_;
  bool attached_ = false;
};

}  // namespace ludo::table::online
