/*
 * Fetches the device's public address with a single HTTP request. Start sends it, and the callback
 * trims and checks the body before storing it; a failed or odd answer is only logged and leaves
 * the address null.
 */
#include "network/DeviceManager.h"

#include "base/Log.h"
#include "base/Strings.h"

namespace ludo::network {

DeviceManager::DeviceManager(http::HttpClient& http, platform::Device& device, std::string echo_url)
    : http_(http), device_(device), echo_url_(std::move(echo_url)) {
  SetInstance();
}

DeviceManager::~DeviceManager() {
  // The callback captures this, so a request still under way is cancelled before the object goes.
  if (pending_) http_.Cancel(*pending_);
}

void DeviceManager::Start() {
  if (started_) return;
  // Set before the reachability check, so a first call made offline uses up the one attempt too.
  started_ = true;
  if (!device_.InternetReachable() || echo_url_.empty()) return;
  http::Request request;
  request.url = echo_url_;
  request.timeout_seconds = 15;
  pending_ = http_.Send(std::move(request), [this](Result<http::Response> answer) {
    pending_.reset();
    if (!answer || answer->status != 200) {
      const std::string why = answer ? "HTTP " + std::to_string(answer->status) : answer.error().message;
      log::Warn("Network adapter not responding...:::{}", why);
      return;
    }
    std::string address = strings::Trim(answer->body);
    // An echo service answers with one short address; anything else is not one.
    if (address.empty() || address.size() > 45 || address.find_first_of(" \r\n\t<>\"") != std::string::npos) {
      log::Warn("Network adapter not responding...:::unexpected answer");
      return;
    }
    IpAddress_ = address;
    log::Info("IpAddress:::::{}", address);
  });
}

}  // namespace ludo::network
