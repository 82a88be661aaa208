/*
 * Appends each message to the file as one JSON line, opening and closing the file on every call.
 */
#include "server/services/Outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

namespace ludo::server {
namespace {

std::string IsoNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

Result<void> FileOutbox::Send(const OutboxMessage& message) {
  const nlohmann::json line = {{"at", IsoNow()},
                               {"to", message.to},
                               {"kind", message.kind},
                               {"code", message.code},
                               {"text", message.text}};
  // Invalid UTF-8 is replaced, since dump would otherwise throw. Line breaks inside a text are
  // escaped, so a message stays on one line.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // Held until the return, because a line may take several writes.
  std::lock_guard lock(mutex_);
  const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return Fail("outbox: cannot open " + file_.filename().string());
  std::size_t written = 0;
  while (written < text.size()) {
    // write may take only part of the text, so the loop goes on from `written`. A failure midway
    // leaves the part already written in the file.
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      return Fail("outbox: cannot write " + file_.filename().string());
    }
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return Ok();
}

}  // namespace ludo::server
