/*
 * Drives one bot through login, table choice, room join, play and final balance as a chain of
 * callbacks, with phase_ recording how far it has got. Room events enter through OnEvent, which
 * filters them by phase and room, and go on to Dispatch, which feeds the board witness and raises
 * the bot's answers. LogIn has to succeed before PlayGame, because the later steps use the user id
 * and balance it stores. Replies to procedures and room requests first check alive_, and several
 * also check phase_, so that a late one cannot revive a game that has ended.
 */
#include "bot/BotPlayer.h"

#include <algorithm>
#include <charconv>
#include <random>

#include <fmt/format.h>

#include "base/Strings.h"
#include "records/Codec.h"
#include "rules/Computer.h"

namespace ludoctl::bot {

namespace records = ludo::records;
namespace rules = ludo::rules;
using ludo::network::hub::ConnectionState;

namespace {

// A room name for a new public room, in the standard hyphenated GUID form.
std::string NewRoomName() {
  std::random_device random;
  std::uniform_int_distribution<int> nibble(0, 15);
  std::string name;
  for (int i = 0; i < 32; ++i) {
    // The positions count hex digits, not characters, so the groups come out as 8-4-4-4-12 and the
    // name is 36 characters long. All 32 digits are random; no version or variant digit is set.
    if (i == 8 || i == 12 || i == 16 || i == 20) name += '-';
    name += "0123456789abcdef"[nibble(random)];
  }
  return name;
}

std::string Text(const records::Text& text) { return text.value_or(""); }

// Matches the exact member name. An unknown name gives the fallback, while the lobby strings built
// in ChooseTable still carry the name as it was typed.
template <records::Enumeration E>
E FromName(std::string_view name, E fallback) {
  for (const auto& member : records::EnumDescriptionOf<E>().members)
    if (member.name == name) return static_cast<E>(member.value);
  return fallback;
}

// Data that does not fit T gives nullopt, so Dispatch skips that event's action and the game goes
// on.
template <class T>
std::optional<T> Read(const records::Any& data) {
  auto read = records::Retype<T>(data);
  if (!read) return std::nullopt;
  return std::move(read).value();
}

}  // namespace

BotPlayer::BotPlayer(BotClient& client, BotOptions options, Notice mismatch, Notice notice)
    : client_(client), options_(std::move(options)), notice_(std::move(notice)), witness_(std::move(mismatch)) {
  // This handler holds a plain `this` with no alive_ check, which is why the destructor has to
  // detach it.
  client_.manager().AttachEvent([this](const records::BaseDataModel& event) { OnEvent(event); });
  state_subscription_ = ludo::network::SignalRConnection::ConnectionStateChanged.Subscribe(
      [this](ludo::network::SignalRConnection& connection, ConnectionState old_state, ConnectionState new_state) {
        // The event is static and reports every connection, including those of other bots on the
        // same loop, so only this bot's own manager may pass.
        if (&connection == &client_.manager()) OnConnectionState(old_state, new_state);
      });
}

BotPlayer::~BotPlayer() { client_.manager().DetachEvent(); }

// The first reason is kept: failures that follow from it must not overwrite the text the user
// sees. Once Failed, OnEvent drops the room's events and Check does nothing.
void BotPlayer::Fail(const std::string& why) {
  if (phase_ == Phase::Failed) return;
  failure_ = why;
  phase_ = Phase::Failed;
}

// "ONLINE_CLASSIC_4" gives "ONLINE" here and "CLASSIC" in LobbyMode. The trailing count is
// ignored; the number of seats comes from options_.players.
std::string BotPlayer::LobbyType() const { return ludo::strings::Split(options_.lobby, '_')[0]; }

std::string BotPlayer::LobbyMode() const {
  const auto parts = ludo::strings::Split(options_.lobby, '_');
  return parts.size() > 1 ? parts[1] : "CLASSIC";
}

// ---- login ---------------------------------------------------------------------------------

void BotPlayer::LogIn(const std::string& mobile, const std::string& pin) {
  phase_ = Phase::LoggingIn;
  records::LoginReqModel request;
  request.MobNo = mobile;
  request.Pin = pin;
  request.DeviceToken = "";
  request.RegisterType = records::REGISTER_TYPE::MOBILE;
  // Held weakly so that it expires with the bot; a shared copy would keep it alive and the check
  // could never fire. Callbacks test it before touching a member, since `this` may dangle by then.
  std::weak_ptr<bool> alive = alive_;
  client_.rpc().LoginUser(
      request,
      [this, alive](const records::UserProfileModel& profile) {
        if (alive.expired()) return;
        user_id_ = profile.UserId.value_or("");
        coins_ = profile.Coins;
        phase_ = Phase::LoggedIn;
      },
      [this, alive] {
        if (alive.expired()) return;
        // The refusal callback has no argument, so the reason is taken from the last toast.
        Fail("login refused: " + client_.ui().last_toast);
      });
}

// ---- finding and joining a table -----------------------------------------------------------

void BotPlayer::PlayGame() {
  // Clears everything that belongs to one game, so one bot can play several in a row. The user id,
  // the balance and the rejoin count carry over.
  witness_.Reset();
  table_ = {};
  room_ = {};
  room_code_.clear();
  last_message_.clear();
  started_ = focusing_ = gap_ = auto_roll_sent_ = leaving_ = false;
  wait_limit_ = 0;
  result_ = {};
  failure_.clear();
  // Starts the quiet time afresh; otherwise Check would count the pause since the previous game as
  // silence.
  last_word_ = client_.loop().Now();
  phase_ = Phase::FindingTable;
  // A room code takes precedence over private_create and skips the bet list, so no stake or
  // balance is checked. IsJoinRoom selects the first branch of Join, and TABLE_INFO later fills in
  // the mode, seats and stake.
  if (!options_.private_join.empty()) {
    records::TableInfoModel table;
    table.gameType = records::GameType::PRIVATE;
    table.LobbyName = "PRIVATE";
    table.RoomName = options_.private_join;
    table.IsJoinRoom = true;
    table.MaxPlayer = 0;
    return Join(table);
  }
  ChooseTable();
}

void BotPlayer::ChooseTable() {
  const bool is_private = options_.private_create;
  const std::string type = is_private ? "PRIVATE" : LobbyType();
  // For example "ONLINE_CLASSIC_2", or "PRIVATE_CLASSIC_2" when the bot makes the table itself,
  // whatever type the lobby option names.
  const std::string lobby = type + "_" + LobbyMode() + "_" + std::to_string(options_.players);
  records::OnlineGameBetReqModel request;
  request.UserId = ludo::strings::Trim(user_id_);
  request.Lobby = lobby;
  request.Players = options_.players;
  std::weak_ptr<bool> alive = alive_;
  client_.rpc().GetOnlineGameBetlist(request, [this, alive, lobby, is_private,
                                               type](const std::vector<records::OnlineGameBetResModel>& bets) {
    // Check may have failed the game while the list was on its way; a late reply must not start a
    // join then.
    if (alive.expired() || phase_ != Phase::FindingTable) return;
    last_word_ = client_.loop().Now();
    std::vector<std::int64_t> stakes;
    // Private tables need a stake above zero, public ones may be free. With offers of 500, 0 and
    // 100 and no bet option, a private table gets 100 and a public one 0, the front of the sorted
    // list.
    for (const auto& bet : bets)
      if (!is_private || bet.BetAmt > 0) stakes.push_back(bet.BetAmt);
    std::sort(stakes.begin(), stakes.end());
    if (stakes.empty()) return Fail("the server offers no table in " + lobby + " " + client_.ui().last_toast);
    const std::int64_t stake = options_.bet.value_or(stakes.front());
    if (std::find(stakes.begin(), stakes.end(), stake) == stakes.end()) {
      std::string offered;
      for (auto s : stakes) offered += (offered.empty() ? "" : ", ") + std::to_string(s);
      return Fail(fmt::format("the server offers no stake of {} in {} (offered: {})", stake, lobby, offered));
    }
    // Compares with the balance from the login or the last finished game, so a hopeless join is
    // never sent. A stake equal to the balance passes.
    if (static_cast<double>(stake) > coins_)
      return Fail(fmt::format("not enough coins for a stake of {}: the balance is {}", stake, coins_));
    if (is_private) return CreatePrivateTable(stake);
    records::TableInfoModel table;
    table.gameType = FromName(type, records::GameType::ONLINE);
    table.gameMode = FromName(LobbyMode(), records::GameMode::CLASSIC);
    table.MaxPlayer = options_.players;
    table.BetAmount = static_cast<double>(stake);
    // The lobby name includes the player count and the room name does not: "ONLINE_CLASSIC_2_100"
    // against "ONLINE_CLASSIC_100".
    table.LobbyName = lobby + "_" + std::to_string(stake);
    table.RoomName = type + "_" + LobbyMode() + "_" + std::to_string(stake);
    table.IsSearchingEnable = true;
    Join(table);
  });
}

// The server registers the table first and returns its id; that id then serves as the name of the
// room Join creates.
void BotPlayer::CreatePrivateTable(std::int64_t stake) {
  records::CreatePvtTblReqModel request;
  request.UserId = user_id_;
  request.BetAmount = static_cast<double>(stake);
  request.Players = options_.players;
  std::weak_ptr<bool> alive = alive_;
  client_.rpc().CreatePvtTable(request, [this, alive, stake](const records::CreatePvtTblResModel& created) {
    if (alive.expired() || phase_ != Phase::FindingTable) return;
    records::TableInfoModel table;
    table.gameType = records::GameType::PRIVATE;
    table.gameMode = FromName(LobbyMode(), records::GameMode::CLASSIC);
    table.MaxPlayer = options_.players;
    table.BetAmount = static_cast<double>(stake);
    table.LobbyName = "PRIVATE";
    table.RoomName = created.TblId;
    Join(table);
  });
}

void BotPlayer::Join(const records::TableInfoModel& table) {
  phase_ = Phase::Joining;
  // Kept as a member because the matchmaking fallback below runs after the caller's local table
  // may be gone.
  table_ = table;
  std::weak_ptr<bool> alive = alive_;
  auto joined = [this, alive](const records::RoomInfo& room) {
    if (!alive.expired()) OnJoined(room);
  };
  auto& manager = client_.manager();
  if (table.IsJoinRoom) {
    return manager.JoinGame(table.LobbyId, table.RoomId, table.LobbyName, table.RoomName, table.Plugin, joined,
                            [this, alive](const records::RoomInfo& room) {
                              if (!alive.expired()) Fail("the room could not be joined: " + Text(room.Msg));
                            });
  }
  if (table.gameType == records::GameType::PRIVATE) {
    return manager.JoinGame(table, records::GameJoinMode::CreateAndJoin, joined,
                            [this, alive](const records::RoomInfo& room) {
                              if (!alive.expired()) Fail("the private room could not be made: " + Text(room.Msg));
                            }, false);
  }
  // Matchmaking: any room with a free seat, else a new room of the same table.
  manager.JoinGame(table, records::GameJoinMode::RandomJoin, joined,
                   [this, alive, joined](const records::RoomInfo&) {
                     // Finding no seat is not a failure yet. The same table is requested again
                     // under a fresh room name, and only a refusal of that ends the game.
                     if (alive.expired()) return;
                     table_.RoomName = NewRoomName();
                     client_.manager().JoinGame(table_, records::GameJoinMode::CreateAndJoin, joined,
                                                [this, alive](const records::RoomInfo& room) {
                                                  if (!alive.expired())
                                                    Fail("no room could be joined or made: " + Text(room.Msg));
                                                },
                                                true);
                   },
                   true);
}

void BotPlayer::OnJoined(const records::RoomInfo& room) {
  // A join that completes after Check has given the game up is ignored.
  if (phase_ != Phase::Joining) return;
  room_ = room;
  table_.LobbyId = room.LobbyId;
  table_.RoomId = room.RoomId;
  // The room and the phase must be set before GAME_INIT goes out, because OnEvent drops whatever
  // arrives outside Waiting and Playing or for another room.
  phase_ = Phase::Waiting;
  last_word_ = client_.loop().Now();
  Raise(Code::GAME_INIT, records::Any{{"UserId", user_id_}});
}

void BotPlayer::Raise(Code code, records::Any data) {
  // Listeners hear the code before the send, so a time taken here includes the sending.
  Raised.Invoke(code);
  client_.manager().RaiseEvent(Method(code), data, 0, records::RequestType::EVENT);
}

// ---- the table protocol --------------------------------------------------------------------

void BotPlayer::OnEvent(const records::BaseDataModel& event) {
  if (phase_ != Phase::Waiting && phase_ != Phase::Playing) return;
  // The first test matters when no room id is known: an event without one would otherwise compare
  // equal.
  if (!room_.RoomId || event.RoomId != room_.RoomId) return;  // another room's, or an old one's
  last_word_ = client_.loop().Now();
  const std::string method = Text(event.Method);
  int code = 0;
  // A method that does not start with a number is dropped here and never reaches Handled, though
  // it has already counted as a word from the server.
  if (std::from_chars(method.data(), method.data() + method.size(), code).ec != std::errc{}) return;
  Dispatch(static_cast<Code>(code), event.Data);
  // Runs even when Dispatch ignored the code or failed the game, so listeners must not assume the
  // bot is still playing.
  Handled.Invoke(event);
}

void BotPlayer::Dispatch(Code code, const records::Any& data) {
  switch (code) {
    case Code::TABLE_INFO:
      if (auto table = Read<records::TableInfoModel>(data)) {
        witness_.SetMode(table->gameMode);
        table_.gameMode = table->gameMode;
        table_.MaxPlayer = table->MaxPlayer;
        table_.BetAmount = table->BetAmount;
      }
      return;
    case Code::SEAT_POSITION:
      if (auto seats = Read<std::vector<records::PlayerPositionModel>>(data)) {
        std::vector<int> positions;
        for (const auto& seat : *seats) positions.push_back(seat.Pos);
        witness_.SetSeats(positions);
      }
      return;
    case Code::SET_PLAYER_DATA:
      // The flag is true only in a running game with no missed events. gap_ is cleared after the
      // call, so the first player data after a rejoin is passed with false and later data with
      // true again.
      if (auto players = Read<std::vector<records::LPlayerData>>(data)) witness_.SetPlayers(*players, started_ && !gap_);
      gap_ = false;
      // Only a seated player's switch counts: the referee seats a player once its account is read,
      // and drops what comes before.
      if (options_.auto_roll && !auto_roll_sent_ && position()) {
        // Only PlayGame resets this, so the switch goes out once per game and is not repeated
        // after a rejoin.
        auto_roll_sent_ = true;
        Raise(Code::SET_AUTO_DICE_ROLL, records::Any{{"UserId", user_id_}, {"IsDiceAuto", "True"}});
      }
      return;
    case Code::FLASH_MESSAGE:
      // Remembered as the likely explanation should the bot be stood up: that failure text appends
      // it.
      if (auto message = Read<records::MsgModel>(data)) last_message_ = Text(message->Msg);
      return;
    case Code::SET_PRIVATE_GAME_INFO:
      if (auto info = Read<records::PrivateGameDataModel>(data); info && !Text(info->RoomCode).empty()) {
        // The same code may be announced repeatedly; only a change is reported. It is stored
        // before the callbacks run, so room_code() is already right inside them.
        const bool fresh = room_code_ != *info->RoomCode;
        room_code_ = *info->RoomCode;
        if (fresh && notice_) notice_("private room code " + room_code_);
        if (fresh && options_.private_create && on_room_code) on_room_code(room_code_);
      }
      // Friends may take as long to come as the room stays open.
      if (auto info = Read<records::PrivateGameDataModel>(data)) wait_limit_ = info->ActionTime + 30.0;
      return;
    case Code::SET_READY_BUTTON_IS_ENABLE:
      if (auto list = Read<std::vector<records::ReadyDataModel>>(data)) {
        // Only the bot's own entry that is not ready gets an answer. Replying to a ready one as
        // well could keep the two sides answering each other.
        for (const auto& entry : *list)
          if (entry.UserId == user_id_ && !entry.IsReady)
            Raise(Code::SET_PLAYER_READY_STATUS, records::Any{{"UserId", user_id_}, {"IsReady", "True"}});
      }
      return;
    case Code::GAME_HAND_ID:
      if (auto hand = Read<records::HandIdDataModel>(data)) result_.hand = Text(hand->HandId);
      return;
    case Code::GAME_START_RESPONSE:
      // From here Check applies quiet_limit alone, without the longer wait for friends.
      started_ = true;
      phase_ = Phase::Playing;
      return;
    case Code::SET_PLAYER_TURN:
      if (auto turn = Read<records::LTurnModel>(data)) OnTurn(*turn);
      return;
    case Code::ON_DICE_ROLL_RESPONSE:
      if (auto roll = Read<records::DiceRollData>(data)) witness_.Roll(*roll);
      return;
    case Code::PAWN_SELECTION_TIMER:
      // Timers for the other players arrive too; only the bot's own asks for a click.
      if (auto timer = Read<records::PawnSelectenTimeDataModel>(data); timer && timer->UserId == user_id_)
        ChoosePawn(timer->DiceNumber);
      return;
    case Code::ON_PAWN_CLICK_RESPONSE:
      if (auto move = Read<records::PawnClickData>(data)) witness_.Move(*move);
      return;
    case Code::TURN_SKIP:
      if (auto skip = Read<records::TurnSkipDataModel>(data)) witness_.Skip(*skip);
      return;
    case Code::STANDUP_RESPONSE:
      if (auto seat = Read<records::PlayerInfoModel>(data)) {
        // Expected after the bot asked to leave; GAME_LEAVE_RESPONSE finishes the game in that
        // case.
        if (seat->UserId == user_id_ && leaving_) return;
        if (seat->UserId == user_id_) {
          return Fail(started_ ? "the bot was removed from the table" + (last_message_.empty() ? "" : ": " + last_message_)
                               : "the bot was stood up before the start" +
                                     (last_message_.empty() ? "" : ": " + last_message_));
        }
        if (started_) witness_.StandUp(seat->Pos);
      }
      return;
    case Code::SET_WINNER:
      if (auto winners = Read<std::vector<records::LWinningDataModel>>(data)) OnWinners(*winners);
      return;
    case Code::GAME_LEAVE_RESPONSE:
      if (!leaving_) return Fail("the server sent the bot away from the table");
      // The forfeit is the bot's result, unless the table's result (which ranks it) came first.
      if (phase_ == Phase::Waiting || phase_ == Phase::Playing) {
        // Rank 0 means not ranked yet. A forfeit counts as last place, so rank 4 at a table for
        // four.
        if (result_.rank == 0) result_.rank = options_.players;
        LeaveAndCount();
      }
      return;
    case Code::SYNC_GAME_DATA:
      if (auto seats = Read<std::vector<records::SyncGameDataModel>>(data)) witness_.Sync(*seats, true);
      return;
    case Code::ON_APPLICATION_FOCUS_RESPONSE:
      focusing_ = false;
      return;
    default:
      return;
  }
}

void BotPlayer::OnTurn(const records::LTurnModel& turn) {
  // The witness hears every player's turn, before the bot's own turns are singled out below.
  witness_.Turn(turn, focusing_);
  if (turn.UserId != user_id_ || !turn.SetTimer) return;
  // A turn that arrives while focusing_ is set may be the table sent again, so it is not counted
  // twice. It is still rolled for, as the earlier roll may never have been made.
  if (!focusing_) ++result_.turns;
  // With leave_after_turns at 3, the third turn is counted and answered with the leave request
  // instead of a roll. leaving_ keeps later turns from asking again.
  if (options_.leave_after_turns > 0 && result_.turns >= options_.leave_after_turns && !leaving_) {
    leaving_ = true;
    Raise(Code::GAME_LEAVE_REQUEST, records::Any{{"UserId", user_id_}});
    return;
  }
  if (leaving_) return;
  // A roll the server does not expect (already made, or made by the server) is ignored there.
  if (!options_.auto_roll)
    Raise(Code::ON_DICE_ROLL, records::Any{{"UserId", user_id_}, {"DiceNumber", std::to_string(turn.DiceNumber)}});
}

void BotPlayer::ChoosePawn(int dice) {
  const auto pos = position();
  if (!pos) return;
  // The choice rests on the witness's board, not on pawn data in the event. If the bot's seat is
  // not on that board, no click is sent.
  const auto board = witness_.Board();
  const auto mine = board.find(*pos);
  if (mine == board.end()) return;
  const rules::Decision decision = rules::DecideComputerMove(mine->second, witness_.OpponentsOf(*pos), dice);
  if (!decision.choice) return;  // the witness has its own word on a choice without a movable pawn
  Raise(Code::ON_PAWN_CLICK, records::Any{{"UserId", user_id_},
                                          {"Index", std::to_string(*decision.choice)},
                                          {"DiceNumber", std::to_string(dice)}});
}

void BotPlayer::OnWinners(const std::vector<records::LWinningDataModel>& winners) {
  witness_.Winners(winners);
  for (const auto& winner : winners) {
    if (winner.UserId != user_id_) continue;
    result_.rank = winner.Rank;
    result_.won = winner.WinAmt;
  }
  // PlayGame set the rank to 0, so 0 here means that no entry gave the bot a place.
  if (result_.rank == 0) return Fail("the result does not list the bot");
  LeaveAndCount();
}

void BotPlayer::LeaveAndCount() {
  // Set first, so that further room events are dropped and a reconnect no longer triggers Rejoin.
  // Leaving is not settled, so Check still fails the game if one of the two replies never comes.
  phase_ = Phase::Leaving;
  std::weak_ptr<bool> alive = alive_;
  client_.manager().LeaveRoom(room_.LobbyId, room_.RoomId, [this, alive](const records::RoomInfo&) {
    if (alive.expired() || phase_ != Phase::Leaving) return;
    client_.rpc().GetUserCoinBalance([this, alive](const records::UserCoinBalanceResModel& balance) {
      if (alive.expired() || phase_ != Phase::Leaving) return;
      result_.balance = balance.Coins;
      // The next game's stake check uses this balance.
      coins_ = balance.Coins;
      phase_ = Phase::Done;
    });
  });
}

// ---- returns -------------------------------------------------------------------------------

void BotPlayer::ReturnFromBackground() {
  if (phase_ != Phase::Waiting && phase_ != Phase::Playing) return;
  // Set before the event goes out, so a turn the server sends again is not counted as a new one.
  focusing_ = true;
  Raise(Code::ON_APPLICATION_FOCUS, records::Any{{"UserId", user_id_}});
}

void BotPlayer::OnConnectionState(ConnectionState old_state, ConnectionState new_state) {
  // Only a change into Connected matters. Before a room is joined there is nothing to re-enter, so
  // the phase test below ends it there.
  if (new_state != ConnectionState::Connected || old_state == ConnectionState::Connected) return;
  if (phase_ != Phase::Waiting && phase_ != Phase::Playing) return;
  Rejoin();
}

void BotPlayer::Rejoin() {
  // Whatever happened while the socket was down is not known: the room sends it again.
  gap_ = true;
  witness_.Unsure();
  std::weak_ptr<bool> alive = alive_;
  // The steps are chained: the user has to be connected again before the room is re-entered, and
  // the table is requested only once the room has accepted the bot.
  client_.manager().ConnectUser(
      user_id_,
      [this, alive] {
        if (alive.expired()) return;
        client_.manager().ReJoinRoom(
            room_,
            [this, alive](const records::RoomInfo&) {
              if (alive.expired()) return;
              last_word_ = client_.loop().Now();
              ++rejoins_;
              focusing_ = true;
              Raise(Code::ON_APPLICATION_FOCUS, records::Any{{"UserId", user_id_}});
            },
            [this, alive](const records::RoomInfo& room) {
              if (!alive.expired()) Fail("the room could not be entered again: " + Text(room.Msg));
            });
      },
      [this, alive] {
        if (!alive.expired()) Fail("the user could not be connected again after the connection came back");
      });
}

void BotPlayer::Check(double now) {
  if (Settled() || phase_ == Phase::Idle) return;
  // An open private room may stay quiet longer: with quiet_limit 120 and an ActionTime of 300, a
  // table that has not started gets 330 seconds and a running one 120.
  const double limit = phase_ == Phase::Waiting ? std::max(options_.quiet_limit, wait_limit_) : options_.quiet_limit;
  if (now - last_word_ > limit)
    Fail(fmt::format("no word from the server for {} s (waiting for {})", static_cast<int>(limit),
                     phase_ == Phase::Waiting ? "the match to start" : "the match to go on"));
}

}  // namespace ludoctl::bot
