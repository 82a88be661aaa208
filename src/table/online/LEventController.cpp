/*
 * Translates between the table controller and the room connection. Outgoing calls become a payload
 * of text fields with the user's id and leave under a numbered code, or, for chat and emoji, as a
 * broadcast under a method name. Incoming events must carry the active room's id; their code is
 * then parsed, their data converted to a record and the matching game method called. Broadcasts
 * take a shorter way and reach the game as JSON text. Events arrive only between AttachEvent and
 * DetachEvent, and the active room has to be set for a room's events to get through.
 */
#include "table/online/LEventController.h"

#include <algorithm>
#include <charconv>

#include "base/Log.h"
#include "records/Codec.h"
#include "table/LGameController.h"

namespace ludo::table::online {
namespace {

constexpr std::string_view kName = "LEventController";

// Flags travel as text like every other payload field, with a capital first letter.
std::string BoolText(bool value) { return value ? "True" : "False"; }

// The whole text has to be a number that fits an int: "12" gives 12, while "", "12a", "+12" and "
// 12" give nothing.
std::optional<int> ParseCode(const std::string& text) {
  int code = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, code);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return code;
}

}  // namespace

std::string GetEventName(int code) {
  // There is no default case, so a number without a case drops out of the switch and is returned
  // as digits. A new code needs a line here to show up by name in the logs.
  switch (static_cast<LEventCode>(code)) {
#define LUDO_EVENT_NAME(name) \
  case LEventCode::name:      \
    return #name;
    LUDO_EVENT_NAME(GAME_INIT)
    LUDO_EVENT_NAME(TABLE_INFO)
    LUDO_EVENT_NAME(SEAT_POSITION)
    LUDO_EVENT_NAME(FLASH_MESSAGE)
    LUDO_EVENT_NAME(SET_PLAYER_DATA)
    LUDO_EVENT_NAME(GAME_START)
    LUDO_EVENT_NAME(GAME_START_RESPONSE)
    LUDO_EVENT_NAME(SET_PLAYER_TURN)
    LUDO_EVENT_NAME(ON_DICE_ROLL)
    LUDO_EVENT_NAME(ON_DICE_ROLL_RESPONSE)
    LUDO_EVENT_NAME(ON_PAWN_CLICK)
    LUDO_EVENT_NAME(ON_PAWN_CLICK_RESPONSE)
    LUDO_EVENT_NAME(GAME_LEAVE_REQUEST)
    LUDO_EVENT_NAME(GAME_LEAVE_RESPONSE)
    LUDO_EVENT_NAME(STANDUP_REQUEST)
    LUDO_EVENT_NAME(STANDUP_RESPONSE)
    LUDO_EVENT_NAME(TURN_SKIP)
    LUDO_EVENT_NAME(SET_WINNER)
    LUDO_EVENT_NAME(PAWN_SELECTION_TIMER)
    LUDO_EVENT_NAME(SET_PRIVATE_GAME_INFO)
    LUDO_EVENT_NAME(ON_APPLICATION_FOCUS)
    LUDO_EVENT_NAME(ON_APPLICATION_FOCUS_RESPONSE)
    LUDO_EVENT_NAME(PURCHASES_EVEN_ODD)
    LUDO_EVENT_NAME(PURCHASES_EVEN_ODD_RESPONSE)
    LUDO_EVENT_NAME(SET_EVEN_ODD)
    LUDO_EVENT_NAME(UPDATE_EVEN_ODD_COUNT)
    LUDO_EVENT_NAME(SET_READY_BUTTON_IS_ENABLE)
    LUDO_EVENT_NAME(SET_PLAYER_READY_STATUS)
    LUDO_EVENT_NAME(PLAYER_READY_STATUS_RESPONSE)
    LUDO_EVENT_NAME(GAME_HAND_ID)
    LUDO_EVENT_NAME(SYNC_GAME_DATA)
    LUDO_EVENT_NAME(SET_AUTO_DICE_ROLL)
#undef LUDO_EVENT_NAME
  }
  return std::to_string(code);
}

// The connection and the game are held by reference and must outlive this object. No receiver is
// registered yet; that waits for AttachEvent.
LEventController::LEventController(RoomConnection& connection, LGameController& game, std::string userId,
                                   std::function<void(const std::string&)> storeTable)
    : connection_(connection), game_(game), userId_(std::move(userId)), storeTable_(std::move(storeTable)) {
  SetInstance();
}

// The registered receivers capture `this`, so they have to be gone before the object is.
LEventController::~LEventController() { DetachEvent(); }

void LEventController::AttachEvent() {
  connection_.AttachEvent([this](const records::BaseDataModel& response) { EventResponse(response); });
  connection_.AttachPublicBrodcast([this](const records::BroadcastDataModel& response) { OnBrodcastResponse(response); });
  attached_ = true;
}

// The connection holds one receiver of each kind. The flag makes a repeated call do nothing, so a
// controller already detached does not remove receivers that another one has registered since.
void LEventController::DetachEvent() {
  if (!attached_) return;
  attached_ = false;
  connection_.DetachEvent();
  connection_.DetachPublicBrodcast();
}

// ---- sending -------------------------------------------------------------------------------

records::Any LEventController::Payload(std::initializer_list<std::pair<const char*, std::string>> fields) const {
  // The user id goes in first and the fields after it, so a field named "UserId" would replace it.
  // OnPawnClick(2, 6) gives UserId, Index "2" and DiceNumber "6", with the numbers as text.
  records::Any data = records::Any::object();
  data["UserId"] = userId_;
  for (const auto& [key, value] : fields) data[key] = value;
  return data;
}

// Masking applies to the log text alone; the connection gets `data` as it was passed in. The log
// shows both name and number, while the room receives only the number as decimal text.
void LEventController::RaiseEvent(LEventCode code, const records::Any& data) {
  log::Info("{}::RaiseEvent::{}::{}::{}", kName, GetEventName(code), static_cast<int>(code),
            records::MaskSecrets(records::WriteMessage(data)));
  connection_.RaiseEvent(CodeText(code), data);
}

// A broadcast is identified by its method name instead of a code; OnBrodcastResponse compares
// against the same names, so both sides must change together.
void LEventController::PublicBrodcast(const std::string& method, const records::Any& data) {
  log::Info("{}::PublicBrodcast::{}::{}", kName, method, records::MaskSecrets(records::WriteMessage(data)));
  connection_.PublicBrodcast(method, data);
}

void LEventController::InitGame() { RaiseEvent(LEventCode::GAME_INIT, Payload({})); }

void LEventController::OnDiceRoll(int diceNumber) {
  RaiseEvent(LEventCode::ON_DICE_ROLL, Payload({{"DiceNumber", std::to_string(diceNumber)}}));
}

// The pawn's id is sent under the key "Index".
void LEventController::OnPawnClick(int pawnId, int diceNumber) {
  RaiseEvent(LEventCode::ON_PAWN_CLICK,
             Payload({{"Index", std::to_string(pawnId)}, {"DiceNumber", std::to_string(diceNumber)}}));
}

void LEventController::GameLeaveRequest() { RaiseEvent(LEventCode::GAME_LEAVE_REQUEST, Payload({})); }

// The loader is shown before the request goes out, so it is already up when
// ON_APPLICATION_FOCUS_RESPONSE reaches the game through OnFocusResponse.
void LEventController::OnApplicationForground(const std::function<void()>& showLoader) {
  if (showLoader) showLoader();
  RaiseEvent(LEventCode::ON_APPLICATION_FOCUS, Payload({}));
}

void LEventController::PurchasesEvenOdd(int cost) {
  RaiseEvent(LEventCode::PURCHASES_EVEN_ODD, Payload({{"EOCost", std::to_string(cost)}}));
}

// The choice is sent as its enum name, not as a number.
void LEventController::SetEvenOdd(records::NumberChoice choice) {
  RaiseEvent(LEventCode::SET_EVEN_ODD, Payload({{"NumberType", std::string(records::EnumName(choice))}}));
}

void LEventController::SetAutoDiceRoll(bool on) {
  RaiseEvent(LEventCode::SET_AUTO_DICE_ROLL, Payload({{"IsDiceAuto", BoolText(on)}}));
}

void LEventController::OnClickReadyButton(bool isReady) {
  RaiseEvent(LEventCode::SET_PLAYER_READY_STATUS, Payload({{"IsReady", BoolText(isReady)}}));
}

// The name "ChatMessage" must match the one tested in OnBrodcastResponse, or received chat would
// be logged and dropped.
void LEventController::SendMessage(const records::ChatModel& chat) { PublicBrodcast("ChatMessage", records::ToAny(chat)); }

void LEventController::SendEmoji(const records::EmojiDataModel& emoji) {
  PublicBrodcast("SendEmoji", records::ToAny(emoji));
}

// ---- receiving -----------------------------------------------------------------------------

template <class Record>
void LEventController::Deliver(const records::Any& data, LEventCode code, const std::function<void(Record)>& call) {
  // Data that does not fit the record is logged and goes no further, so the game never sees a
  // half-read event. Callers name `Record` explicitly because it cannot be deduced from a lambda.
  // The call runs before Deliver returns, which lets the lambdas capture locals by reference.
  auto record = records::Retype<Record>(data);
  if (!record) {
    log::Error("{}::{} unreadable: {}", kName, GetEventName(code), record.error().message);
    return;
  }
  call(std::move(record).value());
}

// Handles one event in a fixed order: room check, parsing of the code, logging, then dispatch. A
// missing room id counts as empty on both sides, so an event without one passes only while the
// active room has none either.
void LEventController::EventResponse(const records::BaseDataModel& response) {
  // Only the room this table sits in speaks to it: a late event of a room left before is dropped.
  if (response.RoomId.value_or("") != ActiveRoom_.RoomId.value_or("")) {
    log::Info("{}::dropped an event of room {} (active {})", kName, response.RoomId.value_or(""),
              ActiveRoom_.RoomId.value_or(""));
    return;
  }
  const std::string method = response.Method.value_or("");
  const std::optional<int> parsed = ParseCode(method);
  const std::string json = records::WriteMessage(response.Data);
  log::Info("{}::EventResponse::{}::{}::{}", kName, parsed ? GetEventName(*parsed) : method, method,
            records::MaskSecrets(json));
  // A method that is not a number has been logged by now under its raw text and is then ignored.
  if (!parsed) return;
  const records::Any& data = response.Data;
  const auto code = static_cast<LEventCode>(*parsed);
  LGameController& game = game_;
  switch (code) {
    case LEventCode::TABLE_INFO:
      return Deliver<records::TableInfoModel>(data, code, [&](records::TableInfoModel table) {
        // What is stored is the record written back to JSON, not the message as received, and it
        // is stored before the game acts on it. An empty callback skips the storing.
        if (storeTable_) storeTable_(records::WriteMessage(table));
        game.SetTableStructure(table);
      });
    case LEventCode::SEAT_POSITION:
      return Deliver<std::vector<records::PlayerPositionModel>>(data, code, [&](auto list) {
        std::vector<PlayerPositionModel> positions;
        // Only the position is carried over into the table's own model of the same name.
        for (const auto& p : list) positions.push_back({p.Pos});
        // The game gets the positions in ascending order, whatever order they came in: 3, 0, 2
        // becomes 0, 2, 3.
        std::stable_sort(positions.begin(), positions.end(), [](auto& a, auto& b) { return a.Pos < b.Pos; });
        game.SetPlayerPosition(positions);
      });
    case LEventCode::FLASH_MESSAGE:
      return Deliver<records::MsgModel>(data, code, [&](auto msg) { game.ShowToastMessage(msg); });
    case LEventCode::SET_PLAYER_DATA:
      return Deliver<std::vector<records::LPlayerData>>(data, code, [&](auto list) { game.SetPlayersData(list); });
    case LEventCode::SET_PLAYER_TURN:
      return Deliver<records::LTurnModel>(data, code, [&](auto turn) { game.SetPlayerTurn(turn); });
    case LEventCode::TURN_SKIP:
      return Deliver<records::TurnSkipDataModel>(data, code, [&](auto skip) { game.SetTurnSkip(skip); });
    case LEventCode::SET_WINNER:
      return Deliver<std::vector<records::LWinningDataModel>>(data, code, [&](auto list) {
        // The result is handed over first, then an exit dialog that may still be open is closed.
        // Neither happens when the list is unreadable.
        game.SetWinner(list);
        game.HideExitGameDialog();
      });
    case LEventCode::PAWN_SELECTION_TIMER:
      return Deliver<records::PawnSelectenTimeDataModel>(data, code, [&](auto t) { game.SetPlayerDiceTimer(t); });
    case LEventCode::SET_PRIVATE_GAME_INFO:
      return Deliver<records::PrivateGameDataModel>(data, code, [&](auto info) { game.SetWaitGameInfo(info); });
    case LEventCode::SET_READY_BUTTON_IS_ENABLE:
      return Deliver<std::vector<records::ReadyDataModel>>(data, code,
                                                           [&](auto list) { game.SetReadyButtonIsEnable(list); });
    case LEventCode::GAME_HAND_ID:
      return Deliver<records::HandIdDataModel>(data, code, [&](auto id) { game.SetGameHandId(id); });
    case LEventCode::SYNC_GAME_DATA:
      return Deliver<std::vector<records::SyncGameDataModel>>(data, code, [&](auto list) { game.SyncGameData(list); });
    case LEventCode::GAME_START_RESPONSE:
      // No record is read for this event, so it takes effect whatever its data holds; the leave
      // and focus responses work the same way.
      return game.GameStartAnimation();
    case LEventCode::ON_DICE_ROLL_RESPONSE:
      return Deliver<records::DiceRollData>(data, code, [&](auto roll) { game.OnDiceRollResponse(roll); });
    case LEventCode::ON_PAWN_CLICK_RESPONSE:
      return Deliver<records::PawnClickData>(data, code, [&](auto move) { game.SetMovePawnData(move); });
    case LEventCode::GAME_LEAVE_RESPONSE:
      return game.LeavePlayerResponse();
    case LEventCode::STANDUP_RESPONSE:
      return Deliver<records::PlayerInfoModel>(data, code, [&](auto p) { game.StandUpPlayerResponse(p); });
    case LEventCode::ON_APPLICATION_FOCUS_RESPONSE:
      return game.OnFocusResponse();
    case LEventCode::PURCHASES_EVEN_ODD_RESPONSE:
      // The reply to a purchase and a plain count update share one record and one game method; the
      // flag tells them apart, true for the reply.
      return Deliver<records::EvenOddDataModel>(data, code, [&](auto eo) { game.UpdateEvenOdd(eo, true); });
    case LEventCode::UPDATE_EVEN_ODD_COUNT:
      return Deliver<records::EvenOddDataModel>(data, code, [&](auto eo) { game.UpdateEvenOdd(eo, false); });
    case LEventCode::PLAYER_READY_STATUS_RESPONSE:
      return Deliver<records::ReadyDataModel>(data, code, [&](auto ready) { game.SetReadyStatus(ready); });
    // Codes that are only sent, such as GAME_INIT or ON_DICE_ROLL, end here if they come in, as do
    // numbers without a case.
    default:
      return;  // logged above; nothing else to do
  }
}

void LEventController::OnBrodcastResponse(const records::BroadcastDataModel& response) {
  const std::string method = response.Method.value_or("");
  // Both the method and the data are required; without either one the broadcast is reported as an
  // error and dropped.
  if (response.Data.is_null() || method.empty()) {
    log::Error("{}::Something went wrong please check Brodcast response data", kName);
    return;
  }
  const std::string json = records::WriteMessage(response.Data);
  log::Info("{}::OnBrodcastResponse::{}::{}", kName, method, records::MaskSecrets(json));
  // The game receives the JSON text and not a record, so reading it is left to the game. A method
  // other than these two is logged above and has no further effect.
  if (method == "ChatMessage") {
    game_.ShowChatMessage(json);
  } else if (method == "SendEmoji") {
    game_.SendEmoji(json);
  }
}

}  // namespace ludo::table::online
