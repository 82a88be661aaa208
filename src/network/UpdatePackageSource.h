#pragma once
// The self-update's package comes from the game server only: an address on any other scheme,
// host or port is refused (and logged), and a redirect away from it fails the download. The body
// is checked against its announced length and renamed into place only when complete.
#include <cstdint>
#include <optional>
#include <string>

#include "network/http/HttpClient.h"
#include "shell/dialogs/PackageSource.h"

namespace ludo::network {

// Whether `url` names the same scheme, host and port as `server` (a user part is never allowed).
bool OnServer(const std::string& url, const std::string& server);

class UpdatePackageSource final : public shell::PackageSource {
 public:
  // `server` is the configured game server address, e.g. "http://127.0.0.1:4321".
  UpdatePackageSource(http::HttpClient& http, std::string server) : http_(http), server_(std::move(server)) {}
  ~UpdatePackageSource() override { Cancel(); }

  void Fetch(const std::string& url, const std::filesystem::path& file, Progress progress,
             Done done) override;
  void Cancel() override;

  // The browser the download presents itself as; some download hosts refuse other agents.
  static constexpr const char* kUserAgent =
      "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/55.0.2883.87 "
      "Safari/537.36";

 private:
  http::HttpClient& http_;
  std::string server_;
  std::optional<http::HttpClient::Id> running_;
  std::uint64_t fetches_ = 0;  // counts fetches, so one that ended at once is not kept as running
  std::uint64_t finished_ = 0;
};

}  // namespace ludo::network
