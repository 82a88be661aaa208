#pragma once
// What the table hands its presentation about chat, emoji and the player card: where a seat's
// bubble stands, and the player a card shows.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/DrawList.h"
#include "records/UserRecords.h"

namespace ludo::table {

// A seat's place on the screen for its chat bubble: the place's index (0 bottom left, 1 top left,
// 2 top right, 3 bottom right), the centre of its card, and which way the bubble grows.
struct ChatBubblePlace {
  int place = 0;
  engine::Vec2 card;
  bool left = true;  // the bubble leans right of a left-hand card, left of a right-hand one
  bool top = false;  // top-row cards have their bubble below them
};

// The player a card shows: the seat's picture (a built-in name or an address), name, user id,
// coins and statistics (none when the server sent no readable record).
struct PlayerHudInfo {
  std::string picture;
  std::string name;
  std::string userId;
  std::int64_t coins = 0;
  std::optional<records::HudDataModel> hud;
};

}  // namespace ludo::table
