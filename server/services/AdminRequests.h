#pragma once
// Requests the operators' command (`ludo-server admin`) leaves for the running server. That
// command has only the database, so it writes a row into `pending_actions`; the server looks for
// new rows every quarter second on its database thread and carries them out on the I/O thread.
// Today the one request is "disable": the account was disabled in the store already, and the
// server ends its live connections with "n_logout".
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <string>

#include "server/store/DatabaseWorker.h"
#include "server/store/Sql.h"

namespace ludo::server {

inline constexpr const char* kDisableAction = "disable";

// Leaves a request for the server (the operators' side); part of the caller's transaction.
Result<void> LeaveAdminRequest(Sql& sql, const std::string& action, const std::string& user_id,
                               std::int64_t now);

class AdminRequests {
 public:
  using DisableFn = std::function<void(const std::string& user_id)>;

  static constexpr std::chrono::milliseconds kPollEvery{250};

  AdminRequests(boost::asio::io_context& io, DatabaseWorker& database, DisableFn disable);

  // Call on the I/O thread.
  void Start();
  void Stop();

 private:
  void Schedule();
  void Poll();

  boost::asio::steady_timer timer_;
  DatabaseWorker& database_;
  DisableFn disable_;
  bool stopped_ = true;
};

}  // namespace ludo::server
