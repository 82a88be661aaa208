// Match: the even-odd power-up. A purchase is paid in the journal before anything changes for the
// player; a use draws the turn's value again from the match's own dice, so the proof of fair play
// still covers every value, and the log says what the turn's value became.
#include "server/referee/Match.h"

namespace ludo::server {
namespace {

using nlohmann::json;

// At most this many draws for one use; with even dice the chance of needing more is 2^-64.
constexpr int kMaxDraws = 64;

MatchEvent ToAll(EventCode code, json data) { return {"", "", code, std::move(data)}; }
MatchEvent ToUser(const std::string& user, EventCode code, json data) { return {user, "", code, std::move(data)}; }

MatchOutput Refusal(const std::string& user, const char* message) {
  MatchOutput out;
  out.Add(ToUser(user, EventCode::FLASH_MESSAGE, {{"MsgType", "Flash"}, {"Msg", message}}));
  return out;
}

}  // namespace

bool Match::CanBuyEvenOdd(const Seat& seat) const {
  return settings_.even_odd && !seat.player.is_bot && !seat.out && phase_ != MatchPhase::Finished;
}

json Match::EvenOddData(const Seat& seat) const {
  return {{"UserId", seat.player.user_id},
          {"EOCount", seat.eo_buying ? 0 : seat.eo_uses},
          {"Coins", seat.player.coins},
          {"IsCanBuyEO", CanBuyEvenOdd(seat)}};
}

MatchOutput Match::BuyEvenOdd(const std::string& user, MatchTime) {
  Seat* seat = FindSeat(user);
  if (!seat || seat->out) return {};
  if (!settings_.even_odd) return Refusal(user, "The even-odd power-up is not offered at this table.");
  if (seat->player.is_bot) return Refusal(user, "Computer players cannot buy the even-odd power-up.");
  if (phase_ == MatchPhase::Finished) return Refusal(user, "The match has ended.");
  if (!started() || !game_) return Refusal(user, "The even-odd power-up can be bought once the match has started.");
  if (seat->eo_buying) return Refusal(user, "Your even-odd purchase is on its way.");
  if (seat->eo_uses > 0) return Refusal(user, "You still have even-odd uses left.");
  // Granted at once in the state the journal stores with the payment; told to the player (and
  // usable) only once it is paid.
  seat->eo_buying = true;
  seat->eo_uses = settings_.even_odd_uses;
  MatchOutput out;
  out.purchase = PowerUpPurchase{hand_id_, user, settings_.even_odd_cost * 100, settings_.even_odd_uses};
  return out;
}

MatchOutput Match::PowerUpBought(const std::string& user, const PurchaseOutcome& outcome, MatchTime) {
  Seat* seat = FindSeat(user);
  if (!seat || !seat->eo_buying) return {};
  seat->eo_buying = false;
  if (outcome.status == PurchaseOutcome::Status::Bought) {
    seat->player.coins = outcome.coins_after;
    MatchOutput out;
    out.Add(ToUser(user, EventCode::PURCHASES_EVEN_ODD_RESPONSE, EvenOddData(*seat)));
    return out;
  }
  seat->eo_uses = 0;
  MatchOutput out = Refusal(user, outcome.status == PurchaseOutcome::Status::Short
                                      ? "Not enough coins for the even-odd power-up."
                                      : "The even-odd power-up could not be bought now.");
  // The stored state had the uses granted: it is stored again without them.
  if (started() && phase_ != MatchPhase::Finished) out.journal = JournalStep::Save;
  return out;
}

MatchOutput Match::SetEvenOdd(const std::string& user, const std::string& choice, MatchTime now) {
  Seat* seat = FindSeat(user);
  if (!seat || seat->out) return {};
  int parity = -1;
  if (choice == "EVEN") parity = 0;
  else if (choice == "ODD") parity = 1;
  else return {};  // "ALL" (the toggles cleared) asks for nothing
  if (!settings_.even_odd) return Refusal(user, "The even-odd power-up is not offered at this table.");
  if (!TurnHolder(user) || (phase_ != MatchPhase::Rolling && phase_ != MatchPhase::Choosing))
    return Refusal(user, "Even or odd can be asked for only in your own turn.");
  if (phase_ != MatchPhase::Rolling || rolled_) return Refusal(user, "The dice has already been rolled.");
  if (seat->eo_buying || seat->eo_uses <= 0) return Refusal(user, "You have no even-odd uses left.");
  if (seat->eo_used) return Refusal(user, "Even or odd can be asked for once a turn.");
  int draws = 0;
  do {
    value_ = dice_.Next();
    ++draws;
  } while (value_ % 2 != parity && draws < kMaxDraws);
  if (value_ % 2 != parity) value_ = value_ % 6 + 1;  // never reached with fair dice; the asked parity holds
  seat->eo_uses -= 1;
  seat->eo_used = true;
  Log("V", {seat->pos, value_, draws});
  MatchOutput out;
  json turn = TurnData(now);
  turn["SetTimer"] = false;  // the value changes; the turn's timer goes on
  out.Add(ToAll(EventCode::SET_PLAYER_TURN, std::move(turn)));
  out.Add(ToUser(user, EventCode::UPDATE_EVEN_ODD_COUNT, EvenOddData(*seat)));
  out.journal = JournalStep::Save;
  return out;
}

}  // namespace ludo::server
