/*
 * Reads and writes the content, push-token and game-result tables, with one SQL statement per
 * method and values bound as parameters. An error from Sql is passed on as the method's own
 * result, so a caller gets either the complete list or the error. Columns are read by position, so
 * a SELECT list and the Int/Text indexes under it must change together. Leaders, Wins and Stats
 * compute their figures from the rows AddGameResult inserts; no totals are stored here.
 */
#include "server/services/ContentStore.h"

namespace ludo::server {
namespace {

// Row limits are bound as signed 64-bit values, the integer form the statements here use.
SqlValue Count(std::size_t n) { return static_cast<std::int64_t>(n); }

// Unwraps an INSERT ... RETURNING id. An answer without a row becomes an error of its own, so the
// caller never gets an invented id.
Result<std::int64_t> InsertedId(Result<SqlRows> rows) {
  if (!rows) return rows.error();
  if (rows->empty()) return Fail("the insert returned no id");
  return rows->front().Int(0);
}

}  // namespace

Result<std::string> ContentStore::LatestNotice() {
  // The highest id counts as the latest. AddNotice only adds rows, so older notices stay in the
  // table behind the newest one.
  auto rows = sql_.Query("SELECT text FROM notices ORDER BY id DESC LIMIT 1");
  if (!rows) return rows.error();
  return rows->empty() ? std::string() : rows->front().Text(0);
}

Result<std::vector<std::string>> ContentStore::Headlines(std::size_t limit) {
  auto rows = HeadlineRows(limit);
  if (!rows) return rows.error();
  std::vector<std::string> texts;
  // Drops the ids, which only HeadlineRows hands out, and moves the texts instead of copying them.
  for (auto& [id, text] : *rows) texts.push_back(std::move(text));
  return texts;
}

Result<std::vector<Banner>> ContentStore::Banners(std::size_t limit) {
  // The inner query picks the newest rows and the outer one turns them back to oldest first. With
  // ids 1 to 60 and a limit of 50 this gives 11 to 60; a single ascending query would give 1 to
  // 50.
  auto rows = sql_.Query(
      "SELECT id, url, image FROM (SELECT id, url, image FROM banners ORDER BY id DESC LIMIT ?) AS newest "
      "ORDER BY id",
      {Count(limit)});
  if (!rows) return rows.error();
  std::vector<Banner> banners;
  for (const auto& row : *rows) banners.push_back({row.Int(0), row.Text(1), row.Text(2)});
  return banners;
}

Result<void> ContentStore::AddNotice(const std::string& text, std::int64_t now) {
  auto done = sql_.Execute("INSERT INTO notices (text, created_at) VALUES (?, ?)", {text, now});
  if (!done) return done.error();
  return Ok();
}

Result<std::int64_t> ContentStore::AddHeadline(const std::string& text, std::int64_t now) {
  return InsertedId(
      sql_.Query("INSERT INTO headlines (text, created_at) VALUES (?, ?) RETURNING id", {text, now}));
}

Result<std::int64_t> ContentStore::AddBanner(const std::string& url, const std::string& image,
                                             std::int64_t now) {
  return InsertedId(sql_.Query("INSERT INTO banners (url, image, created_at) VALUES (?, ?, ?) RETURNING id",
                               {url, image, now}));
}

Result<void> ContentStore::ClearNotice() {
  // Clears every row, because deleting just the newest would bring the notice before it back.
  auto done = sql_.Execute("DELETE FROM notices");
  if (!done) return done.error();
  return Ok();
}

Result<bool> ContentStore::RemoveHeadline(std::int64_t id) {
  auto done = sql_.Execute("DELETE FROM headlines WHERE id = ?", {id});
  if (!done) return done.error();
  // The statement reports how many rows it deleted, so 0 means the id was not there.
  return *done > 0;
}

Result<bool> ContentStore::RemoveBanner(std::int64_t id) {
  auto done = sql_.Execute("DELETE FROM banners WHERE id = ?", {id});
  if (!done) return done.error();
  return *done > 0;
}

Result<std::vector<std::pair<std::int64_t, std::string>>> ContentStore::HeadlineRows(std::size_t limit) {
  auto rows = sql_.Query(
      "SELECT id, text FROM (SELECT id, text FROM headlines ORDER BY id DESC LIMIT ?) AS newest ORDER BY id",
      {Count(limit)});
  if (!rows) return rows.error();
  std::vector<std::pair<std::int64_t, std::string>> headlines;
  for (const auto& row : *rows) headlines.emplace_back(row.Int(0), row.Text(1));
  return headlines;
}

Result<void> ContentStore::SavePushToken(const std::string& user_id, const std::string& device_id,
                                         const std::string& token, std::int64_t now) {
  // One row per user and device: on a repeat, `excluded` holds the values that could not be
  // inserted, and they overwrite the token and its time. The conflict clause needs a unique key
  // over exactly these two columns.
  auto done = sql_.Execute(
      "INSERT INTO push_tokens (user_id, device_id, token, updated_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (user_id, device_id) DO UPDATE SET token = excluded.token, updated_at = "
      "excluded.updated_at",
      {user_id, device_id, token, now});
  if (!done) return done.error();
  return Ok();
}

Result<void> ContentStore::AddGameResult(const GameResult& r) {
  // The values are bound in the order of the column list. `finished_at` decides which month's
  // leaderboard the points count for.
  auto done = sql_.Execute(
      "INSERT INTO game_results (room_id, user_id, win_type, bet_paise, win_rank, win_paise, points, "
      "started_at, "
      "finished_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {r.room_id, r.user_id, r.win_type, r.bet_paise, r.win_rank, r.win_paise, r.points, r.started_at,
       r.finished_at});
  if (!done) return done.error();
  return Ok();
}

Result<std::vector<LeaderRow>> ContentStore::Leaders(std::int64_t from, std::int64_t to, std::size_t limit) {
  // The bounds match Month: a game finished exactly at `to` belongs to the next month. Inactive
  // accounts and totals of zero or less are left out. With 40 points each, an account created at
  // 100 comes before one created at 200, and user_id settles what is still equal, so ranks don't
  // change between calls. MIN wraps created_at because it isn't grouped by.
  auto rows = sql_.Query(
      "SELECT g.user_id, a.name, a.picture, a.mobile, SUM(g.points) AS total, MIN(a.created_at) AS since "
      "FROM game_results g JOIN accounts a ON a.user_id = g.user_id "
      "WHERE g.finished_at >= ? AND g.finished_at < ? AND a.active = 1 "
      "GROUP BY g.user_id, a.name, a.picture, a.mobile HAVING SUM(g.points) > 0 "
      "ORDER BY total DESC, since, g.user_id LIMIT ?",
      {from, to, Count(limit)});
  if (!rows) return rows.error();
  std::vector<LeaderRow> leaders;
  // The sixth column, `since`, serves only the sorting and is not read.
  for (const auto& row : *rows)
    leaders.push_back({row.Text(0), row.Text(1), row.Text(2), row.Text(3), row.Int(4)});
  return leaders;
}

Result<std::vector<WinRow>> ContentStore::Wins(const std::string& user_id, const std::string& win_type,
                                               std::size_t limit) {
  // A second place with a prize of 500 paise is listed too, and so is a first place without one.
  // The id orders games that finished in the same second.
  auto rows = sql_.Query(
      "SELECT bet_paise, win_rank, win_paise, started_at, finished_at FROM game_results "
      "WHERE user_id = ? AND win_type = ? AND (win_rank = 1 OR win_paise > 0) ORDER BY finished_at DESC, id "
      "DESC LIMIT ?",
      {user_id, win_type, Count(limit)});
  if (!rows) return rows.error();
  std::vector<WinRow> wins;
  for (const auto& row : *rows) wins.push_back({row.Int(0), row.Int(1), row.Int(2), row.Int(3), row.Int(4)});
  return wins;
}

Result<PlayerStats> ContentStore::Stats(const std::string& user_id) {
  // A win counts as the details list counts it: first place, or a prize taken.
  auto rows = sql_.Query(
      "SELECT COUNT(*), "
      "COALESCE(SUM(CASE WHEN win_rank = 1 OR win_paise > 0 THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN win_type = 'TWO_PLAYER' AND (win_rank = 1 OR win_paise > 0) THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN win_type = 'FOUR_PLAYER' AND (win_rank = 1 OR win_paise > 0) THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(CASE WHEN win_type = 'PRIVATE' AND (win_rank = 1 OR win_paise > 0) THEN 1 ELSE 0 END), 0), "
      "COALESCE(SUM(win_paise), 0) FROM game_results WHERE user_id = ?",
      {user_id});
  if (!rows) return rows.error();
  PlayerStats stats;
  // Keeps front() from being called on an empty result; the zeros of a fresh PlayerStats are
  // returned instead.
  if (rows->empty()) return stats;
  const auto& row = rows->front();
  stats.games = row.Int(0);
  stats.won = row.Int(1);
  stats.two_player_won = row.Int(2);
  stats.four_player_won = row.Int(3);
  stats.private_won = row.Int(4);
  stats.prize_paise = row.Int(5);
  return stats;
}

}  // namespace ludo::server
