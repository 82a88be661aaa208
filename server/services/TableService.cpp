#include "server/services/TableService.h"

#include <sodium.h>

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Strings.h"
#include "base/Unicode.h"
#include "records/Codec.h"
#include "records/LobbyRecords.h"
#include "server/referee/MatchStore.h"
#include "server/services/Secrets.h"
#include "server/services/TableStore.h"
#include "server/services/WalletStore.h"

namespace ludo::server {
namespace {

using nlohmann::json;

constexpr const char* kNoSuchTableMessage = kNoOpenTableMessage;
// The creator pays the table's fee when it starts, like everyone seated; a table they cannot pay
// for would only close unplayed.
constexpr const char* kInsufficientCoinsMessage = "Insufficient coin to play game!";
constexpr int kCodeAttempts = 8;  // a clash of two random 10-digit codes is rare; eight in a row never happen

// The stakes of the app's edition: "NORMAL" (or nothing, for older apps) or "GOLD".
const std::vector<std::int64_t>* StakesOf(const TableSettings& tables, const std::string& app_type) {
  if (app_type.empty() || app_type == "NORMAL") return &tables.bet_amounts;
  if (app_type == "GOLD") return &tables.gold_bet_amounts;
  return nullptr;
}

std::int64_t Prize(std::int64_t stake, int players, int house_percent) {
  return stake * players * (100 - house_percent) / 100;
}

// A code for a new private table: ten decimal digits from the system's cryptographic generator,
// never starting with 0 so that it reads the same as a number.
std::string NewRoomCode() {
  return std::string(1, static_cast<char>('1' + randombytes_uniform(9))) +
         RandomDigits(TableService::kRoomCodeDigits - 1);
}

// The answer the app's login flow rejoins by. The app tells a private table from a public one by
// the length of `RoomName` (private codes have at most ten characters) and joins by the ids, so a
// public table whose room name is that short is named by its longer lobby name instead.
// Only started matches are named.
json CurrentGameRecord(const json& match) {
  const bool is_private = match["game_type"] == "PRIVATE";
  std::string name = match["room_name"].get<std::string>();
  if (!is_private && unicode::CharacterCount(name) <= TableService::kRoomCodeDigits)
    name = match["lobby_name"].get<std::string>();
  records::CurrentGameDataModel game;
  game.RoomName = name;
  game.LobbyId = match["lobby_id"].get<std::string>();
  game.RoomId = match["room_id"].get<std::string>();
  // The match is under way, its seats all taken: the app shows the board, not a search.
  game.IsSearchingEnable = false;
  game.MaxPlayer = match["max_player"].get<int>();
  game.Bet = static_cast<double>(match["fee_paise"].get<std::int64_t>()) / 100.0;
  return json::parse(records::WriteMessage(game));
}

}  // namespace

std::optional<LobbyName> LobbyName::Parse(const std::string& text) {
  const auto parts = strings::Split(text, '_');
  if (parts.size() != 3) return std::nullopt;
  LobbyName name{parts[0], parts[1], 0};
  if (name.type != "ONLINE" && name.type != "PRIVATE") return std::nullopt;
  if (name.mode != "CLASSIC" && name.mode != "QUICK" && name.mode != "TWOGOTI") return std::nullopt;
  if (parts[2].size() != 1 || parts[2][0] < '2' || parts[2][0] > '4') return std::nullopt;
  name.players = parts[2][0] - '0';
  return name;
}

void TableService::Register(ProcedureRegistry& registry) {
  auto bind = [this](void (TableService::*handler)(const ProcedureCall&, AnswerFn)) {
    return [this, handler](const ProcedureCall& call, AnswerFn answer) {
      (this->*handler)(call, std::move(answer));
    };
  };
  registry.Add("getonlinegamebetlist", Access::User, bind(&TableService::BetList));
  registry.Add("createpvttable", Access::User, bind(&TableService::CreatePrivateTable));
  registry.Add("joinpvttable", Access::User, bind(&TableService::JoinPrivateTable));
  registry.Add("currentgame", Access::User, bind(&TableService::CurrentGame));
  registry.Add("getonlineplayers", Access::User, bind(&TableService::OnlinePlayers));
}

void TableService::BetList(const ProcedureCall& call, AnswerFn answer) {
  const std::string lobby = call.Text("Lobby");
  const auto name = LobbyName::Parse(lobby);
  if (!name) return answer(ProcedureAnswer::Refused("There are no tables of that kind."));
  const auto* stakes = StakesOf(s_.settings.tables, call.Text("AppType"));
  if (!stakes)
    return answer(ProcedureAnswer::Refused("This version of the app is not supported. Please update."));
  const auto seated = rooms_.PlayersByLobby();
  json list = json::array();
  for (std::int64_t stake : *stakes) {
    if (name->type == "PRIVATE" && stake == 0) continue;  // a private table always has a stake
    // The app joins the table of a stake through the lobby named like the bet's id.
    const std::string bet_id = lobby + "_" + std::to_string(stake);
    auto players = seated.find(bet_id);
    list.push_back({{"BetId", bet_id},
                    {"WinAmt", std::to_string(Prize(stake, name->players, s_.settings.tables.house_percent))},
                    {"BetAmt", stake},
                    {"OnlinePlayer", std::to_string(players == seated.end() ? 0 : players->second)}});
  }
  answer(ProcedureAnswer::Ok(std::move(list)));
}

void TableService::CreatePrivateTable(const ProcedureCall& call, AnswerFn answer) {
  const auto& tables = s_.settings.tables;
  const std::string players_text = call.Text("Players");
  const std::string stake_text = call.Text("BetAmount");
  const int players =
      players_text == "2" || players_text == "3" || players_text == "4" ? players_text[0] - '0' : 0;
  if (players == 0) return answer(ProcedureAnswer::Refused("A private table has 2, 3 or 4 seats."));
  char* end = nullptr;
  const double stake_value = std::strtod(stake_text.c_str(), &end);
  const bool whole = !stake_text.empty() && end && *end == '\0' && std::isfinite(stake_value) &&
                     stake_value > 0 && stake_value <= 1e9 && std::floor(stake_value) == stake_value;
  const auto stake = whole ? static_cast<std::int64_t>(stake_value) : std::int64_t{0};
  auto offered = [stake](const std::vector<std::int64_t>& list) {
    return std::find(list.begin(), list.end(), stake) != list.end();
  };
  if (stake == 0 || !(offered(tables.bet_amounts) || offered(tables.gold_bet_amounts)))
    return answer(ProcedureAnswer::Refused("Please select your bet amount!"));

  // Codes of rooms still open are skipped here; the store refuses codes another table reserved.
  std::vector<std::string> candidates;
  for (int i = 0; i < kCodeAttempts; ++i)
    if (auto code = NewRoomCode(); !rooms_.HasRoomNamed(code)) candidates.push_back(std::move(code));
  s_.OnDatabase(
      [user = call.user_id, players, stake, candidates, now = s_.now(),
       lifetime = tables.private_code_seconds, cap = tables.private_codes_per_user](Sql& sql) {
        auto balance = WalletStore(sql).BalanceOf(user);
        if (!balance) {
          log::Error("tables: {}", balance.error().message);
          return ProcedureAnswer::Refused(kStoreFailedMessage);
        }
        if (balance->total() < stake * 100) return ProcedureAnswer::Refused(kInsufficientCoinsMessage);
        TableStore store(sql);
        auto open = store.OpenCount(user, now);
        if (!open) {
          log::Error("tables: {}", open.error().message);
          return ProcedureAnswer::Refused(kStoreFailedMessage);
        }
        if (static_cast<std::size_t>(*open) >= cap)
          return ProcedureAnswer::Refused("You have created too many private tables. Try again later.");
        for (const auto& code : candidates) {
          auto reserved = store.Reserve({code, user, players, stake * 100}, now, now + lifetime);
          if (!reserved) {
            log::Error("tables: {}", reserved.error().message);
            return ProcedureAnswer::Refused(kStoreFailedMessage);
          }
          if (*reserved) return ProcedureAnswer::Ok({{"TblId", code}});
        }
        log::Warn("tables: no free private table code after {} tries", candidates.size());
        return ProcedureAnswer::Refused(kBusyMessage);
      },
      [this, user = call.user_id, lifetime = tables.private_code_seconds,
       answer = std::move(answer)](ProcedureAnswer made) {
        // Only the creator may open the room of the code, once.
        if (made.status && codes_ && made.data.contains("TblId"))
          codes_->Reserved(made.data["TblId"].get<std::string>(), user, std::chrono::seconds(lifetime));
        answer(std::move(made));
      });
}

void TableService::JoinPrivateTable(const ProcedureCall& call, AnswerFn answer) {
  // The seat itself is taken through the room protocol; this only tells whether the code is open.
  const std::string code = call.Text("TblId");
  const bool well_formed = !code.empty() && code.size() <= kRoomCodeDigits &&
                           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (codes_) {
    if (auto waiting = codes_->RefusalWhileWaiting(call.user_id)) return answer(ProcedureAnswer::Refused(*waiting));
  }
  if (!well_formed) {
    if (codes_) return answer(ProcedureAnswer::Refused(codes_->CountIfWrong(call.user_id, false).value_or("")));
    return answer(ProcedureAnswer::Refused(kNoSuchTableMessage));
  }
  s_.OnDatabase(
      [code, now = s_.now()](Sql& sql) {
        auto open = TableStore(sql).IsOpen(code, now);
        if (!open) {
          log::Error("tables: {}", open.error().message);
          return ProcedureAnswer::Refused(kStoreFailedMessage);
        }
        return *open ? ProcedureAnswer::Ok(json::object()) : ProcedureAnswer::Refused(kNoSuchTableMessage);
      },
      [this, user = call.user_id, answer = std::move(answer)](ProcedureAnswer found) {
        // A closed code asked about is a wrong code, as if it had been typed into a join.
        if (codes_ && !found.status && found.message == kNoSuchTableMessage)
          found.message = codes_->CountIfWrong(user, false).value_or(kNoSuchTableMessage);
        answer(std::move(found));
      });
}

void TableService::CurrentGame(const ProcedureCall& call, AnswerFn answer) {
  // The store knows which started matches are unfinished; the rooms know whether the caller still
  // holds the seat (a player removed or gone for good has nothing to go back to).
  s_.OnDatabase(
      [user = call.user_id](Sql& sql) {
        auto running = MatchStore(sql).RunningOf(user);
        if (!running) {
          log::Error("tables: {}", running.error().message);
          return ProcedureAnswer::Refused(kStoreFailedMessage);
        }
        json list = json::array();
        for (const RunningMatch& m : *running)
          list.push_back({{"lobby_id", m.lobby_id},
                          {"room_id", m.room_id},
                          {"lobby_name", m.lobby_name},
                          {"room_name", m.room_name},
                          {"game_type", m.game_type},
                          {"max_player", m.max_player},
                          {"fee_paise", m.fee_paise}});
        return ProcedureAnswer::Ok(std::move(list));
      },
      [this, user = call.user_id, answer = std::move(answer)](ProcedureAnswer found) {
        if (!found.status) return answer(std::move(found));
        for (const json& m : found.data) {
          const Room* room = rooms_.Find(m["lobby_id"].get<std::string>(), m["room_id"].get<std::string>());
          if (!room || !room->FindSeat(user)) continue;
          answer(ProcedureAnswer::Ok(CurrentGameRecord(m)));
          return;
        }
        answer(ProcedureAnswer::Ok(nullptr));
      });
}

void TableService::OnlinePlayers(const ProcedureCall&, AnswerFn answer) {
  std::size_t classic = 0;
  std::size_t quick = 0;
  for (const auto& [lobby, players] : rooms_.PlayersByLobby()) {
    // Lobbies of online tables are named like ONLINE_QUICK_2_10.
    const auto parts = strings::Split(lobby, '_');
    if (parts.size() < 2 || parts[0] != "ONLINE") continue;
    (parts[1] == "QUICK" ? quick : classic) += players;
  }
  answer(ProcedureAnswer::Ok({{"Classic", std::to_string(classic)}, {"OneGoti", std::to_string(quick)}}));
}

}  // namespace ludo::server
