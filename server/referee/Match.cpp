/*
 * Plays one match as a state machine over phase_: Waiting, Starting and Countdown, then Rolling,
 * Choosing and Walking turn by turn until Finished. Calls from players and Wake move it on and
 * answer with a MatchOutput: the events to send, the seats to empty and the journal step needed.
 * Nothing here sleeps: deadline_ and act_at_ hold the due times, NextWake gives the earliest, and
 * the caller must call Wake then. game_ holds the board once the fees are taken. StateText and
 * Restore carry the running state across a restart.
 */
#include "server/referee/Match.h"

#include <algorithm>
#include <cmath>

#include "records/Codec.h"
#include "records/TableRecords.h"
#include "base/Strings.h"
#include "server/util/JsonText.h"
#include "server/util/Random.h"

namespace ludo::server {
namespace {

using nlohmann::json;

// Negative seconds count as zero, so a deadline that was already overdue when it was saved comes
// back as due at once.
MatchTime After(MatchTime now, double seconds) {
  return now + std::chrono::duration_cast<MatchTime::duration>(std::chrono::duration<double>(std::max(0.0, seconds)));
}

double SecondsBetween(MatchTime from, MatchTime to) { return std::chrono::duration<double>(to - from).count(); }

// Rounds up so that a phone does not show 0 while time is left: 14.2 gives 15. The small
// subtraction keeps a rounding error such as 15.0000000001 from giving 16.
int WholeSeconds(double seconds) { return static_cast<int>(std::ceil(std::max(0.0, seconds) - 1e-9)); }

// Positions by joining order: two players face each other.
std::vector<int> Layout(int players) {
  if (players == 2) return {0, 2};
  if (players == 3) return {0, 1, 2};
  return {0, 1, 2, 3};
}

// How far a seat's pawns have come: a pawn in the yard counts 0, one on the path its index + 1.
int Progress(const rules::PawnPositions& pawns) {
  // Pawns at yard, yard, index 0 and index 10 give 0 + 0 + 1 + 11 = 12. Without the + 1, a pawn
  // just out of the yard would count no more than one still in it.
  int sum = 0;
  for (int p : pawns) sum += p == rules::kYard ? 0 : p + 1;
  return sum;
}

int Farthest(const rules::PawnPositions& pawns) {
  int best = rules::kYard;
  for (int p : pawns) best = std::max(best, p);
  return best;
}

MatchEvent ToAll(EventCode code, json data) { return {"", "", code, std::move(data)}; }
MatchEvent ToUser(const std::string& user, EventCode code, json data) { return {user, "", code, std::move(data)}; }
MatchEvent ToOthers(const std::string& user, EventCode code, json data) { return {"", user, code, std::move(data)}; }

// Ranks the steps so that Merge can keep a single one for a combined answer.
int Strength(JournalStep step) {
  switch (step) {
    case JournalStep::Finish: return 3;
    case JournalStep::Start: return 2;
    case JournalStep::Save: return 1;
    case JournalStep::None: return 0;
  }
  return 0;
}

// These words are stored by StateText and read back by PhaseNamed. Changing one makes matches
// stored with the old word fail to restore.
const char* PhaseName(MatchPhase phase) {
  switch (phase) {
    case MatchPhase::Waiting: return "waiting";
    case MatchPhase::Starting: return "starting";
    case MatchPhase::Countdown: return "countdown";
    case MatchPhase::Rolling: return "rolling";
    case MatchPhase::Choosing: return "choosing";
    case MatchPhase::Walking: return "walking";
    case MatchPhase::Finished: return "finished";
  }
  return "waiting";
}

std::optional<MatchPhase> PhaseNamed(const std::string& name) {
  // Compares against PhaseName, so the words stand in one place only. A new phase must be added to
  // this list too, or a match stored in it cannot be restored.
  for (auto phase : {MatchPhase::Waiting, MatchPhase::Starting, MatchPhase::Countdown, MatchPhase::Rolling,
                     MatchPhase::Choosing, MatchPhase::Walking, MatchPhase::Finished})
    if (name == PhaseName(phase)) return phase;
  return std::nullopt;
}

}  // namespace

// The other answer's events go behind this one's, so the phones get them in the order they
// happened. One journal step covers both: Save merged with Finish gives Finish, and a later None
// does not weaken it.
void MatchOutput::Merge(MatchOutput other) {
  for (auto& event : other.events) events.push_back(std::move(event));
  for (auto& user : other.unseat) unseat.push_back(std::move(user));
  for (auto& bot : other.bots) bots.push_back(std::move(bot));
  if (other.purchase) purchase = std::move(other.purchase);
  if (Strength(other.journal) > Strength(journal)) journal = other.journal;
}

Match::Match(TableTerms terms, RefereeSettings settings, MatchDice dice, std::string hand_id, MatchTime now)
    : terms_(std::move(terms)), settings_(settings), dice_(std::move(dice)), hand_id_(std::move(hand_id)) {
  // A private table gets a time limit for starting, a public one a time after which bots fill it.
  // With a bot wait of 0 a public table has no deadline and waits until people have filled it.
  if (!terms_.is_public) deadline_ = After(now, settings_.private_wait_seconds);
  else if (settings_.bot_wait_seconds > 0) deadline_ = After(now, settings_.bot_wait_seconds);
}

// The pointer leads into seats_, so it is stale after a Join, an erase or a clear. Seats that are
// out are found too; callers that care check `out` themselves.
Match::Seat* Match::FindSeat(const std::string& user) {
  for (auto& seat : seats_)
    if (seat.player.user_id == user) return &seat;
  return nullptr;
}
const Match::Seat* Match::FindSeat(const std::string& user) const {
  for (const auto& seat : seats_)
    if (seat.player.user_id == user) return &seat;
  return nullptr;
}
Match::Seat* Match::SeatAt(int pos) {
  for (auto& seat : seats_)
    if (seat.pos == pos) return &seat;
  return nullptr;
}
const Match::Seat* Match::SeatAt(int pos) const {
  for (const auto& seat : seats_)
    if (seat.pos == pos) return &seat;
  return nullptr;
}

bool Match::Knows(const std::string& user_id) const { return FindSeat(user_id) != nullptr; }

bool Match::IsSeated(const std::string& user_id) const {
  const Seat* seat = FindSeat(user_id);
  return seat && !seat->out;
}

bool Match::TurnHolder(const std::string& user) const {
  const Seat* seat = FindSeat(user);
  // turn_pos_ keeps its value while a pawn walks, so this alone does not mean the player may act;
  // Roll and PawnClick check the phase as well.
  return seat && !seat->out && turn_pos_ && seat->pos == *turn_pos_;
}

std::vector<std::string> Match::Humans() const {
  std::vector<std::string> users;
  for (const auto& seat : seats_)
    if (!seat.player.is_bot) users.push_back(seat.player.user_id);
  return users;
}

int Match::ActiveCount() const {
  int active = 0;
  for (const auto& seat : seats_) active += seat.out ? 0 : 1;
  return active;
}

bool Match::AcceptsPlayers() const {
  return phase_ == MatchPhase::Waiting && static_cast<int>(seats_.size()) < terms_.players;
}

// Takes the first free position in Layout's order: at a table for two the first player gets 0 and
// the second 2, and if 0 is given up the next to come gets it. A user who already has a seat gets
// true and no second one; false means the table is full or no longer waiting.
bool Match::Join(const MatchPlayer& player, MatchTime now) {
  if (FindSeat(player.user_id)) return true;
  if (!AcceptsPlayers()) return false;
  for (int pos : Layout(terms_.players)) {
    if (SeatAt(pos)) continue;
    Seat seat;
    seat.player = player;
    seat.pos = pos;
    // A bot has no phone to announce itself. Left false, it would hold a full table back until the
    // time limit in TryStart.
    seat.initialized = player.is_bot;
    seats_.push_back(std::move(seat));
    // Seats are kept in order of position, and the lists sent and stored follow it. Sorting moves
    // them, so earlier Seat pointers no longer hold.
    std::sort(seats_.begin(), seats_.end(), [](const Seat& a, const Seat& b) { return a.pos < b.pos; });
    if (static_cast<int>(seats_.size()) == terms_.players) {
      full_ = true;
      // Starts the clock after which a full public table begins even if some phone has not
      // announced itself.
      full_since_ = now;
    }
    return true;
  }
  return false;
}

// ---- what the phones are told ----

json Match::TableInfo() const {
  records::TableInfoModel table;
  table.LobbyId = terms_.lobby_id;
  table.RoomId = terms_.room_id;
  table.LobbyName = terms_.lobby_name;
  table.RoomName = terms_.room_name;
  table.gameType = terms_.game_type == "PRIVATE" ? records::GameType::PRIVATE : records::GameType::ONLINE;
  // A mode other than the two named here is told to the phones as CLASSIC.
  table.gameMode = terms_.game_mode == "QUICK"     ? records::GameMode::QUICK
                   : terms_.game_mode == "TWOGOTI" ? records::GameMode::TWOGOTI
                                                   : records::GameMode::CLASSIC;
  table.MaxPlayer = terms_.players;
  table.BetAmount = static_cast<double>(terms_.stake);
  table.WinAmount = static_cast<double>(terms_.prize);
  table.WinAmt = std::to_string(terms_.prize);
  table.MaxTurnSkip = settings_.max_turn_skip;
  table.PlayerTTL = settings_.player_ttl_seconds;
  table.IsEnableAutoDiceRoll = true;
  table.IsEvenOddEnable = settings_.even_odd;
  table.EvenOddCost = static_cast<int>(settings_.even_odd_cost);
  table.EvenOddCount = settings_.even_odd_uses;
  table.IsSearchingEnable = terms_.is_public;
  table.IsJoinRoom = true;
  // Written through the records codec and parsed back, so the json has the field names and value
  // forms that the codec gives them.
  return json::parse(records::WriteMessage(table));
}

json Match::SeatPositions() const {
  json list = json::array();
  for (const auto& seat : seats_)
    if (!seat.out) list.push_back({{"Pos", seat.pos}});
  return list;
}

json Match::PawnData(int pos) const {
  json pawns = json::array();
  // The index is the pawn number that PawnClick later takes. Before the match has a board each
  // pawn is reported at -1.
  for (int i = 0; i < rules::kPawnsPerPlayer; ++i)
    pawns.push_back({{"Index", i}, {"Position", game_ ? game_->Seat(pos).pawns[static_cast<std::size_t>(i)] : -1}});
  return pawns;
}

json Match::PlayerData() const {
  json list = json::array();
  for (const auto& seat : seats_) {
    if (seat.out) continue;
    json pawns = PawnData(seat.pos);
    // Only players still in the match are listed. Until the match has started they are INACTIVE;
    // after that only a seat ranked first is WIN. EOCount reads 0 while a purchase is under way,
    // whatever the seat has left.
    list.push_back({{"UserId", seat.player.user_id},
                    {"Pos", seat.pos},
                    {"Name", seat.player.name},
                    {"MobNo", ""},
                    {"Coins", seat.player.coins},
                    {"PicUrl", seat.player.pic_url},
                    {"IsBot", seat.player.is_bot},
                    {"WinRank", seat.rank},
                    {"state", started() ? (seat.rank == 1 ? "WIN" : "ACTIVE") : "INACTIVE"},
                    {"PawnData", std::move(pawns)},
                    {"HudData", seat.player.hud_data},
                    {"IsCanBuyEO", CanBuyEvenOdd(seat)},
                    {"EOCount", seat.eo_buying ? 0 : seat.eo_uses}});
  }
  return list;
}

// With no deadline set the answer is 0, and a deadline already past gives 0 as well.
int Match::SecondsLeft(MatchTime now) const { return deadline_ ? WholeSeconds(SecondsBetween(now, *deadline_)) : 0; }

json Match::TurnData(MatchTime now) const {
  // Before the first turn there is no position; -1 matches no seat, so the user is sent empty and
  // the position as 0. ActionTime is what is left of TableActionTime: 6.3 s into a 15 s turn a
  // returning phone gets 15 and 9, from 8.7 rounded up.
  const Seat* seat = SeatAt(turn_pos_.value_or(-1));
  return {{"UserId", seat ? seat->player.user_id : ""},
          {"Pos", turn_pos_.value_or(0)},
          {"TableActionTime", WholeSeconds(settings_.turn_seconds)},
          {"ActionTime", SecondsLeft(now)},
          {"IsWin", false},
          {"DiceNumber", value_},
          {"SetTimer", true}};
}

json Match::SelectionData(MatchTime now, bool joiner) const {
  const Seat* seat = SeatAt(turn_pos_.value_or(-1));
  return {{"UserId", seat ? seat->player.user_id : ""},
          {"Pos", turn_pos_.value_or(0)},
          {"TableActionTime", WholeSeconds(settings_.pawn_seconds)},
          {"ActionTime", SecondsLeft(now)},
          {"DiceNumber", value_},
          {"IsJoiner", joiner}};
}

json Match::SyncData() const {
  json list = json::array();
  for (const auto& seat : seats_) {
    if (seat.out) continue;
    json pawns = PawnData(seat.pos);
    list.push_back({{"UserId", seat.player.user_id}, {"Pos", seat.pos}, {"PawnData", std::move(pawns)}});
  }
  return list;
}

// Sends a phone what it needs to draw the table. `everyone` is true on a player's first
// announcement, when the others must see the new seat too; before the start, the waiting time and
// a private table's code follow.
void Match::SetUp(MatchOutput& out, const std::string& user, bool everyone, MatchTime now) const {
  out.Add(ToUser(user, EventCode::TABLE_INFO, TableInfo()));
  // Seat positions reset the phones' seats, so the player data always follows them. Once the match
  // runs (or for a phone that announces itself again) only that phone is set up: the others' seats
  // (and the turn they show) stay as they are.
  if (started() || !everyone) {
    out.Add(ToUser(user, EventCode::SEAT_POSITION, SeatPositions()));
    out.Add(ToUser(user, EventCode::SET_PLAYER_DATA, PlayerData()));
    return;
  }
  out.Add(ToAll(EventCode::SEAT_POSITION, SeatPositions()));
  out.Add(ToAll(EventCode::SET_PLAYER_DATA, PlayerData()));
  if (phase_ != MatchPhase::Waiting) return;
  if (terms_.is_public) {
    out.Add(ToUser(user, EventCode::SET_PRIVATE_GAME_INFO, {{"RoomCode", ""}, {"ActionTime", SecondsLeft(now)}}));
    return;
  }
  out.Add(ToUser(user, EventCode::SET_PRIVATE_GAME_INFO, {{"RoomCode", terms_.room_code}, {"ActionTime", SecondsLeft(now)}}));
  // One player cannot start a private table, so the ready buttons appear with the second seat. The
  // whole list goes to all, so each phone shows the same flags.
  if (seats_.size() >= 2) {
    json ready = json::array();
    for (const auto& seat : seats_) ready.push_back({{"UserId", seat.player.user_id}, {"IsReady", seat.ready}});
    out.Add(ToAll(EventCode::SET_READY_BUTTON_IS_ENABLE, std::move(ready)));
  }
}

// Brings one phone up to date with the match: players first, then hand, turn, choice and pawns,
// with the closing response last. During the countdown or a walk no turn is sent, since BeginTurn
// tells everyone about the next one.
void Match::Resync(MatchOutput& out, const std::string& user, MatchTime now) const {
  out.Add(ToUser(user, EventCode::SET_PLAYER_DATA, PlayerData()));
  if (started()) {
    out.Add(ToUser(user, EventCode::GAME_HAND_ID, {{"HandId", hand_id_}}));
    if (phase_ == MatchPhase::Rolling || phase_ == MatchPhase::Choosing) out.Add(ToUser(user, EventCode::SET_PLAYER_TURN, TurnData(now)));
    if (phase_ == MatchPhase::Choosing) out.Add(ToUser(user, EventCode::PAWN_SELECTION_TIMER, SelectionData(now, true)));
    out.Add(ToUser(user, EventCode::SYNC_GAME_DATA, SyncData()));
    // A phone that was away when the match ended still learns who won.
    if (phase_ == MatchPhase::Finished && !winners_.is_null()) out.Add(ToUser(user, EventCode::SET_WINNER, winners_));
  }
  out.Add(ToUser(user, EventCode::ON_APPLICATION_FOCUS_RESPONSE, nullptr));
}

// ---- raised events ----

MatchOutput Match::Init(const std::string& user, MatchTime now) {
  MatchOutput out;
  Seat* seat = FindSeat(user);
  if (!seat || seat->out) return out;
  // Read before the flag is set, as it decides whether the others are told about this seat. A
  // phone that announces itself again is set up alone.
  const bool first = !seat->initialized;
  seat->initialized = true;
  SetUp(out, user, first, now);
  if (started()) Resync(out, user, now);
  // This may be the last phone a full table was waiting for, so the start is tried here. The
  // set-up events come first in the merged answer.
  out.Merge(TryStart(now));
  return out;
}

MatchOutput Match::Focus(const std::string& user, MatchTime now) {
  MatchOutput out;
  // A player who is out of the match still watches it, and its phone waits for this answer.
  if (!FindSeat(user)) return out;
  Resync(out, user, now);
  return out;
}

MatchOutput Match::Roll(const std::string& user, MatchTime now) {
  MatchOutput out;
  // The value was drawn when the turn began; a roll only makes it known. A call in another phase,
  // out of turn or for a bot's seat changes nothing, so a second tap after the phase has moved on
  // is harmless.
  if (phase_ != MatchPhase::Rolling || !TurnHolder(user) || SeatAt(*turn_pos_)->player.is_bot) return out;
  // The roller's die already shows the value; everyone else sees the roll now.
  out.Add(ToOthers(user, EventCode::ON_DICE_ROLL_RESPONSE, {{"UserId", user}, {"Pos", *turn_pos_}, {"DiceNumber", value_}}));
  Rolled(out, now);
  // Filled in only when nothing stronger was set along the way, so the journal stores the new
  // state before the phones hear of it.
  if (out.journal == JournalStep::None) out.journal = JournalStep::Save;
  return out;
}

MatchOutput Match::PawnClick(const std::string& user, int pawn, MatchTime now) {
  MatchOutput out;
  if (phase_ != MatchPhase::Choosing || !TurnHolder(user) || SeatAt(*turn_pos_)->player.is_bot) return out;
  // Only pawns the roll made movable are accepted; another index from a phone leaves the choice
  // open and its deadline running.
  if (!movable_.candidates.contains(pawn)) return out;
  Move(out, pawn, now);
  if (out.journal == JournalStep::None) out.journal = JournalStep::Save;
  return out;
}

MatchOutput Match::SetAutoRoll(const std::string& user, bool on, MatchTime now) {
  MatchOutput out;
  Seat* seat = FindSeat(user);
  // Asking for what is already set gives an empty answer and no save.
  if (!seat || seat->out || seat->auto_roll == on) return out;
  seat->auto_roll = on;
  // Switched on during the player's own turn, it makes the roll due now, and the next Wake does
  // it. Switched off, it takes that time away, and the player must roll before deadline_ or miss
  // the turn.
  if (phase_ == MatchPhase::Rolling && TurnHolder(user)) {
    // The server rolls for the player at once; bots keep their delay.
    if (on && !act_at_) act_at_ = now;
    if (!on) act_at_.reset();
  }
  if (started()) out.journal = JournalStep::Save;
  return out;
}

MatchOutput Match::SetReady(const std::string& user, bool ready, MatchTime now) {
  MatchOutput out;
  Seat* seat = FindSeat(user);
  if (!seat || terms_.is_public || phase_ != MatchPhase::Waiting) return out;
  seat->ready = ready;
  out.Add(ToAll(EventCode::PLAYER_READY_STATUS_RESPONSE, {{"UserId", user}, {"IsReady", ready}}));
  // The last player to get ready starts the table from here.
  out.Merge(TryStart(now));
  return out;
}

void Match::SetConnected(const std::string& user, bool connected) {
  // Touches neither the phase nor the timers. TryStart stops waiting for the phone of a
  // disconnected player, and FillWithBots brings in no bots if nobody else is connected.
  if (Seat* seat = FindSeat(user)) seat->connected = connected;
}

// What leaving means depends on the phase: a waiting table frees the seat, a table taking its fees
// only marks it, and a running match counts it as a forfeit. The response to a player's own
// request goes out in each case, even to someone already out.
MatchOutput Match::Leave(const std::string& user, bool asked, MatchTime now) {
  MatchOutput out;
  if (asked) out.Add(ToUser(user, EventCode::GAME_LEAVE_RESPONSE, nullptr));
  Seat* seat = FindSeat(user);
  if (!seat || seat->out || phase_ == MatchPhase::Finished) return out;
  out.Add(ToOthers(user, EventCode::STANDUP_RESPONSE, {{"UserId", user}, {"Pos", seat->pos}}));
  out.unseat.push_back(user);
  if (!started()) {
    // Before the fees are taken a player may simply go; the seat is free again. (While the fees
    // are being taken the seat stays until the journal answers, then goes like a forfeit.)
    if (phase_ == MatchPhase::Starting) {
      seat->out = true;
      // Counts up with each player who drops out, which lets Rank place the last to go above the
      // earlier ones.
      seat->out_order = ++outs_;
      return out;
    }
    // The seats lie side by side, so the pointer's distance from the first is its index. After the
    // erase `seat` must not be used.
    seats_.erase(seats_.begin() + (seat - seats_.data()));
    full_ = false;
    return out;
  }
  // A winner whose last walk is still being shown has won, whatever it does now.
  if (winner_pending_ && *winner_pending_ == seat->pos) {
    // The match ends now without waiting for the walk to be shown. The seat is not marked out, so
    // Rank still puts it first and its prize stands.
    CheckEnd(out, winner_pending_);
    return out;
  }
  // In a running match the leaver forfeits: the fee stays in the pot.
  const bool held_turn = turn_pos_ && seat->pos == *turn_pos_;
  seat->out = true;
  seat->out_order = ++outs_;
  // Tells the board before the end check and the next turn, so the turn does not come round to a
  // player who is gone.
  game_->Retire(seat->pos);
  Log("L", {seat->pos});
  out.journal = JournalStep::Save;
  // Comes before a new turn: when one of two players leaves, the match is over and nobody may be
  // given a turn.
  if (CheckEnd(out, std::nullopt)) return out;
  // Only a turn being rolled or chosen needs replacing at once. During the countdown or a walk the
  // deadline already set leads to the next turn.
  if (held_turn && (phase_ == MatchPhase::Rolling || phase_ == MatchPhase::Choosing)) BeginTurn(out, now);
  return out;
}

// ---- the course of the match ----

MatchOutput Match::TryStart(MatchTime now) {
  MatchOutput out;
  if (phase_ != MatchPhase::Waiting) return out;
  bool go = false;
  if (terms_.is_public) {
    const bool everyone_set_up =
        std::all_of(seats_.begin(), seats_.end(), [](const Seat& s) { return s.initialized || !s.connected; });
    // A phone that never announces itself cannot hold a full table up for long.
    go = full_ && (everyone_set_up || SecondsBetween(full_since_, now) >= settings_.turn_seconds);
  } else {
    go = seats_.size() >= 2 && std::all_of(seats_.begin(), seats_.end(), [](const Seat& s) { return s.ready; });
  }
  if (!go) return out;
  // A private table may start with fewer players than it has seats: when three begin at a table
  // for four, the prize is worked out from three stakes.
  if (!terms_.is_public) terms_.prize = PrizeOf(terms_.stake, static_cast<int>(seats_.size()), terms_.house_percent);
  phase_ = MatchPhase::Starting;
  // While the fees are being taken there is no due time; only the journal's answer, through
  // FeesTaken, moves the match on.
  deadline_.reset();
  out.journal = JournalStep::Start;
  return out;
}

MatchOutput Match::FeesTaken(bool ok, const std::vector<std::string>& short_users, MatchTime now) {
  MatchOutput out;
  // Only the answer to a start that is still under way counts.
  if (phase_ != MatchPhase::Starting) return out;
  if (!ok) {
    for (const auto& user : short_users) {
      Seat* seat = FindSeat(user);
      if (!seat) continue;
      out.Add(ToAll(EventCode::STANDUP_RESPONSE, {{"UserId", user}, {"Pos", seat->pos}}));
      out.Add(ToUser(user, EventCode::FLASH_MESSAGE, {{"MsgType", "Flash"}, {"Msg", "Not enough coins to play at this table."}}));
      out.Add(ToUser(user, EventCode::GAME_LEAVE_RESPONSE, nullptr));  // back to the lobby: the seat is gone
      out.unseat.push_back(user);
      // An erase moves the seats behind it, which is why each short user is looked up afresh.
      seats_.erase(seats_.begin() + (seat - seats_.data()));
    }
    // Players who left meanwhile go too; the rest wait for the table to fill again.
    seats_.erase(std::remove_if(seats_.begin(), seats_.end(), [](const Seat& s) { return s.out; }), seats_.end());
    phase_ = MatchPhase::Waiting;
    // If nobody lost a seat the table is still full. Its clock starts again, so Wake does not
    // force another start before turn_seconds have passed.
    full_ = static_cast<int>(seats_.size()) == terms_.players;
    full_since_ = now;
    if (terms_.is_public && settings_.bot_wait_seconds > 0) deadline_ = After(now, settings_.bot_wait_seconds);
    if (!terms_.is_public) {
      deadline_ = After(now, settings_.private_wait_seconds);
      // Everyone must get ready again; with the old flags kept, the next TryStart would ask for
      // the fees straight away.
      for (auto& seat : seats_) seat.ready = false;
    }
    return out;
  }
  rules::GameSetup setup;
  setup.positions = {};
  for (const auto& seat : seats_) setup.positions.push_back(seat.pos);
  // The board is set up for the players who are here, which at a private table may be fewer than
  // terms_.players.
  setup.maxPlayer = static_cast<int>(seats_.size());
  setup.localPosition = 0;  // every seat walks its own path; area = position
  game_.emplace(setup);
  phase_ = MatchPhase::Countdown;
  // Nobody holds the turn during the countdown; the wake-up at its end begins the first one.
  deadline_ = After(now, settings_.start_delay);
  out.Add(ToAll(EventCode::GAME_HAND_ID, {{"HandId", hand_id_}}));
  out.Add(ToAll(EventCode::GAME_START_RESPONSE, nullptr));
  // Set before the end check, which replaces it with Finish if the players who left have already
  // decided the match.
  out.journal = JournalStep::Save;
  // Someone who left while the fees were taken forfeits now.
  for (auto& seat : seats_)
    if (seat.out) game_->Retire(seat.pos);
  CheckEnd(out, std::nullopt);
  return out;
}

MatchOutput Match::FillWithBots(MatchTime now) {
  MatchOutput out;
  const bool someone_waits = std::any_of(seats_.begin(), seats_.end(), [](const Seat& s) { return !s.player.is_bot && s.connected; });
  if (!someone_waits) {
    // Bots would have no one to play with, so the table looks again after another
    // bot_wait_seconds.
    deadline_ = After(now, settings_.bot_wait_seconds);
    return out;
  }
  while (AcceptsPlayers()) {
    ++bot_count_;
    MatchPlayer bot;
    bot.user_id = "bot:" + RandomHex(8);
    bot.name = "Computer " + std::to_string(bot_count_);
    // The pictures go round in threes: bots 1, 2 and 3 get comp_1, comp_2 and comp_3, and bot 4
    // gets comp_1 again.
    bot.pic_url = "comp_" + std::to_string((bot_count_ - 1) % 3 + 1);
    bot.is_bot = true;
    // Bots are seated by the same Join as people. It fills the table and so ends this loop, since
    // AcceptsPlayers turns false with the last seat.
    Join(bot, now);
    out.bots.push_back(bot);
  }
  deadline_.reset();
  // The waiting players see the new seats at once.
  out.Add(ToAll(EventCode::SEAT_POSITION, SeatPositions()));
  out.Add(ToAll(EventCode::SET_PLAYER_DATA, PlayerData()));
  out.Merge(TryStart(now));
  return out;
}

// Asks the board whose turn is next, which may be the same player again, and opens it. If no one
// can play, the match is checked for its end instead.
void Match::BeginTurn(MatchOutput& out, MatchTime now) {
  const auto turn = game_->NextTurn();
  if (!turn) {
    CheckEnd(out, std::nullopt);
    return;
  }
  turn_pos_ = turn->Pos;
  // The die is drawn now, sent with the turn and saved with the state. Roll and Wake only reveal
  // it, and a restart in mid-turn keeps the value instead of drawing another.
  value_ = dice_.Next();
  rolled_ = false;
  movable_ = {};
  phase_ = MatchPhase::Rolling;
  deadline_ = After(now, settings_.turn_seconds);
  const Seat* seat = SeatAt(turn->Pos);
  act_at_.reset();
  // act_at_ is the moment the server acts for the seat: after a delay for a bot, at once for a
  // player with automatic rolling. For others it stays empty, and only deadline_ runs.
  if (seat->player.is_bot) act_at_ = After(now, settings_.auto_roll_delay);
  else if (seat->auto_roll) act_at_ = now;
  for (auto& s : seats_) s.eo_used = false;
  Log("T", {turn->Pos, value_});
  out.Add(ToAll(EventCode::SET_PLAYER_TURN, TurnData(now)));
  if (out.journal == JournalStep::None) out.journal = JournalStep::Save;
}

// Goes one of three ways: nothing can move and the turn passes, a forced move on the path is made
// at once, or the choice is opened with a time limit of its own.
void Match::Rolled(MatchOutput& out, MatchTime now) {
  rolled_ = true;
  // The roll has used up this time. Left in place, Wake would take it as the moment to choose a
  // pawn as well.
  act_at_.reset();
  const rules::RollResult roll = game_->OnDiceRolled(value_);
  if (roll.voidRoll || roll.movable.empty()) {
    // Nothing moves: the turn passes once the phones have shown the die.
    PassAfter(settings_.walk_margin, now);
    return;
  }
  movable_ = roll.movable;
  const Seat* seat = SeatAt(*turn_pos_);
  const int first = movable_.candidates.front();
  // A forced move on the path is the server's (the phones do not offer it); one from the yard is
  // offered, so the player opens it.
  if (movable_.forced && game_->Seat(*turn_pos_).pawns[static_cast<std::size_t>(first)] != rules::kYard) {
    Move(out, first, now);
    return;
  }
  phase_ = MatchPhase::Choosing;
  deadline_ = After(now, settings_.pawn_seconds);
  // Only bots get a time to act here. Automatic rolling covers the die and not the choice, so a
  // player who picks no pawn misses the turn at the deadline.
  if (seat->player.is_bot) act_at_ = After(now, settings_.auto_roll_delay);
  out.Add(ToAll(EventCode::PAWN_SELECTION_TIMER, SelectionData(now, false)));
}

void Match::Move(MatchOutput& out, int pawn, MatchTime now) {
  const int pos = *turn_pos_;
  const Seat* seat = SeatAt(pos);
  // The board works out where the pawn lands and what it captures. If it refuses the move, phase
  // and timers stay as they were.
  const auto move = game_->MovePawn(pawn, value_);
  if (!move) return;
  act_at_.reset();
  out.Add(ToAll(EventCode::ON_PAWN_CLICK_RESPONSE, {{"UserId", seat->player.user_id},
                                                    {"Index", pawn},
                                                    {"DiceNumber", value_},
                                                    {"FromPos", move->fromPosition},
                                                    {"ToPos", move->toPosition}}));
  // Seat 0 moving pawn 1 from 4 to 9 and capturing pawn 3 of seat 2 is logged as "M0,1,4,9,2:3".
  // The captures hang on with commas, since a space would begin a new entry.
  Log("M", {pos, pawn, move->fromPosition, move->toPosition});
  for (const auto& c : move->captured) log_ += "," + std::to_string(c.Pos) + ":" + std::to_string(c.pawnId);
  // Leaving the yard is one step whatever the die shows. On the path a 5 with, say, 0.2 s a step
  // and a 0.5 s margin takes 1.5 s. A capture adds its time once, however many pawns it took.
  const int steps = move->fromPosition == rules::kYard ? 1 : value_;
  double walk = steps * settings_.step_seconds + settings_.walk_margin;
  if (!move->captured.empty()) walk += settings_.capture_seconds;
  // The win is only noted here, so the phones can show the last walk; Wake hands it to CheckEnd
  // when the walk is over.
  if (rules::CountWonPawns(game_->Seat(pos).pawns) >= terms_.PawnsToWin()) winner_pending_ = pos;
  PassAfter(walk, now);
}

// Leaves the phones time to show what happened. When the deadline comes, Wake begins the next turn
// or, with a winner noted, ends the match.
void Match::PassAfter(double seconds, MatchTime now) {
  phase_ = MatchPhase::Walking;
  deadline_ = After(now, seconds);
  act_at_.reset();
}

void Match::MissedTurn(MatchOutput& out, MatchTime now) {
  Seat* seat = SeatAt(*turn_pos_);
  seat->skips += 1;
  // The board must give the turn up before BeginTurn asks it for the next player.
  game_->ForfeitTurn();
  Log("S", {seat->pos});
  out.Add(ToAll(EventCode::TURN_SKIP, {{"UserId", seat->player.user_id}, {"Pos", seat->pos}, {"TurnSkiped", seat->skips}}));
  if (out.journal == JournalStep::None) out.journal = JournalStep::Save;
  // A turn that is played does not lower the count, so the misses need not be in a row. With a
  // limit of 3, the first two only pass the turn and the third takes the player out.
  if (seat->skips >= settings_.max_turn_skip) {
    TakeOut(out, *seat, now);
    if (CheckEnd(out, std::nullopt)) return;
  }
  BeginTurn(out, now);
}

void Match::TakeOut(MatchOutput& out, Seat& seat, MatchTime) {
  seat.out = true;
  seat.out_order = ++outs_;
  game_->Retire(seat.pos);
  Log("R", {seat.pos});
  // The player stays in the room and watches until it leaves (its leave request is answered then).
  out.Add(ToAll(EventCode::STANDUP_RESPONSE, {{"UserId", seat.player.user_id}, {"Pos", seat.pos}}));
}

MatchOutput Match::Wake(MatchTime now) {
  MatchOutput out;
  // Several deadlines may have passed (a late wake-up); each step sets the next one.
  for (int guard = 0; guard < 16; ++guard) {
    // Worked out afresh in each round, as the step before may have changed it. New deadlines count
    // from `now` and not from the old due time, so a late wake-up does not rush through several
    // turns; the bound on rounds stops settings of zero seconds from looping for ever.
    const auto due = NextWake();
    if (!due || *due > now || phase_ == MatchPhase::Finished) break;
    // An action that fell due before the deadline wins even if both are past. A bot due at 1 s of
    // a 15 s turn still rolls when the wake-up comes at 20 s, and is not charged with a missed
    // turn.
    const bool acting = act_at_ && *act_at_ <= now && (!deadline_ || *act_at_ <= *deadline_);
    switch (phase_) {
      case MatchPhase::Waiting:
        if (terms_.is_public && full_ && SecondsBetween(full_since_, now) >= settings_.turn_seconds) {
          out.Merge(TryStart(now));
          break;
        }
        if (!terms_.is_public) {
          // The private table was never started: it closes and everyone goes back.
          out.Add(ToAll(EventCode::FLASH_MESSAGE, {{"MsgType", "Flash"}, {"Msg", "The table closed before it started."}}));
          for (const auto& seat : seats_) {
            out.Add(ToUser(seat.player.user_id, EventCode::GAME_LEAVE_RESPONSE, nullptr));
            out.unseat.push_back(seat.player.user_id);
          }
          // No journal step is set: the fees are taken only when a table starts, so there is
          // nothing to store or give back.
          seats_.clear();
          phase_ = MatchPhase::Finished;
          deadline_.reset();
          break;
        }
        out.Merge(FillWithBots(now));
        break;
      case MatchPhase::Starting: deadline_.reset(); break;
      case MatchPhase::Countdown: BeginTurn(out, now); break;
      case MatchPhase::Rolling:
        if (acting) {
          out.Add(ToAll(EventCode::ON_DICE_ROLL_RESPONSE,
                        {{"UserId", SeatAt(*turn_pos_)->player.user_id}, {"Pos", *turn_pos_}, {"DiceNumber", value_}}));
          Rolled(out, now);
          if (out.journal == JournalStep::None) out.journal = JournalStep::Save;
        } else {
          MissedTurn(out, now);
        }
        break;
      case MatchPhase::Choosing:
        if (acting) {
          // The board picks the pawn for the computer player; without a choice from it, the first
          // movable pawn goes, so the turn does not stall.
          const auto decision = game_->DecideComputerMove(value_, movable_);
          Move(out, decision.choice.value_or(movable_.candidates.front()), now);
          if (out.journal == JournalStep::None) out.journal = JournalStep::Save;
        } else {
          MissedTurn(out, now);
        }
        break;
      case MatchPhase::Walking:
        // Checked before a new turn begins, or the match would play on past its winner.
        if (winner_pending_) {
          CheckEnd(out, winner_pending_);
          break;
        }
        BeginTurn(out, now);
        break;
      case MatchPhase::Finished: break;
    }
  }
  return out;
}

// The earliest of three times: the phase's deadline, the server's own action and the forced start
// of a full public table. With a deadline in 15 s and an action in 1 s it gives 1 s. Nothing means
// that only a call from outside can move the match.
std::optional<MatchTime> Match::NextWake() const {
  if (phase_ == MatchPhase::Finished) return std::nullopt;
  std::optional<MatchTime> next = deadline_;
  if (act_at_ && (!next || *act_at_ < *next)) next = act_at_;
  if (phase_ == MatchPhase::Waiting && full_ && terms_.is_public) {
    const MatchTime forced = After(full_since_, settings_.turn_seconds);
    if (!next || forced < *next) next = forced;
  }
  return next;
}

void Match::Log(const char* kind, std::initializer_list<int> values) {
  // Entries are parted by spaces and their values by commas: a turn of seat 0 with a 5 after a
  // miss by seat 2 reads "S2 T0,5". FinishRecord splits at the spaces, so `kind` must not contain
  // one.
  if (!log_.empty()) log_ += ' ';
  log_ += kind;
  bool first = true;
  for (int value : values) {
    if (!first) log_ += ',';
    log_ += std::to_string(value);
    first = false;
  }
}

// ---- the end ----

bool Match::CheckEnd(MatchOutput& out, std::optional<int> winner_pos) {
  // True means this call ended the match, and the caller must not begin another turn. Before there
  // is a board, or once it is over, the answer is false and nothing changes, so the result is
  // given only once.
  if (!game_ || phase_ == MatchPhase::Finished) return false;
  const bool human_left = std::any_of(seats_.begin(), seats_.end(), [](const Seat& s) { return !s.out && !s.player.is_bot; });
  // Without a declared winner the match goes on as long as at least two seats are in and one of
  // them is a person. If the last person leaves two bots, it ends at once.
  if (!winner_pos && ActiveCount() > 1 && human_left) return false;
  // Must come first: the order, the prize and the finish record all read the ranks it sets.
  Rank(winner_pos);
  phase_ = MatchPhase::Finished;
  deadline_.reset();
  act_at_.reset();
  winner_pending_.reset();
  std::vector<const Seat*> order;
  for (const auto& seat : seats_) order.push_back(&seat);
  std::sort(order.begin(), order.end(), [](const Seat* a, const Seat* b) { return a->rank < b->rank; });
  json winners = json::array();
  for (const Seat* seat : order) {
    // The prize goes to a person in first place. A bot that wins is listed first with an amount of
    // 0, and so is everybody else.
    const bool paid = seat->rank == 1 && !seat->player.is_bot;
    winners.push_back({{"UserId", seat->player.user_id},
                       {"Name", seat->player.name},
                       {"Rank", seat->rank},
                       {"Pos", seat->pos},
                       {"WinAmt", paid ? terms_.prize : 0},
                       {"PicUrl", seat->player.pic_url}});
  }
  Log("E", {order.empty() ? -1 : order.front()->pos});
  // Kept so that Resync can show the result to a phone that comes back after the end.
  winners_ = winners;
  out.Add(ToAll(EventCode::SET_WINNER, std::move(winners)));
  // Takes the place of the step set so far; the finish record carries the whole log, including the
  // entry added just now.
  out.journal = JournalStep::Finish;
  return true;
}

// Gives each seat its own place from 1 up. With seats in play at progress 40 and 25 and two gone,
// the 40 is first, the 25 second, the one who went last third and the one who went first fourth.
void Match::Rank(std::optional<int> winner_pos) {
  std::vector<Seat*> playing, gone;
  for (auto& seat : seats_) (seat.out ? gone : playing).push_back(&seat);
  auto pawns = [this](const Seat* s) { return game_->Seat(s->pos).pawns; };
  // Players still in the game rank first: the winner, then by progress along their paths; ties
  // go to more pawns in the win box, then the pawn farthest on, then the lower seat position.
  std::stable_sort(playing.begin(), playing.end(), [&](const Seat* a, const Seat* b) {
    // A declared winner comes first even if another seat has made more progress in total.
    if (winner_pos && (a->pos == *winner_pos) != (b->pos == *winner_pos)) return a->pos == *winner_pos;
    const auto pa = pawns(a), pb = pawns(b);
    if (Progress(pa) != Progress(pb)) return Progress(pa) > Progress(pb);
    if (rules::CountWonPawns(pa) != rules::CountWonPawns(pb)) return rules::CountWonPawns(pa) > rules::CountWonPawns(pb);
    if (Farthest(pa) != Farthest(pb)) return Farthest(pa) > Farthest(pb);
    return a->pos < b->pos;
  });
  // Then those who left or were removed: the later a player went, the better.
  std::sort(gone.begin(), gone.end(), [](const Seat* a, const Seat* b) { return a->out_order > b->out_order; });
  int rank = 0;
  for (Seat* seat : playing) seat->rank = ++rank;
  for (Seat* seat : gone) seat->rank = ++rank;
}

MatchStart Match::StartRecord() const {
  MatchStart start;
  start.hand_id = hand_id_;
  start.lobby_id = terms_.lobby_id;
  start.room_id = terms_.room_id;
  start.lobby_name = terms_.lobby_name;
  start.room_name = terms_.room_name;
  start.game_type = terms_.game_type;
  start.game_mode = terms_.game_mode;
  start.max_player = terms_.players;
  // The match counts in coins and the record in paise, 100 to a coin: a stake of 50 is stored as
  // 5000.
  start.fee_paise = terms_.stake * 100;
  start.prize_paise = terms_.prize * 100;
  for (const auto& seat : seats_)
    if (!seat.out) start.seats.push_back({seat.player.user_id, seat.pos, seat.player.name, seat.player.pic_url, seat.player.is_bot});
  // Stored so that, with the number of rolls in the saved state, Restore can carry on the same
  // dice.
  start.dice_seed = dice_.SeedHex();
  return start;
}

// Meaningful only once Rank has run, which is when CheckEnd asks for the Finish step. Prizes are
// in paise here, while the phones are told coins.
MatchFinish Match::FinishRecord() const {
  MatchFinish finish;
  finish.hand_id = hand_id_;
  std::vector<const Seat*> order;
  for (const auto& seat : seats_) order.push_back(&seat);
  std::sort(order.begin(), order.end(), [](const Seat* a, const Seat* b) { return a->rank < b->rank; });
  for (const Seat* seat : order) {
    const bool paid = seat->rank == 1 && !seat->player.is_bot;
    finish.ranks.push_back({seat->player.user_id, seat->pos, seat->rank, paid ? terms_.prize * 100 : 0});
  }
  finish.log = json::array();
  // A log of "T0,5 M0,1,4,9" becomes a list of two entries.
  for (const auto& entry : strings::Split(log_, ' '))
    if (!entry.empty()) finish.log.push_back(entry);
  return finish;
}

// ---- state for the journal ----

std::string Match::StateText(MatchTime now) const {
  // The log is left out, since it keeps growing: the plugin saves only its new part beside this
  // text. A key renamed here must be renamed in Restore too.
  JsonText out(1024);
  out.BeginObject();
  out.Key("version").Value(1);
  out.Key("phase").Value(PhaseName(phase_));
  out.Key("mode").Value(terms_.game_mode);
  out.Key("players").Value(terms_.players);
  out.Key("stake").Value(terms_.stake);
  out.Key("prize").Value(terms_.prize);
  out.Key("is_public").Value(terms_.is_public);
  out.Key("room_code").Value(terms_.room_code);
  out.Key("seats").BeginArray();
  for (const auto& seat : seats_) {
    out.BeginObject();
    out.Key("user_id").Value(seat.player.user_id);
    out.Key("name").Value(seat.player.name);
    out.Key("pic_url").Value(seat.player.pic_url);
    out.Key("coins").Value(seat.player.coins);
    out.Key("is_bot").Value(seat.player.is_bot);
    out.Key("pos").Value(seat.pos);
    out.Key("initialized").Value(seat.initialized);
    out.Key("auto_roll").Value(seat.auto_roll);
    out.Key("ready").Value(seat.ready);
    out.Key("eo_uses").Value(seat.eo_uses);
    out.Key("eo_used").Value(seat.eo_used);
    out.Key("skips").Value(seat.skips);
    out.Key("out").Value(seat.out);
    out.Key("out_order").Value(seat.out_order);
    out.Key("rank").Value(seat.rank);
    out.Key("pawns").BeginArray();
    for (int i = 0; i < rules::kPawnsPerPlayer; ++i)
      out.Value(game_ ? game_->Seat(seat.pos).pawns[static_cast<std::size_t>(i)] : -1);
    out.EndArray();
    out.EndObject();
  }
  out.EndArray();
  const rules::TurnFlags flags = game_ ? game_->Flags() : rules::TurnFlags{};
  auto optional = [&out](const char* key, const std::optional<int>& value) {
    out.Key(key);
    value ? out.Value(*value) : out.Null();
  };
  auto in = [&](const char* key, const std::optional<MatchTime>& at) {
    out.Key(key);
    // Times are stored as seconds from now, not as points in time. A turn with 7.5 s left when
    // saved has 7.5 s again after a restart, so the time the server was down costs the player
    // nothing.
    at ? out.Value(SecondsBetween(now, *at)) : out.Null();
  };
  optional("turn_pos", turn_pos_);
  out.Key("value").Value(value_);
  out.Key("rolled").Value(rolled_);
  // The pawns that may move are packed into one number, which Restore unpacks with FromBits.
  out.Key("movable").Value(movable_.candidates.Bits());
  out.Key("forced").Value(movable_.forced);
  out.Key("sixes").Value(flags.Player6Count);
  out.Key("got6").Value(flags.IsPlayerGet6);
  out.Key("bite").Value(flags.IsPlayerBite);
  out.Key("winbox").Value(flags.IsPlayerPawnInWinBox);
  out.Key("rolls").Value(dice_.rolls());
  in("deadline_in", deadline_);
  in("act_in", act_at_);
  out.Key("outs").Value(outs_);
  out.Key("bots").Value(bot_count_);
  optional("winner_pending", winner_pending_);
  out.EndObject();
  return out.Take();
}

json Match::Snapshot(MatchTime now) const {
  json state = json::parse(StateText(now));
  // Puts the whole log back in, where Restore looks for it.
  state["log"] = log_;
  return state;
}

std::optional<Match> Match::Restore(const MatchStart& start, const json& state, RefereeSettings settings, MatchTime now) {
  // A missing key or a value of the wrong type throws from json and ends in the catch below, so
  // the caller gets a complete match or none.
  try {
    // The seed and the number of rolls already made put the dice where they stood, so the next
    // draw follows on from the last one.
    auto dice = MatchDice::FromSeed(start.dice_seed, state.at("rolls").get<std::uint64_t>());
    const auto phase = PhaseNamed(state.at("phase").get<std::string>());
    if (!dice || !phase) return std::nullopt;
    TableTerms terms;
    terms.game_type = start.game_type;
    terms.game_mode = state.at("mode").get<std::string>();
    terms.players = state.at("players").get<int>();
    terms.stake = state.at("stake").get<std::int64_t>();
    terms.prize = state.at("prize").get<std::int64_t>();
    terms.is_public = state.at("is_public").get<bool>();
    terms.room_code = state.at("room_code").get<std::string>();
    terms.lobby_id = start.lobby_id;
    terms.room_id = start.room_id;
    terms.lobby_name = start.lobby_name;
    terms.room_name = start.room_name;
    Match match(terms, settings, *dice, start.hand_id, now);
    match.phase_ = *phase;
    for (const auto& s : state.at("seats")) {
      Seat seat;
      seat.player = {s.at("user_id").get<std::string>(), s.at("name").get<std::string>(), s.at("pic_url").get<std::string>(),
                     s.at("coins").get<std::int64_t>(), s.at("is_bot").get<bool>()};
      seat.pos = s.at("pos").get<int>();
      seat.connected = false;  // everyone comes back through the hub
      seat.initialized = s.at("initialized").get<bool>();
      seat.auto_roll = s.at("auto_roll").get<bool>();
      seat.ready = s.at("ready").get<bool>();
      seat.eo_uses = s.value("eo_uses", 0);  // states stored before the power-up have none
      seat.eo_used = s.value("eo_used", false);
      seat.skips = s.at("skips").get<int>();
      seat.out = s.at("out").get<bool>();
      seat.out_order = s.at("out_order").get<int>();
      seat.rank = s.at("rank").get<int>();
      // A position off the board is refused before it reaches the rules.
      if (seat.pos < 0 || seat.pos >= rules::kHomeCount) return std::nullopt;
      match.seats_.push_back(std::move(seat));
    }
    match.full_ = static_cast<int>(match.seats_.size()) == terms.players;
    if (match.started()) {
      rules::GameSetup setup;
      setup.positions = {};
      for (const auto& seat : match.seats_) setup.positions.push_back(seat.pos);
      setup.maxPlayer = static_cast<int>(match.seats_.size());
      // The board is built anew and then brought to the saved point in a fixed order: pawns
      // placed, players who are out retired, and last the turn resumed.
      match.game_.emplace(setup);
      std::size_t i = 0;
      for (const auto& s : state.at("seats")) {
        rules::PawnPositions pawns{};
        for (std::size_t p = 0; p < pawns.size(); ++p) pawns[p] = s.at("pawns").at(p).get<int>();
        // The stored seats are gone through a second time in the same order as the first, so index
        // i names the same seat in both lists.
        match.game_->PlacePawns(match.seats_[i].pos, pawns);
        if (match.seats_[i].out) match.game_->Retire(match.seats_[i].pos);
        ++i;
      }
      if (!state.at("turn_pos").is_null()) {
        rules::TurnFlags flags;
        flags.Player6Count = state.at("sixes").get<int>();
        flags.IsPlayerGet6 = state.at("got6").get<bool>();
        flags.IsPlayerBite = state.at("bite").get<bool>();
        flags.IsPlayerPawnInWinBox = state.at("winbox").get<bool>();
        match.turn_pos_ = state.at("turn_pos").get<int>();
        // The flags carry what the turn has earned so far, such as sixes in a row; without them
        // the board would judge the next turn wrongly.
        match.game_->ResumeTurn(*match.turn_pos_, flags);
      }
    }
    match.value_ = state.at("value").get<int>();
    match.rolled_ = state.at("rolled").get<bool>();
    match.movable_.candidates = rules::PawnIds::FromBits(state.at("movable").get<unsigned>());
    match.movable_.forced = state.at("forced").get<bool>();
    match.outs_ = state.at("outs").get<int>();
    match.bot_count_ = state.at("bots").get<int>();
    // The constructor set a waiting deadline for a new table. It must go, or a match stored
    // without a deadline would be given that one.
    match.deadline_.reset();
    if (!state.at("deadline_in").is_null()) match.deadline_ = After(now, state.at("deadline_in").get<double>());
    // If the action was already due when saved, it is due at once now, and the first Wake carries
    // it out.
    if (!state.at("act_in").is_null()) match.act_at_ = After(now, state.at("act_in").get<double>());
    if (!state.at("winner_pending").is_null()) match.winner_pending_ = state.at("winner_pending").get<int>();
    match.log_ = state.value("log", std::string());  // none until the first turn
    return match;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

}  // namespace ludo::server
