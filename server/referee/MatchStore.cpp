/*
 * Stores matches in SQL and moves their money in the same transactions, so a match's status and
 * the wallets change together or not at all. A match begins as running and ends once, as finished
 * or as refunded; saves and power-up purchases are accepted only while it runs. `Start` records
 * what each pot paid, which `Refund` later reads, and saves add log pieces that `Unfinished` joins
 * again after a restart. Inside a transaction, `kShort` and `kRefuse` are errors only so that it
 * rolls back; the methods that answer with an outcome turn them into one afterwards.
 */
#include "server/referee/MatchStore.h"

#include <algorithm>
#include <map>
#include <set>

#include "server/services/ContentStore.h"
#include "server/services/WalletStore.h"

namespace ludo::server {
namespace {

using nlohmann::json;

constexpr int kShort = 1;    // a seat could not pay: roll back, answer the short users
constexpr int kRefuse = 2;   // the call does not fit the stored match: roll back, change nothing
// The most rows `RunningOf` returns for one player.
constexpr std::int64_t kRunningListed = 8;
constexpr const char* kRunning = "running";
constexpr const char* kFinished = "finished";
constexpr const char* kRefunded = "refunded";

// The order in which a fee empties the pots: withdrawable winnings last.
constexpr Pot kFeeOrder[] = {Pot::Deposit, Pot::Bonus, Pot::Winnings};

// A seat as read back, with the part of the fee each pot paid. `Refund` needs the split to put
// money back where it came from, so winnings do not return as bonus.
struct StoredSeat {
  MatchSeat seat;
  std::int64_t paid[3] = {0, 0, 0};  // by kFeeOrder
};

// `rfind` from position 0 can match only at the very start, so this is a prefix test that does not
// search the rest of the id.
bool IsBotId(const std::string& user_id) { return user_id.rfind(kBotIdPrefix, 0) == 0; }

// Any mode other than the two named here, an unknown one included, reads as Classic.
std::string ModeLabel(const std::string& mode) {
  if (mode == "QUICK") return "1 Goti";
  if (mode == "TWOGOTI") return "2 Goti";
  return "Classic";
}

// What the player reads under a fee or a prize in the history.
std::string TableRemark(const std::string& mode, int players, const std::string& game_type) {
  return ModeLabel(mode) + ", " + std::to_string(players) + " players" + (game_type == "PRIVATE" ? ", private" : "");
}

// Reads a hand's seats in position order. A hand without seat rows gives an empty list, not an
// error.
Result<std::vector<StoredSeat>> SeatsOf(Sql& sql, const std::string& hand_id) {
  auto rows = sql.Query(
      "SELECT pos, user_id, name, pic_url, is_bot, fee_deposit, fee_bonus, fee_winnings FROM match_seats "
      "WHERE hand_id = ? ORDER BY pos",
      {hand_id});
  if (!rows) return rows.error();
  std::vector<StoredSeat> seats;
  for (const SqlRow& r : *rows) {
    StoredSeat s;
    s.seat = MatchSeat{r.Text(1), static_cast<int>(r.Int(0)), r.Text(2), r.Text(3), r.Int(4) != 0};
    // Columns 5 to 7 are deposit, bonus and winnings, the same order as `kFeeOrder`. Changing one
    // order without the other would refund money to the wrong pot.
    for (std::size_t i = 0; i < 3; ++i) s.paid[i] = r.Int(5 + i);
    seats.push_back(std::move(s));
  }
  return seats;
}

struct MatchRow {
  std::string status;
  std::string game_type;
  std::string game_mode;
  std::string room_id;
  int max_player = 0;
  std::int64_t fee_paise = 0;
  std::int64_t prize_paise = 0;
  std::int64_t started_at = 0;
};

// Has three answers: an error when the query fails, an empty optional when the hand is unknown, or
// the row. Callers therefore test the result first and the optional inside it second.
Result<std::optional<MatchRow>> MatchOf(Sql& sql, const std::string& hand_id) {
  auto rows = sql.Query(
      "SELECT status, game_type, game_mode, room_id, max_player, fee_paise, prize_paise, started_at FROM "
      "matches WHERE hand_id = ?",
      {hand_id});
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<MatchRow>();
  const SqlRow& r = rows->front();
  return std::optional<MatchRow>(MatchRow{r.Text(0), r.Text(1), r.Text(2), r.Text(3), static_cast<int>(r.Int(4)),
                                          r.Int(5), r.Int(6), r.Int(7)});
}

// The seats as they were stored equal the ones asked for (a repeated start).
bool SameSeats(const std::vector<StoredSeat>& stored, const std::vector<MatchSeat>& asked) {
  // With equal sizes and asked positions already unique (`ValidSeats` runs first), finding each
  // stored seat among the asked ones is enough. Only position, user and bot flag count; a changed
  // name or picture still passes as the same start.
  if (stored.size() != asked.size()) return false;
  std::map<int, const MatchSeat*> by_pos;
  for (const auto& s : asked) by_pos[s.pos] = &s;
  return std::all_of(stored.begin(), stored.end(), [&](const StoredSeat& s) {
    auto it = by_pos.find(s.seat.pos);
    return it != by_pos.end() && it->second->user_id == s.seat.user_id && it->second->is_bot == s.seat.is_bot;
  });
}

// The seats of a new match make sense: positions 0..3 used once, every user once, bots with
// bot ids and people without.
bool ValidSeats(const MatchStart& start) {
  // Fewer seats than `max_player` are accepted; none at all, or more, are not.
  if (start.seats.empty() || static_cast<int>(start.seats.size()) > start.max_player) return false;
  std::set<int> positions;
  std::set<std::string> users;
  for (const auto& s : start.seats) {
    // The bot flag must agree with the id's prefix in both directions, because `BuyPowerUp` tells
    // bots by the id while the fee and the prize go by the flag.
    if (s.pos < 0 || s.pos > 3 || s.user_id.empty() || s.is_bot != IsBotId(s.user_id)) return false;
    // `insert` reports false in `second` when the value was there already, which is how a repeated
    // position or user is found.
    if (!positions.insert(s.pos).second || !users.insert(s.user_id).second) return false;
  }
  return true;
}

// JSON text for the store. Text that is not UTF-8 (a name from somewhere) is stored with
// replacement characters rather than failing the whole change.
std::string StoredText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Parses without exceptions: empty or broken text becomes a JSON null, so one unreadable state
// does not stop `Unfinished` from listing the other matches.
json ParseStored(const std::string& text) {
  if (text.empty()) return nullptr;
  json value = json::parse(text, nullptr, false);
  return value.is_discarded() ? json(nullptr) : value;
}

}  // namespace

// Private tables have one type whatever their size; otherwise the table's size decides, not the
// number of seats taken.
std::string MatchStore::WinType(const std::string& game_type, int max_player) {
  if (game_type == "PRIVATE") return "PRIVATE";
  return max_player <= 2 ? "TWO_PLAYER" : "FOUR_PLAYER";
}

// One point for each place below the player: with 4 players, rank 1 earns 3 and rank 4 earns 0.
// The floor of 0 covers a rank greater than the number of players.
std::int64_t MatchStore::Points(const std::string& game_type, int players, int rank) {
  if (game_type == "PRIVATE") return 0;
  return std::max(0, players - rank);
}

// Checks the request before touching the database, then stores the match, its seats and the fees
// as one change. Players who cannot pay are an ordinary answer with `ok` false; unusable input, a
// conflicting earlier start and database failures come back as errors.
Result<StartOutcome> MatchStore::Start(const MatchStart& start, const MatchRoom& room, std::int64_t now) {
  if (start.hand_id.empty() || start.fee_paise < 0 || start.prize_paise < 0 || !ValidSeats(start))
    return Fail("matches: a start with unusable seats or amounts (hand " + start.hand_id + ")");
  StartOutcome outcome;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto existing = MatchOf(sql_, start.hand_id);
    if (!existing) return existing.error();
    if (*existing) {
      // A repeated message: the fees were taken when the hand first started.
      auto seats = SeatsOf(sql_, start.hand_id);
      if (!seats) return seats.error();
      // Leaving here with success skips the insert and the fees, so a start sent twice charges
      // once and answers `ok` both times.
      if ((*existing)->status == kRunning && SameSeats(*seats, start.seats)) return Ok();
      return Fail("matches: hand " + start.hand_id + " was started before with other seats or has ended", kRefuse);
    }
    auto made = sql_.Execute(
        "INSERT INTO matches (hand_id, lobby_id, room_id, lobby_name, room_name, game_type, game_mode, max_player, "
        "fee_paise, prize_paise, dice_seed, plugin_name, is_public, player_ttl, empty_room_ttl, creator, status, "
        "started_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {start.hand_id, start.lobby_id, start.room_id, start.lobby_name, start.room_name, start.game_type,
         start.game_mode, std::int64_t{start.max_player}, start.fee_paise, start.prize_paise, start.dice_seed,
         room.plugin_name, std::int64_t{room.is_public ? 1 : 0}, std::int64_t{room.player_ttl},
         std::int64_t{room.empty_room_ttl}, room.creator, std::string(kRunning), now});
    if (!made) return made.error();
    WalletStore wallet(sql_);
    const std::string title = "Game fee " + start.hand_id;
    const std::string remark = TableRemark(start.game_mode, start.max_player, start.game_type);
    // A seat that cannot pay does not stop the loop, so one attempt names everyone whose balance
    // is too low. Fees taken from other seats meanwhile are undone by the failure after the loop.
    for (const MatchSeat& seat : start.seats) {
      std::int64_t paid[3] = {0, 0, 0};
      if (!seat.is_bot && start.fee_paise > 0) {
        auto balance = wallet.BalanceOf(seat.user_id);
        if (!balance) return balance.error();
        if (balance->total() < start.fee_paise) {
          outcome.short_users.push_back(seat.user_id);
          continue;
        }
        // Empties the pots in `kFeeOrder` until the fee is met. A fee of 500 with 300 in deposit,
        // 100 in bonus and 900 in winnings takes 300, 100 and 100. The balance is read once per
        // seat, which is enough because each pot is visited once and `ValidSeats` rules out the
        // same user twice.
        std::int64_t left = start.fee_paise;
        for (std::size_t i = 0; i < 3 && left > 0; ++i) {
          const Pot pot = kFeeOrder[i];
          const std::int64_t in_pot =
              pot == Pot::Deposit ? balance->deposit : pot == Pot::Bonus ? balance->bonus : balance->winnings;
          const std::int64_t part = std::min(left, in_pot);
          if (part <= 0) continue;
          auto taken = wallet.Apply({seat.user_id, pot, -part, title, remark}, now);
          if (!taken) return taken.error();
          // An empty answer from `Apply` means the pot no longer covers the part worked out from
          // the balance. It counts as a failure to pay, so the whole start rolls back.
          if (!*taken) return Fail("matches: a pot changed while the fee was taken", kShort);
          paid[i] = part;
          left -= part;
        }
      }
      // Bots, and everyone at a free table, are stored with three zeros, which `Refund` skips.
      auto stored = sql_.Execute(
          "INSERT INTO match_seats (hand_id, pos, user_id, name, pic_url, is_bot, fee_deposit, fee_bonus, "
          "fee_winnings) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {start.hand_id, std::int64_t{seat.pos}, seat.user_id, seat.name, seat.pic_url,
           std::int64_t{seat.is_bot ? 1 : 0}, paid[0], paid[1], paid[2]});
      if (!stored) return stored.error();
    }
    // Returning an error is what undoes the match row, the seats and the fees already taken. The
    // names survive because `outcome` lives outside the transaction.
    if (!outcome.short_users.empty()) return Fail("short", kShort);
    return Ok();
  });
  if (!done) {
    if (done.error().code == kShort) {
      outcome.ok = false;
      return outcome;
    }
    return done.error();
  }
  outcome.ok = true;
  return outcome;
}

// Replaces the state of a running match and adds its new log piece. Returns the number of match
// rows changed: 1 when stored, 0 when the hand is unknown or no longer running. `BuyPowerUp` calls
// this inside its own transaction, so `Transaction` must work while another is open.
Result<std::int64_t> MatchStore::StoreState(const std::string& hand_id, const MatchState& state, std::int64_t now) {
  std::int64_t changed = 0;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto updated = sql_.Execute("UPDATE matches SET state = ?, saved_at = ? WHERE hand_id = ? AND status = ?",
                                {state.text, now, hand_id, std::string(kRunning)});
    if (!updated) return updated.error();
    changed = *updated;
    // Without a running match no log piece is written, so a late save cannot leave entries behind
    // for a hand that has closed.
    if (changed != 1 || state.log_added.empty()) return Ok();
    // A piece sent again after a failed save takes the same place: it replaces, never repeats.
    auto added = sql_.Execute("INSERT OR REPLACE INTO match_log (hand_id, log_from, entries) VALUES (?, ?, ?)",
                              {hand_id, static_cast<std::int64_t>(state.log_from), state.log_added});
    if (!added) return added.error();
    return Ok();
  });
  if (!done) return done.error();
  return changed;
}

// Joins the stored pieces onto `log`, the text already known. The query's order by `log_from`
// matters, since each piece is compared with the length reached so far.
Result<std::string> MatchStore::StoredLog(const std::string& hand_id, std::string log) {
  auto rows = sql_.Query("SELECT log_from, entries FROM match_log WHERE hand_id = ? ORDER BY log_from", {hand_id});
  if (!rows) return rows.error();
  for (const SqlRow& r : *rows) {
    // A negative place is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned position.
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(0, r.Int(0)));
    const std::string entries = r.Text(1);
    // Pieces may overlap (one sent again from an earlier place) and always agree where they do;
    // one beyond the end (a save that was lost) is put next to what is known.
    if (from >= log.size()) log += entries;
    else if (from + entries.size() > log.size()) log += entries.substr(log.size() - from);
  }
  return log;
}

// False means that the hand is not running (or not known) and nothing was stored; a database
// failure is an error instead.
Result<bool> MatchStore::Save(const std::string& hand_id, const MatchState& state, std::int64_t now) {
  auto changed = StoreState(hand_id, state, now);
  if (!changed) return changed.error();
  return *changed == 1;
}

// Closes a running match: checks the ranks, marks it finished, then pays and records each seat. A
// refusal carries its reason in the outcome, while failures of the database or the wallet return
// as errors; either way nothing of the attempt is kept.
Result<ClosingOutcome> MatchStore::Finish(const MatchFinish& finish, std::int64_t now) {
  Closing closing = Closing::Done;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto match = MatchOf(sql_, finish.hand_id);
    if (!match) return match.error();
    if (!*match) return Fail("no such hand", kRefuse);
    const MatchRow& m = **match;
    // A repeated finish stops before any payment, and its ranks are not compared with the stored
    // ones.
    if (m.status == kFinished) {
      closing = Closing::AlreadyDone;
      return Ok();
    }
    if (m.status != kRunning) return Fail("its fees were given back", kRefuse);
    auto seats = SeatsOf(sql_, finish.hand_id);
    if (!seats) return seats.error();

    // The referee's ranks are checked against the stored seats: only seats of this match are
    // ranked, each once, and together they are paid no more than the match's prize.
    std::map<std::string, const MatchRank*> rank_of;
    std::int64_t paid_out = 0;
    // `rank_of` points into `finish.ranks`, which outlives the transaction. The `emplace` comes
    // last in the test below, so a rank is entered only after its seat, rank and amount have
    // passed.
    for (const MatchRank& r : finish.ranks) {
      const auto seat = std::find_if(seats->begin(), seats->end(), [&](const StoredSeat& s) {
        return s.seat.user_id == r.user_id && s.seat.pos == r.pos;
      });
      if (seat == seats->end() || r.rank < 1 || r.prize_paise < 0 || !rank_of.emplace(r.user_id, &r).second)
        return Fail("a rank names a seat the match does not have, or one seat twice", kRefuse);
      paid_out += r.prize_paise;
    }
    // The sum includes prizes named for bots, although those are not paid out. With a match prize
    // of 1000, ranks of 700 and 400 come to 1100 and are refused.
    if (paid_out > m.prize_paise)
      return Fail("the prizes come to more than the match's prize", kRefuse);

    // `seat` points into `seats`, so that list must not change while the outcomes are in use.
    struct Outcome {
      const StoredSeat* seat;
      int rank;
      std::int64_t prize;
    };
    std::vector<Outcome> outcomes;
    json ranks = json::array();
    // Counts the seats stored, not `max_player`, so the last place and the points fit the players
    // who really sat at the table.
    const int players = static_cast<int>(seats->size());
    for (const StoredSeat& s : *seats) {
      auto found = rank_of.find(s.seat.user_id);
      // A seat the referee left out (a sound result has none) counts as last.
      const int rank = found == rank_of.end() ? players : found->second->rank;
      // A bot's prize stays with the house.
      const std::int64_t prize = s.seat.is_bot || found == rank_of.end() ? 0 : found->second->prize_paise;
      outcomes.push_back({&s, rank, prize});
      ranks.push_back({{"UserId", s.seat.user_id}, {"Pos", s.seat.pos}, {"Rank", rank}, {"Prize", prize}});
    }
    // Repeating the running status in the condition makes the change happen once. Zero rows
    // changed means another call closed the match first, and the check below ends this one before
    // any money moves.
    auto closed = sql_.Execute(
        "UPDATE matches SET status = ?, ranks = ?, log = ?, ended_at = ? WHERE hand_id = ? AND status = ?",
        {std::string(kFinished), StoredText(ranks), StoredText(finish.log), now, finish.hand_id, std::string(kRunning)});
    if (!closed) return closed.error();
    if (*closed != 1) return Fail("it changed meanwhile", kRefuse);
    // The whole log is in the result now.
    auto pieces = sql_.Execute("DELETE FROM match_log WHERE hand_id = ?", {finish.hand_id});
    if (!pieces) return pieces.error();

    WalletStore wallet(sql_);
    ContentStore results(sql_);
    const std::string remark = TableRemark(m.game_mode, m.max_player, m.game_type);
    for (const Outcome& o : outcomes) {
      const MatchSeat& seat = o.seat->seat;
      // Bots get their rank and a prize of 0 on the seat row too; only the wallet and the game
      // history below are for people.
      auto seat_row = sql_.Execute("UPDATE match_seats SET win_rank = ?, prize_paise = ? WHERE hand_id = ? AND pos = ?",
                                   {std::int64_t{o.rank}, o.prize, finish.hand_id, std::int64_t{seat.pos}});
      if (!seat_row) return seat_row.error();
      if (seat.is_bot) continue;
      if (o.prize > 0) {
        auto paid = wallet.Apply({seat.user_id, Pot::Winnings, o.prize, "Game prize " + finish.hand_id, remark}, now);
        if (!paid) return paid.error();
        // Fails without `kRefuse`, so the caller sees an error and not a refusal. The match is
        // then still running after the rollback and can be finished again.
        if (!*paid) return Fail("matches: the prize of hand " + finish.hand_id + " could not be paid");
      }
      // Written for losers as well, with a prize of 0. The win type goes by the table's size, the
      // points by the seats stored.
      auto result = results.AddGameResult({m.room_id, seat.user_id, WinType(m.game_type, m.max_player), m.fee_paise,
                                           o.rank, o.prize, Points(m.game_type, players, o.rank), m.started_at, now});
      if (!result) return result.error();
    }
    return Ok();
  });
  if (!done) {
    if (done.error().code == kRefuse) return ClosingOutcome{Closing::Refused, done.error().message};
    return done.error();
  }
  return ClosingOutcome{closing, {}};
}

// Takes the cost and stores the state that already holds the granted uses, so a restart never
// finds one without the other. Short and refused purchases are outcomes; only other failures are
// errors.
Result<PurchaseOutcome> MatchStore::BuyPowerUp(const PowerUpPurchase& purchase, const MatchState& state,
                                               std::int64_t now) {
  // A cost of zero or less must stop here: it would pass the balance check and grant the uses
  // without taking any coins.
  if (purchase.cost_paise <= 0 || purchase.uses <= 0 || IsBotId(purchase.user_id))
    return PurchaseOutcome{PurchaseOutcome::Status::Refused, 0};
  PurchaseOutcome outcome{PurchaseOutcome::Status::Bought, 0};
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto match = MatchOf(sql_, purchase.hand_id);
    if (!match) return match.error();
    if (!*match || (*match)->status != kRunning) return Fail("the hand is not running", kRefuse);
    auto seats = SeatsOf(sql_, purchase.hand_id);
    if (!seats) return seats.error();
    const bool seated = std::any_of(seats->begin(), seats->end(), [&](const StoredSeat& s) {
      return s.seat.user_id == purchase.user_id && !s.seat.is_bot;
    });
    if (!seated) return Fail("the buyer has no seat at the hand", kRefuse);
    WalletStore wallet(sql_);
    auto balance = wallet.BalanceOf(purchase.user_id);
    if (!balance) return balance.error();
    if (balance->total() < purchase.cost_paise) return Fail("short", kShort);
    const std::string title = "Even-odd power-up " + purchase.hand_id;
    const std::string remark = std::to_string(purchase.uses) + " uses";
    std::int64_t left = purchase.cost_paise;
    // `after` follows the balance that each withdrawal returns, so once the loop ends it holds
    // what the buyer has left. When the cost is met, `left` is 0 and the remaining pots are
    // skipped.
    Balance after = *balance;
    for (const Pot pot : kFeeOrder) {
      const std::int64_t in_pot = pot == Pot::Deposit ? after.deposit : pot == Pot::Bonus ? after.bonus : after.winnings;
      const std::int64_t part = std::min(left, in_pot);
      if (part <= 0) continue;
      auto taken = wallet.Apply({purchase.user_id, pot, -part, title, remark}, now);
      if (!taken) return taken.error();
      if (!*taken) return Fail("a pot changed while the cost was taken", kShort);
      after = **taken;
      left -= part;
    }
    auto saved = StoreState(purchase.hand_id, state, now);
    if (!saved) return saved.error();
    // The payment has been made by now, but only inside this transaction. If the state finds no
    // running match to go to, the refusal takes the payment back.
    if (*saved != 1) return Fail("it changed meanwhile", kRefuse);
    // Paise become whole coins and the remainder is dropped: 12345 left shows as 123.
    outcome.coins_after = after.total() / 100;
    return Ok();
  });
  if (!done) {
    if (done.error().code == kShort) return PurchaseOutcome{PurchaseOutcome::Status::Short, 0};
    if (done.error().code == kRefuse) return PurchaseOutcome{PurchaseOutcome::Status::Refused, 0};
    return done.error();
  }
  return outcome;
}

// Gives the fees back only from a running match. A finished one is refused because its prizes are
// already paid, and a refunded one answers `AlreadyDone` without paying again.
Result<ClosingOutcome> MatchStore::Refund(const std::string& hand_id, std::int64_t now) {
  Closing closing = Closing::Done;
  auto done = sql_.Transaction([&]() -> Result<void> {
    auto match = MatchOf(sql_, hand_id);
    if (!match) return match.error();
    if (!*match) return Fail("no such hand", kRefuse);
    if ((*match)->status == kRefunded) {
      closing = Closing::AlreadyDone;
      return Ok();
    }
    if ((*match)->status != kRunning) return Fail("it has finished", kRefuse);
    // The status changes before the money moves, and only from running, so a second refund or a
    // finish finds the match closed. A later failure undoes this change as well.
    auto closed = sql_.Execute("UPDATE matches SET status = ?, ended_at = ? WHERE hand_id = ? AND status = ?",
                               {std::string(kRefunded), now, hand_id, std::string(kRunning)});
    if (!closed) return closed.error();
    if (*closed != 1) return Fail("it changed meanwhile", kRefuse);
    auto seats = SeatsOf(sql_, hand_id);
    if (!seats) return seats.error();
    WalletStore wallet(sql_);
    const std::string title = "Game fee refund " + hand_id;
    const std::string remark = TableRemark((*match)->game_mode, (*match)->max_player, (*match)->game_type);
    for (const StoredSeat& s : *seats) {
      // Returns each part to the pot it was taken from: a fee paid as 300, 100 and 100 goes back
      // as 300 to deposit, 100 to bonus and 100 to winnings.
      for (std::size_t i = 0; i < 3; ++i) {
        if (s.paid[i] <= 0) continue;
        auto back = wallet.Apply({s.seat.user_id, kFeeOrder[i], s.paid[i], title, remark}, now);
        if (!back) return back.error();
        if (!*back) return Fail("matches: a fee of hand " + hand_id + " could not be given back");
      }
    }
    return Ok();
  });
  if (!done) {
    if (done.error().code == kRefuse) return ClosingOutcome{Closing::Refused, done.error().message};
    return done.error();
  }
  return ClosingOutcome{closing, {}};
}

// Lists the running matches, oldest first, with the hand id settling ties. One failed query fails
// the whole list, so the caller never takes a partial list for a complete one.
Result<std::vector<UnfinishedMatch>> MatchStore::Unfinished() {
  auto rows = sql_.Query(
      "SELECT hand_id, lobby_id, room_id, lobby_name, room_name, game_type, game_mode, max_player, fee_paise, "
      "prize_paise, dice_seed, plugin_name, is_public, player_ttl, empty_room_ttl, creator, state, started_at "
      "FROM matches WHERE status = ? ORDER BY started_at, hand_id",
      {std::string(kRunning)});
  if (!rows) return rows.error();
  std::vector<UnfinishedMatch> list;
  // The column numbers below follow the order of the SELECT, so a column added in the middle
  // shifts all that come after it.
  for (const SqlRow& r : *rows) {
    UnfinishedMatch u;
    MatchStart& s = u.match.start;
    s.hand_id = r.Text(0);
    s.lobby_id = r.Text(1);
    s.room_id = r.Text(2);
    s.lobby_name = r.Text(3);
    s.room_name = r.Text(4);
    s.game_type = r.Text(5);
    s.game_mode = r.Text(6);
    s.max_player = static_cast<int>(r.Int(7));
    s.fee_paise = r.Int(8);
    s.prize_paise = r.Int(9);
    s.dice_seed = r.Text(10);
    u.room = MatchRoom{r.Text(11), r.Int(12) != 0, static_cast<int>(r.Int(13)), static_cast<int>(r.Int(14)),
                       r.Text(15)};
    u.match.state = ParseStored(r.Text(16));
    // A state that is empty, unreadable or not an object is passed on without a log. The match is
    // still listed, and whether it can go on is left to whoever resumes it.
    if (u.match.state.is_object()) {
      // States stored before the log went into pieces carry it themselves.
      auto log = StoredLog(s.hand_id, u.match.state.value("log", std::string()));
      if (!log) return log.error();
      if (!log->empty()) u.match.state["log"] = std::move(*log);
    }
    u.started_at = r.Int(17);
    auto seats = SeatsOf(sql_, s.hand_id);
    if (!seats) return seats.error();
    // Only the seat itself is moved out; the amounts paid per pot stay behind, and `Refund` reads
    // them from the database again.
    for (auto& seat : *seats) s.seats.push_back(std::move(seat.seat));
    list.push_back(std::move(u));
  }
  return list;
}

// The player's running matches, newest first. Bot seats do not count, and a player with none gets
// an empty list.
Result<std::vector<RunningMatch>> MatchStore::RunningOf(const std::string& user_id) {
  auto rows = sql_.Query(
      "SELECT m.hand_id, m.lobby_id, m.room_id, m.lobby_name, m.room_name, m.game_type, m.max_player, m.fee_paise "
      "FROM match_seats s JOIN matches m ON m.hand_id = s.hand_id "
      "WHERE s.user_id = ? AND s.is_bot = 0 AND m.status = ? ORDER BY m.started_at DESC, m.hand_id LIMIT ?",
      {user_id, std::string(kRunning), kRunningListed});
  if (!rows) return rows.error();
  std::vector<RunningMatch> list;
  for (const SqlRow& r : *rows)
    list.push_back({r.Text(0), r.Text(1), r.Text(2), r.Text(3), r.Text(4), r.Text(5), static_cast<int>(r.Int(6)),
                    r.Int(7)});
  return list;
}

}  // namespace ludo::server
