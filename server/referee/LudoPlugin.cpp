/*
 * Joins a Match to its room: joins, events and wake-ups become calls on the match, and each
 * MatchOutput goes through Deliver. Deliver queues the answer, asks the journal for the step it
 * needs, and Flush sends from the front of the queue as far as answers are released. Replies from
 * the journal and the lookups come back later, so their closures first check alive_ and then take
 * a fresh RoomContext. After each change Arm sets the next wake-up, without which turns, bots and
 * retries would stand still.
 */
#include "server/referee/LudoPlugin.h"

#include <algorithm>
#include <charconv>

#include "base/Log.h"
#include "base/Strings.h"
#include "server/util/Random.h"

namespace ludo::server {
namespace {

using nlohmann::json;

// A payload field as text (clients send every value as text; numbers are accepted too).
std::string Field(const json& data, const char* key) {
  // Anything but text, an integer or a boolean reads as empty, the same as a missing field.
  // Booleans become "True" or "False", so IsTrue reads them like the text form.
  if (!data.is_object()) return {};
  auto it = data.find(key);
  if (it == data.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  if (it->is_boolean()) return it->get<bool>() ? "True" : "False";
  return {};
}

// The whole text must be one number that fits an int: "7" is read, while "", "7a", " 7" and an
// overflowing value give nothing.
std::optional<int> Number(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsTrue(const std::string& text) { return strings::EqualsIgnoreCase(text, "True"); }

}  // namespace

LudoPlugin::LudoPlugin(RefereeServices services) : services_(std::move(services)) {}

std::unique_ptr<LudoPlugin> LudoPlugin::Resume(RefereeServices services, const StoredMatch& stored, MatchTime now) {
  auto match = Match::Restore(stored.start, stored.state, services.settings->referee, now);
  if (!match) return nullptr;
  auto plugin = std::make_unique<LudoPlugin>(std::move(services));
  // With the terms marked as known, EnsureMatch does not look up the reservation of a restored
  // private table again.
  plugin->terms_ = match->terms();
  plugin->terms_known_ = true;
  plugin->match_ = std::move(match);
  // The restored log came from the journal, so the next save starts at its end instead of storing
  // it twice.
  plugin->log_saved_ = plugin->match_->log().size();
  return plugin;
}

// Sorts the room into one of three kinds: a relay for lobbies that are no table, a public table
// whose terms come from its lobby name, or a private table whose terms are still to be looked up
// by its code. A failure here refuses the room.
Result<void> LudoPlugin::Configure(RoomSetup& setup) {
  if (!IsTableLobby(setup.lobby_name)) {
    relay_ = true;
    return Ok();
  }
  const ServerSettings& settings = *services_.settings;
  if (setup.lobby_name.rfind("ONLINE_", 0) == 0) {
    auto terms = TermsOfPublicTable(setup.lobby_name, settings.tables);
    if (!terms) return terms.error();
    if (!setup.is_public) return Fail("Online tables are open to everyone.");
    terms_ = *terms;
    terms_known_ = true;
  } else {
    if (setup.lobby_name != "PRIVATE" || setup.room_name.empty() || !services_.private_tables)
      return Fail("There is no open table with that code.");
    terms_.game_type = "PRIVATE";
    terms_.game_mode = "CLASSIC";
    terms_.is_public = false;
    terms_.room_code = setup.room_name;
    terms_.lobby_name = setup.lobby_name;
    terms_.house_percent = settings.tables.house_percent;
    // The room gets four seats for now. The match is later made with the reserved number, so at a
    // table for two a third person gets into the room but Seat turns them away.
    terms_.players = 4;  // until the reservation is read
  }
  terms_.room_name = setup.room_name;
  // The seats and how long a dropped player keeps one are the table's, not the request's.
  setup.options.MaxPlayers = terms_.players;
  setup.options.PlayerTtl = settings.referee.player_ttl_seconds;
  setup.seats_decided = true;
  return Ok();
}

bool LudoPlugin::AcceptsNewPlayers() const {
  if (relay_) return true;
  // Before the match exists the answer is yes; Seat has the last word once the terms are known.
  return !match_ || match_->AcceptsPlayers();
}

// May be called on each join: it does nothing once there is a match. Known terms make the match at
// once; a private table first asks for its reservation, and asked_terms_ keeps further joins from
// asking again meanwhile.
void LudoPlugin::EnsureMatch(RoomContext& room) {
  if (match_ || relay_) return;
  terms_.lobby_id = room.lobby_id();
  terms_.room_id = room.room_id();
  if (terms_known_) {
    match_.emplace(terms_, services_.settings->referee, MatchDice::Fresh(), RandomHex(8), room.Now());
    return;
  }
  if (asked_terms_) return;
  asked_terms_ = true;
  services_.private_tables(terms_.room_code, [this, alive = std::weak_ptr<bool>(alive_), later = room.Later()](
                                                 std::optional<PrivateTableTerms> table) {
    // The plugin may be gone when the lookup answers, so this check must come before `this` is
    // touched.
    if (alive.expired()) return;
    later([&](RoomContext& ctx) {
      // Cleared for both outcomes, so after a failed lookup the next player to join can ask again.
      asked_terms_ = false;
      if (!table) {
        for (const auto& user : ctx.ConnectedPlayers()) {
          ctx.SendEvent(user, std::to_string(static_cast<int>(EventCode::FLASH_MESSAGE)),
                        {{"MsgType", "Flash"}, {"Msg", "There is no open table with that code."}});
          ctx.SendEvent(user, std::to_string(static_cast<int>(EventCode::GAME_LEAVE_RESPONSE)), nullptr);
          ctx.RemoveSeat(user);
        }
        return;
      }
      terms_.players = table->players;
      terms_.stake = table->stake;
      terms_.prize = PrizeOf(table->stake, table->players, terms_.house_percent);
      terms_known_ = true;
      // The terms are known now, so this second call creates the match, which the loop below
      // relies on.
      EnsureMatch(ctx);
      // Players whose profile arrived meanwhile take their seats now.
      for (const auto& user : ctx.ConnectedPlayers())
        if (!waiting_.count(user) && !match_->Knows(user)) OnPlayerJoined(ctx, user, false);
    });
  });
}

// Someone the match knows is only marked connected again. Anyone else has their profile looked up
// first and is seated when it arrives; waiting_ keeps a repeated join from starting a second
// lookup.
void LudoPlugin::OnPlayerJoined(RoomContext& room, const std::string& user, bool rejoined) {
  if (relay_) return;
  EnsureMatch(room);
  if (match_ && match_->Knows(user)) {
    match_->SetConnected(user, true);
    return;
  }
  (void)rejoined;
  if (waiting_.count(user)) return;
  waiting_.insert(user);
  auto seat = [this, user, alive = std::weak_ptr<bool>(alive_), later = room.Later()](std::optional<MatchPlayer> found) {
    if (alive.expired()) return;
    later([&](RoomContext& ctx) {
      // Erased before the match is checked: if a private table's terms are still missing, this
      // profile is dropped, and the loop in EnsureMatch must find the player no longer waiting in
      // order to start over.
      waiting_.erase(user);
      MatchPlayer player = found.value_or(MatchPlayer{user, user, "", 0, false});
      player.user_id = user;  // the seat is the connection's user, whatever the lookup says
      player.is_bot = false;
      if (match_) Seat(ctx, player);
    });
  };
  if (services_.players) services_.players(user, std::move(seat));
  else seat(std::nullopt);
}

void LudoPlugin::Seat(RoomContext& room, const MatchPlayer& player) {
  const auto now = room.Now();
  if (!match_->Join(player, now)) {
    const std::string& user = player.user_id;
    room.SendEvent(user, std::to_string(static_cast<int>(EventCode::FLASH_MESSAGE)),
                   {{"MsgType", "Flash"}, {"Msg", "This table is full."}});
    room.SendEvent(user, std::to_string(static_cast<int>(EventCode::GAME_LEAVE_RESPONSE)), nullptr);
    room.RemoveSeat(user);
    return;
  }
  // The phone announced itself while its profile was still being read. Its set-up is sent now,
  // since it may not announce itself again.
  if (early_init_.erase(player.user_id)) Deliver(room, match_->Init(player.user_id, now));
  Arm(room);
}

void LudoPlugin::OnPlayerLeft(RoomContext& room, const std::string& user) {
  if (relay_ || !match_) return;
  early_init_.erase(user);
  // Leave lists this user among the seats to empty. While the name is set, Send passes over it, as
  // the hub is already removing that seat.
  leaving_ = user;
  Deliver(room, match_->Leave(user, false, room.Now()));
  leaving_.clear();
}

void LudoPlugin::OnPlayerDisconnected(RoomContext&, const std::string& user) {
  // Only a note for the match: the seat stays, and the turn timers run on.
  if (match_) match_->SetConnected(user, false);
}

// Turns a phone's message into one call on the match. A method that is not a number, or a code
// with no case below, is dropped without an answer; whether the sender may act at this moment is
// left to the match.
void LudoPlugin::OnEvent(RoomContext& room, const std::string& sender, const RoomEvent& event) {
  if (relay_) return Relay(room, sender, event);
  const auto code = Number(event.Method);
  if (!code) return;
  if (!match_ || !match_->Knows(sender)) {
    // A phone that announces itself before its seat is ready is answered once it is.
    if (*code == static_cast<int>(EventCode::GAME_INIT)) early_init_.insert(sender);
    if (*code == static_cast<int>(EventCode::GAME_LEAVE_REQUEST))
      room.SendEvent(sender, std::to_string(static_cast<int>(EventCode::GAME_LEAVE_RESPONSE)), nullptr);
    return;
  }
  const auto now = room.Now();
  const json& data = event.Data;
  switch (static_cast<EventCode>(*code)) {
    case EventCode::GAME_INIT: return Deliver(room, match_->Init(sender, now));
    case EventCode::ON_APPLICATION_FOCUS: return Deliver(room, match_->Focus(sender, now));
    case EventCode::ON_DICE_ROLL: return Deliver(room, match_->Roll(sender, now));
    case EventCode::ON_PAWN_CLICK: {
      const auto pawn = Number(Field(data, "Index"));
      // A missing or unreadable index is dropped here and not taken as pawn 0.
      if (pawn) Deliver(room, match_->PawnClick(sender, *pawn, now));
      return;
    }
    case EventCode::GAME_LEAVE_REQUEST: return Deliver(room, match_->Leave(sender, true, now));
    case EventCode::SET_AUTO_DICE_ROLL: return Deliver(room, match_->SetAutoRoll(sender, IsTrue(Field(data, "IsDiceAuto")), now));
    case EventCode::PURCHASES_EVEN_ODD: return Deliver(room, match_->BuyEvenOdd(sender, now));  // the cost is the table's
    case EventCode::SET_EVEN_ODD: return Deliver(room, match_->SetEvenOdd(sender, Field(data, "NumberType"), now));
    case EventCode::SET_PLAYER_READY_STATUS: return Deliver(room, match_->SetReady(sender, IsTrue(Field(data, "IsReady")), now));
    default: return;  // codes the server sends, or nothing the referee knows
  }
}

// A player who was taken out but still watches does not count as seated.
bool LudoPlugin::SeatsAt(const std::string& user, int position) const {
  if (!match_) return false;
  for (const auto& seat : match_->seats())
    if (seat.player.user_id == user) return seat.pos == position && !seat.out;
  return false;
}

void LudoPlugin::OnWake(RoomContext& room) {
  if (!match_) return;
  if (finish_failed_) {
    finish_failed_ = false;
    // The result could not be stored: try again (paying twice is impossible: the journal pays a
    // hand once).
    for (auto& pending : queue_) {
      // Looks for the one answer still waiting for its result to be stored; answers before it that
      // wait for a plain save are passed over.
      if (pending.stored || pending.out.journal != JournalStep::Finish) continue;
      const std::uint64_t id = pending.id;
      // The record is built afresh from the finished match. Success releases the waiting answer
      // under its old id, and failure arms another try.
      services_.journal->Finish(match_->FinishRecord(), [this, id, alive = std::weak_ptr<bool>(alive_), later = room.Later()](bool ok) {
        if (alive.expired()) return;
        later([&](RoomContext& ctx) {
          if (ok) return Stored(ctx, id);
          finish_failed_ = true;
          Arm(ctx);
        });
      });
      return;
    }
  }
  // Bots do not take a seat that a joining player's profile is still being read for.
  if (match_->phase() == MatchPhase::Waiting && !waiting_.empty())
    return room.WakeAt(room.Now() + std::chrono::milliseconds(100));
  Deliver(room, match_->Wake(room.Now()));
}

void LudoPlugin::Deliver(RoomContext& room, MatchOutput out) {
  // Computer players take their room seats at once, so matchmaking counts them.
  for (const auto& bot : out.bots) room.AddBotSeat(bot.user_id);
  // Step and purchase are read here because `out` is moved into the queue a few lines down.
  const JournalStep step = out.journal;
  const bool out_has_purchase = out.purchase.has_value();
  const std::uint64_t id = ++next_id_;
  // What comes with the start (the set-up, the bots' seats) goes out before the fees are taken;
  // the start itself follows from the journal's answer.
  queue_.push_back({id, std::move(out), step == JournalStep::None || step == JournalStep::Start});
  const auto now = room.Now();
  // StateToSave moves log_saved_ forward before the journal has answered, so the old mark is kept.
  // If it goes from 120 to 180 and the save fails, it returns to 120; the min keeps a still
  // earlier mark set by another failure.
  const std::size_t log_from = log_saved_;
  auto done = [this, id, log_from, alive = std::weak_ptr<bool>(alive_), later = room.Later()](bool ok) {
    if (alive.expired()) return;
    later([&](RoomContext& ctx) {
      if (!ok) {
        log::Error("referee: the journal could not store hand {}", match_->hand_id());
        log_saved_ = std::min(log_saved_, log_from);  // the next save carries that part again
      }
      // Runs after a failed save as well, so the table plays on and the next save carries the
      // missed part of the log.
      Stored(ctx, id);
    });
  };
  if (out_has_purchase) {
    // The buyer hears of it once the cost is taken (or not), in order with everything before.
    const PowerUpPurchase purchase = *queue_.back().out.purchase;
    // The outcome comes back as a new answer through Deliver, with a journal step of its own. If
    // nothing was bought, the state sent along counts as not stored and its part of the log is
    // saved again.
    services_.journal->BuyPowerUp(
        purchase, StateToSave(now),
        [this, user = purchase.user_id, log_from, alive = std::weak_ptr<bool>(alive_), later = room.Later()](PurchaseOutcome outcome) {
          if (alive.expired()) return;
          later([&](RoomContext& ctx) {
            if (outcome.status != PurchaseOutcome::Status::Bought) log_saved_ = std::min(log_saved_, log_from);
            Deliver(ctx, match_->PowerUpBought(user, outcome, ctx.Now()));
          });
        });
  }
  switch (step) {
    case JournalStep::None: break;
    case JournalStep::Save: services_.journal->Save(match_->hand_id(), StateToSave(now), done); break;
    case JournalStep::Start:
      // The answer that asked for the start was queued as already stored. What follows from the
      // fees is a second answer, made by FeesTaken and queued behind it.
      services_.journal->Start(match_->StartRecord(), [this, alive = std::weak_ptr<bool>(alive_), later = room.Later()](
                                                          bool ok, std::vector<std::string> short_users) {
        if (alive.expired()) return;
        later([&](RoomContext& ctx) {
          Deliver(ctx, match_->FeesTaken(ok, short_users, ctx.Now()));
        });
      });
      break;
    case JournalStep::Finish:
      services_.journal->Finish(match_->FinishRecord(), [this, id, alive = std::weak_ptr<bool>(alive_), later = room.Later()](bool ok) {
        if (alive.expired()) return;
        later([&](RoomContext& ctx) {
          // Until the result is stored, its answer and all those queued behind it stay unsent, so
          // no phone is told of a winner whose prize is not recorded.
          if (ok) return Stored(ctx, id);
          log::Error("referee: the result of hand {} could not be stored; trying again", match_->hand_id());
          finish_failed_ = true;
          Arm(ctx);
        });
      });
      break;
  }
  Flush(room);
  Arm(room);
}

// Goes by id because entries leave the queue while the journal works. An id no longer queued
// changes nothing.
void LudoPlugin::Stored(RoomContext& room, std::uint64_t id) {
  for (auto& pending : queue_)
    if (pending.id == id) pending.stored = true;
  Flush(room);
}

void LudoPlugin::Flush(RoomContext& room) {
  // Stops at the first answer not yet stored. If 7 waits and 8 is ready, neither goes out; once 7
  // is confirmed, both go, 7 first.
  while (!queue_.empty() && queue_.front().stored) {
    Pending pending = std::move(queue_.front());
    // Off the queue before it is sent, so a Flush reached from within Send could not send it
    // twice.
    queue_.pop_front();
    Send(room, pending.out);
  }
}

// An event goes to one user, to all connected players, or to all but one, depending on `to` and
// `except`. Seats are emptied after the events, so a player who has to go still gets the messages
// that say so.
void LudoPlugin::Send(RoomContext& room, const MatchOutput& out) {
  const auto players = room.ConnectedPlayers();
  std::vector<std::string> others;
  for (const auto& event : out.events) {
    const std::string method = std::to_string(static_cast<int>(event.code));
    if (!event.to.empty()) {
      room.SendEvent(event.to, method, event.data);
      continue;
    }
    if (event.except.empty()) {
      room.SendEventToEach(players, method, event.data);
      continue;
    }
    others.clear();
    for (const auto& user : players)
      if (user != event.except) others.push_back(user);
    room.SendEventToEach(others, method, event.data);
  }
  for (const auto& user : out.unseat)
    if (user != leaving_) room.RemoveSeat(user);
}

void LudoPlugin::Arm(RoomContext& room) {
  // A result waiting to be stored takes precedence; a finished match has no wake-up time of its
  // own that would bring the retry about.
  if (finish_failed_) return room.WakeAt(room.Now() + std::chrono::seconds(2));
  room.WakeAt(match_ ? match_->NextWake() : std::nullopt);
}

// Call it once for each save, as it moves the mark. With 120 of 180 characters saved, it returns
// offset 120 and the last 60, and the mark becomes 180. The min keeps substr from throwing if the
// mark lies past the end.
MatchState LudoPlugin::StateToSave(MatchTime now) {
  const std::string& log = match_->log();
  MatchState state{match_->StateText(now), log_saved_, log.substr(std::min(log_saved_, log.size()))};
  log_saved_ = log.size();
  return state;
}

void LudoPlugin::Relay(RoomContext& room, const std::string& sender, const RoomEvent& event) {
  std::vector<std::string> others = room.ConnectedPlayers();
  std::erase(others, sender);
  room.SendEventToEach(others, event.Method, event.Data);
}

}  // namespace ludo::server
