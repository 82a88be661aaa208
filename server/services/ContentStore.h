#pragma once
// What every player is shown (notice, headlines, banners), push tokens, and the results of
// finished games that the leaderboard and the win lists read. Portable SQL through `Sql`, on the
// database thread only; the operators' command writes the same tables.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Result.h"
#include "server/store/Sql.h"

namespace ludo::server {

struct Banner {
  std::int64_t id = 0;
  std::string url;    // opened when the banner is tapped
  std::string image;  // picture address
};

struct LeaderRow {
  std::string user_id;
  std::string name;
  std::string picture;
  std::string mobile;
  std::int64_t points = 0;
};

struct WinRow {
  std::int64_t bet_paise = 0;
  std::int64_t win_rank = 0;
  std::int64_t win_paise = 0;
  std::int64_t started_at = 0;
  std::int64_t finished_at = 0;
};

// One player's result in a finished game (written by the game's referee).
struct GameResult {
  std::string room_id;
  std::string user_id;
  std::string win_type;  // "TWO_PLAYER", "FOUR_PLAYER" or "PRIVATE"
  std::int64_t bet_paise = 0;
  std::int64_t win_rank = 0;
  std::int64_t win_paise = 0;
  std::int64_t points = 0;
  std::int64_t started_at = 0;
  std::int64_t finished_at = 0;
};

// A player's record over every finished game: games played, won (first place), won by kind, and
// the prizes taken in paise.
struct PlayerStats {
  std::int64_t games = 0;
  std::int64_t won = 0;
  std::int64_t two_player_won = 0;
  std::int64_t four_player_won = 0;
  std::int64_t private_won = 0;
  std::int64_t prize_paise = 0;
};

class ContentStore {
 public:
  explicit ContentStore(Sql& sql) : sql_(sql) {}

  Result<std::string> LatestNotice();                             // "" when none was set
  Result<std::vector<std::string>> Headlines(std::size_t limit);  // the newest `limit`, oldest first
  Result<std::vector<Banner>> Banners(std::size_t limit);         // oldest first

  Result<void> AddNotice(const std::string& text, std::int64_t now);
  Result<std::int64_t> AddHeadline(const std::string& text, std::int64_t now);
  Result<std::int64_t> AddBanner(const std::string& url, const std::string& image, std::int64_t now);
  Result<void> ClearNotice();
  // False when there was no such row.
  Result<bool> RemoveHeadline(std::int64_t id);
  Result<bool> RemoveBanner(std::int64_t id);
  Result<std::vector<std::pair<std::int64_t, std::string>>> HeadlineRows(
      std::size_t limit);  // id and text, oldest first

  Result<void> SavePushToken(const std::string& user_id, const std::string& device_id,
                             const std::string& token, std::int64_t now);

  Result<void> AddGameResult(const GameResult& result);
  // Points earned by games finished in [from, to), most first, ties by the earlier account.
  Result<std::vector<LeaderRow>> Leaders(std::int64_t from, std::int64_t to, std::size_t limit);
  // The user's won games of one kind, newest first.
  Result<std::vector<WinRow>> Wins(const std::string& user_id, const std::string& win_type,
                                   std::size_t limit);
  Result<PlayerStats> Stats(const std::string& user_id);

 private:
  Sql& sql_;
};

}  // namespace ludo::server
