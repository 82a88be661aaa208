/*
 * Checks an update's address against the configured server and, if it matches, passes the download
 * to the HTTP client. One download runs at a time: a new fetch first cancels the previous one,
 * even if the new address is then refused. A refusal reaches the caller through the same callback
 * as a failed download, before the call returns.
 */
#include "network/UpdatePackageSource.h"

#include <charconv>

#include "base/Log.h"
#include "base/Strings.h"
#include "network/http/Url.h"

namespace ludo::network {
namespace {

// Yields -1 unless the whole text is a number, so "80a" and "" fail while "080" equals "80".
int PortNumber(const std::string& port) {
  int value = -1;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  return ec == std::errc{} && end == port.data() + port.size() ? value : -1;
}

bool HasUserPart(const std::string& url) {
  const auto start = url.find("://");
  if (start == std::string::npos) return false;
  const auto authority_end = url.find_first_of("/?#", start + 3);
  return url.substr(start + 3, authority_end - start - 3).find('@') != std::string::npos;
}

}  // namespace

bool OnServer(const std::string& url, const std::string& server) {
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7F || c == '\\') return false;
  }
  if (HasUserPart(url)) return false;
  auto a = http::ParseUrl(url);
  auto b = http::ParseUrl(server);
  if (!a || !b) return false;
  return a->scheme == b->scheme && strings::EqualsIgnoreCase(a->host, b->host) && PortNumber(a->port) >= 0 &&
         PortNumber(a->port) == PortNumber(b->port);
}

void UpdatePackageSource::Fetch(const std::string& url, const std::filesystem::path& file, Progress progress,
                                Done done) {
  Cancel();
  if (!OnServer(url, server_)) {
    // The address is the server's word, not a secret; cut so a hostile one cannot flood the log.
    log::Warn("update refused: {} is not on the game server {}", url.substr(0, 200), server_);
    if (done) done(Fail("The update is not offered by the game server."));
    return;
  }
  http::DownloadRequest request;
  request.url = url;
  request.path = file;
  request.headers = {{"User-Agent", kUserAgent}};
  request.follow_redirects = false;
  request.progress = [progress](std::uint64_t received, std::uint64_t announced) {
    // An announced length of zero gives no fraction and would divide by zero.
    if (progress && announced > 0) progress(static_cast<double>(received) / static_cast<double>(announced));
  };
  const std::uint64_t fetch = ++fetches_;
  auto id =
      http_.Download(std::move(request), [this, fetch, done = std::move(done)](Result<http::Downloaded> got) {
        finished_ = fetch;
        // Cleared before the callback runs, so a fetch started from inside it keeps its own id.
        running_.reset();
        if (!done) return;
        if (!got) return done(got.error());
        done(got->bytes);
      });
  // A client that answered at once has already finished this fetch.
  if (finished_ != fetch) running_ = id;
}

void UpdatePackageSource::Cancel() {
  if (auto id = std::exchange(running_, std::nullopt)) http_.Cancel(*id);
}

}  // namespace ludo::network
