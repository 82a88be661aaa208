#pragma once
// Codes and messages for players leave the server through an outbox. The development form
// appends one JSON object per line to a file in the data folder (mode 0600); an SMS gateway
// plugs in behind the same interface. Nothing sent here is ever logged.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "base/Result.h"

namespace ludo::server {

struct OutboxMessage {
  std::string to;    // mobile number
  std::string kind;  // "otp", "pin-reset" or "withdraw-otp"
  std::string code;
  std::string text;  // what the player reads
};

class Outbox {
 public:
  virtual ~Outbox() = default;
  virtual Result<void> Send(const OutboxMessage& message) = 0;
};

// {"at":ISO-8601,"to":mobile,"kind":…,"code":"1234","text":…} per line.
class FileOutbox final : public Outbox {
 public:
  explicit FileOutbox(std::filesystem::path file) : file_(std::move(file)) {}
  Result<void> Send(const OutboxMessage& message) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::mutex mutex_;  // lines from several threads never interleave
};

}  // namespace ludo::server
