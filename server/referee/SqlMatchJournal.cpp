/*
 * Carries out the referee's journal by wrapping each call in a task for the database thread. A
 * task owns copies of its arguments and the time of the call, builds a `MatchStore` for its one
 * operation, and reduces the store's result to the simple answer the callback takes. Errors are
 * logged inside the task, since the callback gets no error text. Reading the unfinished matches is
 * the exception: it blocks the caller until the database thread has answered.
 */
#include "server/referee/SqlMatchJournal.h"

#include <future>
#include <memory>

#include "base/Log.h"

namespace ludo::server {
namespace {

// A closing call's answer: true once the money of the hand is settled (now or before).
bool Settled(const Result<ClosingOutcome>& outcome, const char* what, const std::string& hand_id) {
  // The error must be ruled out first, as there is no outcome to look into otherwise.
  if (!outcome) {
    log::Error("matches: the {} of hand {} was not stored: {}", what, hand_id, outcome.error().message);
    return false;
  }
  if (outcome->closing == Closing::Refused) {
    log::Warn("matches: the {} of hand {} was refused: {}", what, hand_id, outcome->reason);
    return false;
  }
  // `AlreadyDone` counts as success too, so a caller may repeat a finish or refund and still hear
  // true.
  return true;
}

}  // namespace

SqlMatchJournal::SqlMatchJournal(DatabaseWorker& database, WallClock wall_clock, RoomOf room_of)
    : database_(database), wall_clock_(std::move(wall_clock)), room_of_(std::move(room_of)) {}

void SqlMatchJournal::Start(const MatchStart& start,
                            std::function<void(bool ok, std::vector<std::string> short_users)> done) {
  // The room is worked out before queueing, on the calling thread, so `room_of_` never runs on the
  // database thread.
  const MatchRoom room = room_of_ ? room_of_(start) : MatchRoom{};
  database_.Ask<StartOutcome>(
      [start, room, now = wall_clock_()](Database& db) {
        auto outcome = MatchStore(db).Start(start, room, now);
        if (!outcome) {
          log::Error("matches: hand {} did not start: {}", start.hand_id, outcome.error().message);
          // A default outcome is not ok and names nobody, which tells a store failure apart from
          // seats that could not pay.
          return StartOutcome{};
        }
        return *outcome;
      },
      [done = std::move(done)](StartOutcome outcome) { done(outcome.ok, std::move(outcome.short_users)); },
      StartOutcome{});
}

void SqlMatchJournal::Save(const std::string& hand_id, MatchState state, std::function<void(bool ok)> done) {
  database_.Ask<bool>(
      [hand_id, state = std::move(state), now = wall_clock_()](Database& db) {
        auto saved = MatchStore(db).Save(hand_id, state, now);
        if (!saved) {
          log::Error("matches: the state of hand {} was not stored: {}", hand_id, saved.error().message);
          return false;
        }
        // False without a log line means the hand is not running.
        return *saved;
      },
      std::move(done), false);
}

void SqlMatchJournal::Finish(const MatchFinish& finish, std::function<void(bool ok)> done) {
  database_.Ask<bool>(
      [finish, now = wall_clock_()](Database& db) {
        return Settled(MatchStore(db).Finish(finish, now), "result", finish.hand_id);
      },
      std::move(done), false);
}

void SqlMatchJournal::Refund(const std::string& hand_id, std::function<void(bool ok)> done) {
  database_.Ask<bool>(
      [hand_id, now = wall_clock_()](Database& db) {
        return Settled(MatchStore(db).Refund(hand_id, now), "refund", hand_id);
      },
      std::move(done), false);
}

void SqlMatchJournal::BuyPowerUp(const PowerUpPurchase& purchase, MatchState state,
                                 std::function<void(PurchaseOutcome)> done) {
  database_.Ask<PurchaseOutcome>(
      [purchase, state = std::move(state), now = wall_clock_()](Database& db) {
        auto outcome = MatchStore(db).BuyPowerUp(purchase, state, now);
        if (!outcome) {
          log::Error("matches: a power-up of hand {} was not bought: {}", purchase.hand_id, outcome.error().message);
          // A store error is answered with a default `PurchaseOutcome`, the same value given to
          // `Ask` as its last argument.
          return PurchaseOutcome{};
        }
        return *outcome;
      },
      std::move(done), PurchaseOutcome{});
}

// Must not be called on the database thread, which would then wait for itself.
std::vector<UnfinishedMatch> SqlMatchJournal::UnfinishedWithRooms() {
  // Answered on the database thread itself: the I/O thread that answers usually run is not running yet.
  auto promise = std::make_shared<std::promise<std::vector<UnfinishedMatch>>>();
  // The promise is shared because `std::promise` cannot be copied, and a lambda holding it
  // directly could not be either.
  auto future = promise->get_future();
  const bool queued = database_.Run([promise](Database& db) {
    auto list = MatchStore(db).Unfinished();
    if (!list) log::Error("matches: the unfinished matches cannot be read: {}", list.error().message);
    // A value is set even when the read fails; otherwise the caller would wait in `get` forever.
    promise->set_value(list ? std::move(*list) : std::vector<UnfinishedMatch>{});
    return DatabaseWorker::Answer{};
  });
  // A task that was not queued never fills the promise, so this must return before `get`.
  if (!queued) {
    log::Error("matches: the database queue is full; no unfinished match is resumed");
    return {};
  }
  return future.get();
}

std::vector<StoredMatch> SqlMatchJournal::Unfinished() {
  std::vector<StoredMatch> list;
  // The list is a temporary that lives until the loop ends, so its matches can be moved out and
  // the rooms dropped.
  for (auto& u : UnfinishedWithRooms()) list.push_back(std::move(u.match));
  return list;
}

}  // namespace ludo::server
