#pragma once
// What one user may upload: so many uploads at once and so many bytes a day (every byte that
// reached the disk counts, stored or refused). Kept in memory, so a restart starts a new day;
// shared by the I/O thread and the database worker.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/Result.h"
#include "server/Settings.h"

namespace ludo::server {

class UploadQuota {
 public:
  using Clock = std::chrono::steady_clock;
  UploadQuota(UploadLimits limits, std::function<Clock::time_point()> now);

  // Takes an upload slot for the user; gives the bytes they may still send today, or the refusal.
  Result<std::uint64_t> Begin(const std::string& user);
  // Gives the slot back and counts what was written.
  void End(const std::string& user, std::uint64_t bytes);

 private:
  struct Usage {
    std::size_t running = 0;
    std::uint64_t bytes = 0;
    Clock::time_point day_start{};
  };
  void Roll(Usage& usage, Clock::time_point now) const;
  static constexpr std::size_t kPruneAt = 4096;  // entries before finished days are dropped

  UploadLimits limits_;
  std::function<Clock::time_point()> now_;
  std::mutex mutex_;
  std::unordered_map<std::string, Usage> usage_;
};

}  // namespace ludo::server
