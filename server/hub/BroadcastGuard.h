#pragma once
// What a room broadcast may carry to the other players: only the table chat's two kinds, sent in
// the sender's own name ("ChatMessage" by `UserId`, "SendEmoji" by `FromUserId`), an emoji aimed
// at a player seated in the same room at the seat it names, a message of 1 to 200 characters as a
// reader counts them, and no more than five broadcasts a second from one player. What passes is
// rebuilt from the fields read, so nothing else rides along to the other phones.
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "records/HubRecords.h"
#include "server/rooms/Rooms.h"

namespace ludo::server {

class BroadcastGuard {
 public:
  static constexpr std::size_t kMaxMessageCharacters = 200;
  static constexpr std::size_t kPerSecond = 5;

  // Whether `user` sits at `position` in the room (the room's plug-in knows the seat numbers).
  using SeatCheck = std::function<bool(const std::string& user, int position)>;

  // The broadcast to relay, or nothing when it is refused (`why` says what was wrong, for the log).
  std::optional<records::BroadcastDataModel> Check(const std::string& sender, const Room& room,
                                                   const records::BroadcastDataModel& broadcast,
                                                   const SeatCheck& seated_at, RoomClock::time_point now,
                                                   std::string& why);

 private:
  bool WithinRate(const std::string& sender, RoomClock::time_point now);

  // The times of each player's last broadcasts, oldest first once the ring is full.
  struct Recent {
    std::array<RoomClock::time_point, kPerSecond> at{};
    std::size_t count = 0;
    std::size_t next = 0;
  };
  std::unordered_map<std::string, Recent> recent_;
  std::size_t checks_since_prune_ = 0;
};

}  // namespace ludo::server
