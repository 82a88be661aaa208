#include "server/services/AdminRequests.h"

#include <vector>

#include "base/Log.h"
#include "server/store/Database.h"

namespace ludo::server {
namespace {

constexpr std::int64_t kBatch = 100;  // requests taken per look

// Takes the oldest waiting requests of that kind out of the store and gives their user ids.
std::vector<std::string> TakeRequests(Sql& sql, const std::string& action) {
  std::vector<std::string> users;
  auto taken = sql.Transaction([&]() -> Result<void> {
    auto rows = sql.Query("SELECT id, user_id FROM pending_actions WHERE action = ? ORDER BY id LIMIT ?",
                          {action, kBatch});
    if (!rows) return rows.error();
    for (const auto& row : *rows) {
      auto removed = sql.Execute("DELETE FROM pending_actions WHERE id = ?", {row.Int(0)});
      if (!removed) return removed.error();
      users.push_back(row.Text(1));
    }
    return Ok();
  });
  if (!taken) {
    log::Error("admin requests: {}", taken.error().message);
    users.clear();  // rolled back: taken again at the next look
  }
  return users;
}

}  // namespace

Result<void> LeaveAdminRequest(Sql& sql, const std::string& action, const std::string& user_id,
                               std::int64_t now) {
  auto done = sql.Execute("INSERT INTO pending_actions (action, user_id, created_at) VALUES (?, ?, ?)",
                          {action, user_id, now});
  if (!done) return done.error();
  return Ok();
}

AdminRequests::AdminRequests(boost::asio::io_context& io, DatabaseWorker& database, DisableFn disable)
    : timer_(io), database_(database), disable_(std::move(disable)) {}

void AdminRequests::Start() {
  stopped_ = false;
  Schedule();
}

void AdminRequests::Stop() {
  stopped_ = true;
  timer_.cancel();
}

void AdminRequests::Schedule() {
  timer_.expires_after(kPollEvery);
  timer_.async_wait([this](const boost::system::error_code& ec) {
    if (!ec && !stopped_) Poll();
  });
}

void AdminRequests::Poll() {
  // One look at a time: the next is scheduled when this one has answered.
  database_.Ask<std::vector<std::string>>([](Database& db) { return TakeRequests(db, kDisableAction); },
                                          [this](std::vector<std::string> users) {
                                            if (stopped_) return;
                                            for (const auto& user : users) disable_(user);
                                            Schedule();
                                          },
                                          {});
}

}  // namespace ludo::server
