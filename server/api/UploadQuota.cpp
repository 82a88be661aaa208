#include "server/api/UploadQuota.h"

namespace ludo::server {

UploadQuota::UploadQuota(UploadLimits limits, std::function<Clock::time_point()> now)
    : limits_(limits), now_(std::move(now)) {}

void UploadQuota::Roll(Usage& usage, Clock::time_point now) const {
  if (now - usage.day_start >= std::chrono::hours(24)) {
    usage.day_start = now;
    usage.bytes = 0;
  }
}

Result<std::uint64_t> UploadQuota::Begin(const std::string& user) {
  std::lock_guard lock(mutex_);
  const auto now = now_();
  if (usage_.size() >= kPruneAt) {
    // Users whose day is over and who run nothing need no entry.
    for (auto it = usage_.begin(); it != usage_.end();) {
      if (it->second.running == 0 && now - it->second.day_start >= std::chrono::hours(24)) it = usage_.erase(it);
      else ++it;
    }
  }
  auto [it, fresh] = usage_.try_emplace(user);
  Usage& usage = it->second;
  if (fresh) usage.day_start = now;
  Roll(usage, now);
  if (usage.running >= limits_.concurrent) return Fail("Another upload of yours is still running. Try again when it is done.");
  if (usage.bytes >= limits_.bytes_per_day) return Fail("You have uploaded as much as one day allows. Try again tomorrow.");
  ++usage.running;
  return limits_.bytes_per_day - usage.bytes;
}

void UploadQuota::End(const std::string& user, std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  auto it = usage_.find(user);
  if (it == usage_.end()) return;
  Usage& usage = it->second;
  if (usage.running > 0) --usage.running;
  usage.bytes += bytes;
  // Users with nothing running and nothing counted take no memory.
  if (usage.running == 0 && usage.bytes == 0) usage_.erase(it);
}

}  // namespace ludo::server
