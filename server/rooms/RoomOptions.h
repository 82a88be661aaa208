#pragma once
// What a client asks of a room when it creates or joins one.
#include <map>
#include <string>

namespace ludo::server {

struct RoomOptions {
  int MaxPlayers = 0;
  int PlayerTtl = 0;     // seconds a disconnected player's seat is kept
  int EmptyRoomTtl = 0;  // seconds an empty room is kept
  std::map<std::string, std::string> CustomRoomProperties;
  std::map<std::string, std::string> PlayerProperties;
};

}  // namespace ludo::server
