#pragma once
// Joining a private table by its code. A code is ten random digits, so guessing one is hopeless
// unless a user may try very many: each user (whatever connection they use) gets at most
// `wrong_per_window` wrong codes a minute, then a wait that doubles each time the limit is reached
// again (from one minute up to `max_wait`), during which every code is refused, a right one too.
// The growth is forgotten after `forget_after` without a wait. A right code changes no count.
//
// It also keeps the codes handed out by "createpvttable" until their creator opens the room:
// only that user may make the room of a code, once; after the room has gone the code is dead.
//
// Hub thread only (the hub and the procedures share it); time comes from the clock handed in.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/rooms/Rooms.h"

namespace ludo::server {

struct RoomCodeLimits {
  int wrong_per_window = 5;
  std::chrono::seconds window{60};
  std::chrono::seconds first_wait{60};
  std::chrono::seconds max_wait{std::chrono::hours(1)};
  std::chrono::seconds forget_after{std::chrono::hours(24)};
};

inline constexpr const char* kPrivateLobbyName = "PRIVATE";
inline constexpr const char* kNoOpenTableMessage = "There is no open table with that code.";

class RoomCodeGuard {
 public:
  explicit RoomCodeGuard(std::function<RoomClock::time_point()> now, RoomCodeLimits limits = {});

  // A code "createpvttable" reserved for `user`, for `lifetime` from now.
  void Reserved(const std::string& code, const std::string& user, std::chrono::seconds lifetime);

  // A "JoinRoom" request as the hub reads it (`method` "1" create-and-join, "2" random, "3" by
  // ids or name, "5" switch). Null when it may go on; else the refusal to answer. Only requests
  // that name a room of the private lobby are looked at.
  std::optional<std::string> AdmitRoomRequest(const JoinRequest& request, const std::string& method,
                                              const std::string& lobby_id, const std::string& room_id,
                                              const Rooms& rooms);
  // A room request into the private lobby by name: "1" creates or joins the named room, "3"
  // joins it. Null when it may go on; else the refusal to answer (a wrong code is counted).
  std::optional<std::string> AdmitJoin(const std::string& user, const std::string& code, bool may_create,
                                       const Rooms& rooms);
  // "joinpvttable" asks the store whether a code is open: first whether the user may ask at all
  // (null: yes), then, with the store's answer, the refusal to give (null when the code is open;
  // a closed one counts as wrong).
  std::optional<std::string> RefusalWhileWaiting(const std::string& user);
  std::optional<std::string> CountIfWrong(const std::string& user, bool open);

  // How long the user still has to wait, zero when they may try.
  std::chrono::seconds WaitLeft(const std::string& user);
  std::size_t tracked_users() const { return users_.size(); }

 private:
  struct UserState {
    std::deque<RoomClock::time_point> wrong;  // inside the window, oldest first
    RoomClock::time_point blocked_until{};
    int blocks = 0;  // waits so far (the next one is first_wait << blocks)
  };
  struct Reservation {
    std::string user;
    RoomClock::time_point expires_at;
  };

  std::optional<std::string> Waiting(const std::string& user, RoomClock::time_point now);
  // Counts one wrong code; the refusal to answer it.
  std::string Wrong(const std::string& user, RoomClock::time_point now);
  void Prune(RoomClock::time_point now);

  std::function<RoomClock::time_point()> now_;
  RoomCodeLimits limits_;
  std::unordered_map<std::string, UserState> users_;
  std::unordered_map<std::string, Reservation> reserved_;  // by code
  std::size_t calls_ = 0;
};

// The words of a wait: "Too many wrong room codes. Please try again in 2 minutes."
std::string WaitMessage(std::chrono::seconds left);

}  // namespace ludo::server
