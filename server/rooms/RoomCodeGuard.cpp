/*
 * Decides whether a user may enter a private room by its code, and slows down users who keep
 * sending wrong ones. The admission paths first ask Waiting whether a wait is running, then look
 * the code up, and pass a miss to Wrong, which counts it and may start the next wait. Per-user
 * counts and reserved codes sit in two maps that Prune sweeps now and then, driven by the calls
 * themselves and not by a timer.
 */
#include "server/rooms/RoomCodeGuard.h"

#include <algorithm>

#include "base/Log.h"

namespace ludo::server {
namespace {

constexpr std::size_t kPruneEvery = 256;  // calls between sweeps of users and codes gone quiet

}  // namespace

std::string WaitMessage(std::chrono::seconds left) {
  // Rounds up to whole minutes and shows at least one: 60 s gives 1, 61 s gives 120 / 60 = 2, and
  // 0 s still gives 1.
  const auto minutes = std::max<std::int64_t>(1, (left.count() + 59) / 60);
  return "Too many wrong room codes. Please try again in " + std::to_string(minutes) +
         (minutes == 1 ? " minute." : " minutes.");
}

RoomCodeGuard::RoomCodeGuard(std::function<RoomClock::time_point()> now, RoomCodeLimits limits)
    : now_(std::move(now)), limits_(limits) {}

void RoomCodeGuard::Reserved(const std::string& code, const std::string& user, std::chrono::seconds lifetime) {
  const auto now = now_();
  Prune(now);
  // Reserving a code again replaces its earlier user and expiry.
  reserved_[code] = Reservation{user, now + lifetime};
}

std::optional<std::string> RoomCodeGuard::AdmitRoomRequest(const JoinRequest& request, const std::string& method,
                                                           const std::string& lobby_id, const std::string& room_id,
                                                           const Rooms& rooms) {
  if (request.lobby_name != kPrivateLobbyName) return std::nullopt;
  // Requests with either id set are not looked up by code, so methods "3" and "5" pass through
  // here uncounted when they carry one.
  const bool by_name = lobby_id.empty() && room_id.empty();
  if (method == "1") return AdmitJoin(request.user_id, request.room_name, true, rooms);
  if ((method == "3" || method == "5") && by_name) return AdmitJoin(request.user_id, request.room_name, false, rooms);
  return std::nullopt;
}

std::optional<std::string> RoomCodeGuard::AdmitJoin(const std::string& user, const std::string& code,
                                                    bool may_create, const Rooms& rooms) {
  const auto now = now_();
  Prune(now);
  // Checked before the lookup, so that the answer during a wait does not reveal whether the code
  // was right.
  if (auto waiting = Waiting(user, now)) return waiting;
  // A room nobody holds a seat in any more (its table closed or its game is over) lives on for a
  // while as an empty room, but its code is dead.
  const Room* room = code.empty() ? nullptr : rooms.FindNamed(kPrivateLobbyName, code);
  if (room != nullptr && room->HasHumanSeat()) return std::nullopt;
  if (room != nullptr) return Wrong(user, now);
  if (may_create) {
    // The creator opens the room of a fresh code once; the code dies with that room.
    auto it = reserved_.find(code);
    // A reservation held by someone else or past its expiry falls through and counts as a wrong
    // code, like an unknown one.
    if (it != reserved_.end() && it->second.user == user && it->second.expires_at > now) {
      reserved_.erase(it);
      return std::nullopt;
    }
  }
  return Wrong(user, now);
}

std::optional<std::string> RoomCodeGuard::RefusalWhileWaiting(const std::string& user) {
  const auto now = now_();
  Prune(now);
  return Waiting(user, now);
}

std::optional<std::string> RoomCodeGuard::CountIfWrong(const std::string& user, bool open) {
  if (open) return std::nullopt;
  // Does not look at a running wait itself, so RefusalWhileWaiting has to be asked first.
  return Wrong(user, now_());
}

std::chrono::seconds RoomCodeGuard::WaitLeft(const std::string& user) {
  auto it = users_.find(user);
  const auto now = now_();
  if (it == users_.end() || it->second.blocked_until <= now) return std::chrono::seconds(0);
  // Rounded up, so that a remaining fraction of a second is not reported as zero, which means free
  // to try.
  return std::chrono::ceil<std::chrono::seconds>(it->second.blocked_until - now);
}

std::optional<std::string> RoomCodeGuard::Waiting(const std::string& user, RoomClock::time_point now) {
  auto it = users_.find(user);
  if (it == users_.end() || it->second.blocked_until <= now) return std::nullopt;
  return WaitMessage(std::chrono::ceil<std::chrono::seconds>(it->second.blocked_until - now));
}

std::string RoomCodeGuard::Wrong(const std::string& user, RoomClock::time_point now) {
  UserState& state = users_[user];
  // The quiet time is measured from the end of the last wait, not from its start.
  if (state.blocks > 0 && now - state.blocked_until >= limits_.forget_after) state.blocks = 0;
  while (!state.wrong.empty() && now - state.wrong.front() >= limits_.window) state.wrong.pop_front();
  state.wrong.push_back(now);
  // With the default limit of 5, four wrong codes inside the window get the plain refusal and the
  // fifth starts a wait.
  if (static_cast<int>(state.wrong.size()) < limits_.wrong_per_window) return kNoOpenTableMessage;
  // The limit is reached: a wait, twice as long as the one before.
  auto wait = limits_.first_wait;
  // With the defaults the waits run 60, 120, 240, 480, 960 and 1920 s; the seventh would be 3840 s
  // and is cut to 3600. Stopping at the maximum also keeps the doubling from overflowing however
  // large `blocks` grows.
  for (int i = 0; i < state.blocks && wait < limits_.max_wait; ++i) wait *= 2;
  wait = std::min(wait, limits_.max_wait);
  state.wrong.clear();
  state.blocked_until = now + wait;
  ++state.blocks;
  log::Info("rooms: user {} tried too many wrong room codes; waits {} s", user, wait.count());
  return WaitMessage(wait);
}

void RoomCodeGuard::Prune(RoomClock::time_point now) {
  if (++calls_ % kPruneEvery != 0) return;
  std::erase_if(reserved_, [now](const auto& entry) { return entry.second.expires_at <= now; });
  std::erase_if(users_, [this, now](const auto& entry) {
    const UserState& s = entry.second;
    const bool window_empty = s.wrong.empty() || now - s.wrong.back() >= limits_.window;
    // A user is dropped when nothing in the entry could still matter; dropping one earlier would
    // reset the doubling.
    const bool growth_forgotten = s.blocks == 0 || now - s.blocked_until >= limits_.forget_after;
    return window_empty && s.blocked_until <= now && growth_forgotten;
  });
}

}  // namespace ludo::server
