#pragma once
// The file a download writes: under a temporary name beside its final one until every announced
// byte is in, then renamed in one step, so a partial file never carries the final name. It keeps
// the count against the announced length and the limit; the worker thread alone uses it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "network/http/HttpClient.h"

namespace ludo::network::http {

class DownloadFile {
 public:
  // `tag` keeps the temporary names of two downloads to the same file apart.
  DownloadFile(std::filesystem::path path, std::uint64_t max_bytes, std::string_view tag);
  ~DownloadFile();  // a file not committed is removed
  DownloadFile(const DownloadFile&) = delete;
  DownloadFile& operator=(const DownloadFile&) = delete;

  Result<void> Open();
  // The length the answer announces; a new answer (after a redirect) announces again.
  void Announce(std::optional<std::uint64_t> length) { announced_ = length; }
  // Fails when the announced length is already over the limit.
  Result<void> CheckAnnounced() const;
  // Fails when the body grows past the announced length or the limit, or the disk refuses it.
  Result<void> Append(std::string_view bytes);
  // Every announced byte is in (false while the length is unknown).
  bool Complete() const { return announced_ && received_ == *announced_; }
  // Fails on a body shorter than announced; otherwise closes and renames into place.
  Result<Downloaded> Commit();
  // The error for a transfer that ended early: names how far it got when a length was announced.
  std::string Stopped(const std::string& why) const;

  std::uint64_t Received() const { return received_; }
  std::uint64_t Announced() const { return announced_.value_or(0); }
  const std::filesystem::path& TemporaryPath() const { return temp_; }

 private:
  void Discard();

  std::filesystem::path path_;
  std::filesystem::path temp_;
  std::uint64_t max_bytes_;
  std::FILE* file_ = nullptr;
  std::optional<std::uint64_t> announced_;
  std::uint64_t received_ = 0;
  bool committed_ = false;
};

}  // namespace ludo::network::http
